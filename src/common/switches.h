// Command-line switches ("name", "/name") and values ("name=value", "/name:value").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

// Over the process's arguments without the program name, which each main hands down. Letter case
// significant; the first matching argument wins.
bool HasSwitchIn(const std::vector<std::string>& arguments, std::string_view name);
std::optional<std::string> GetSwitchValueIn(const std::vector<std::string>& arguments, std::string_view name);

}  // namespace pellwick
