// Hexadecimal text through sodium_bin2hex, which writes lower-case digits and a terminating NUL.
#include "common/hex.h"

#include <sodium.h>

#include <algorithm>

namespace pellwick {

// Appends the digits directly behind the text already in out, and HexText is the same work on an
// empty string.
void AppendHex(std::string& out, std::string_view bytes, HexDigits digits) {
    const std::size_t start = out.size();
    // One place more than the digits, for the terminating NUL: 3 bytes after 2 characters need 2 +
    // 6 + 1 = 9, and pop_back leaves 8.
    out.resize(start + bytes.size() * 2 + 1);
    sodium_bin2hex(out.data() + start, bytes.size() * 2 + 1,
                   reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    out.pop_back();
    if (digits == HexDigits::Upper) {
        std::transform(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                       out.begin() + static_cast<std::ptrdiff_t>(start),
                       [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
    }
}

std::string HexText(std::string_view bytes, HexDigits digits) {
    std::string text;
    AppendHex(text, bytes, digits);
    return text;
}

}  // namespace pellwick
