// The build number of a server agent's version text, which tells what that agent can do.
#pragma once

#include <optional>
#include <string_view>

namespace pellwick {

// The fourth of exactly four "."-separated parts as a number (0 when it is not one); empty unless four parts.
std::optional<int> ScriptBuildNumber(std::string_view version);

}  // namespace pellwick
