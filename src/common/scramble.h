// The reversible scrambling of a password text (it only obscures; it is no protection).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

struct ScrambleSettings {
    std::uint16_t key = 0x5A3C;
    std::uint16_t multiplier = 52845;
    std::uint16_t addend = 22719;
};

// Upper-case hex, two digits per UTF-8 byte of the text.
std::string ScramblePassword(std::string_view text, const ScrambleSettings& settings = {});
std::string ScramblePassword(std::string_view text, std::uint16_t key);
// Empty when the text is not hex of an even length.
std::optional<std::string> UnscramblePassword(std::string_view hex, const ScrambleSettings& settings = {});

}  // namespace pellwick
