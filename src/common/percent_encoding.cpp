// Percent-encoding with the caller's plain set.
#include "common/percent_encoding.h"

#include "common/hex.h"

namespace pellwick {
namespace {

// Encodes byte by byte, so a multi-byte UTF-8 character becomes several groups: "é" gives
// "%C3%A9". The letter test is plain ASCII, independent of the locale.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string PercentEncode(std::string_view text, std::string_view alsoPlain) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A "%" is encoded as "%25" unless alsoPlain contains it, so encoding twice changes the
        // text again.
        if (IsAsciiLetterOrDigit(c) || alsoPlain.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            AppendHex(out, text.substr(i, 1), HexDigits::Upper);
        }
    }
    return out;
}

}  // namespace pellwick
