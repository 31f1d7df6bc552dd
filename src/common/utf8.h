// Reading UTF-8 with ICU's U8_* macros: the characters of a text, and the bytes in it that are none.
#pragma once

#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellwick {

struct Utf8Char {
    std::int32_t code;   // negative: the byte at the position starts no well-formed character
    std::size_t length;  // bytes of the character; 1 for a byte that is none
    bool IsValid() const { return code >= 0; }
};

// The character at `at` (< text.size()). Overlong forms, surrogates and code points past U+10FFFF are no
// characters; such a byte stands alone so that the caller can keep it as it is.
inline Utf8Char Utf8CharAt(std::string_view text, std::size_t at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    auto next = static_cast<std::int64_t>(at);
    UChar32 code = 0;
    U8_NEXT(bytes, next, length, code);
    return {code, code < 0 ? 1 : static_cast<std::size_t>(next) - at};
}

// A continuation byte (10xxxxxx): never the first byte of a character.
inline bool IsUtf8Trail(char byte) {
    return U8_IS_TRAIL(static_cast<std::uint8_t>(byte));
}

[[nodiscard]] bool IsValidUtf8(std::string_view text);

}  // namespace pellwick
