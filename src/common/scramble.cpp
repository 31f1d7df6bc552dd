// The password scrambler: a byte stream cipher with a 16-bit state, written as upper-case hex.
#include "common/scramble.h"

#include "common/hex.h"

namespace pellwick {
namespace {

// Hides text as hex digits and recovers it, XORing each byte with the high byte of a running
// 16-bit state. Both directions feed the scrambled byte, not the plain one, into the next state,
// so they pass through the same states as long as key, multiplier and addend agree. Other settings
// give different text, not an error, because only the hex form is checked.
std::uint16_t NextState(std::uint16_t state, unsigned char output, const ScrambleSettings& settings) {
    // The 32-bit sum may wrap for a large multiplier; 65536 divides 2^32, so the remainder is
    // unaffected.
    const std::uint32_t next =
        (static_cast<std::uint32_t>(state) + output) * settings.multiplier + settings.addend;
    return static_cast<std::uint16_t>(next % 65536);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string ScramblePassword(std::string_view text, const ScrambleSettings& settings) {
    std::string scrambled;
    scrambled.reserve(text.size());
    std::uint16_t state = settings.key;
    for (const char c : text) {
        const auto output = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ (state >> 8));
        state = NextState(state, output, settings);
        scrambled += static_cast<char>(output);
    }
    return HexText(scrambled, HexDigits::Upper);
}

std::string ScramblePassword(std::string_view text, std::uint16_t key) {
    ScrambleSettings settings;
    settings.key = key;
    return ScramblePassword(text, settings);
}

std::optional<std::string> UnscramblePassword(std::string_view hex, const ScrambleSettings& settings) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string result;
    result.reserve(hex.size() / 2);
    std::uint16_t state = settings.key;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // The even length checked above guarantees that the second digit exists.
        const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        const auto output = static_cast<unsigned char>(high * 16 + low);
        result += static_cast<char>(output ^ (state >> 8));
        state = NextState(state, output, settings);
    }
    return result;
}

}  // namespace pellwick
