// Command-line switches ("name", "/name") and values ("name=value", "/name:value").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

// The process's arguments without the program name; set once by main.
void SetCommandLineArguments(std::vector<std::string> arguments);
std::vector<std::string> CommandLineArguments();

// Letter case significant; the first matching argument wins.
bool HasSwitch(std::string_view name);
std::optional<std::string> GetSwitchValue(std::string_view name);

// The same grammar over a given argument list.
bool HasSwitchIn(const std::vector<std::string>& arguments, std::string_view name);
std::optional<std::string> GetSwitchValueIn(const std::vector<std::string>& arguments, std::string_view name);

}  // namespace pellwick
