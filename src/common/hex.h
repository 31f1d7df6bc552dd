// Bytes as hexadecimal digits, two a byte, through libsodium's coder.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

enum class HexDigits { Lower, Upper };

// Appends two digits for each byte, high half first.
void AppendHex(std::string& out, std::string_view bytes, HexDigits digits);
[[nodiscard]] std::string HexText(std::string_view bytes, HexDigits digits);

}  // namespace pellwick
