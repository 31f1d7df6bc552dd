// Quoting text for the JSON output of the subcommands.
#pragma once

#include <string>
#include <string_view>

namespace pellwick::cli {

// The text as a JSON string literal, quotes included.
std::string JsonText(std::string_view text);

}  // namespace pellwick::cli
