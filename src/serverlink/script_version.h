// The agent's version text and the rule that decides whether the program can work with an agent.
#pragma once

#include <optional>
#include <string_view>

namespace pellwick {

// The version of agent/pellwick.php, which the program carries and deploys.
inline constexpr std::string_view kAgentScriptVersion = "1.0.0.31";
// Older agents lack parts of the protocol the program relies on.
inline constexpr int kMinimumScriptBuild = 25;

// The fourth of exactly four "."-separated parts as a number (0 when it is not one); empty unless four parts.
std::optional<int> ScriptBuildNumber(std::string_view version);
// Only the build number counts: 2.0.0.3 is too old, 1.0.0.25 is fine.
bool IsSupportedScriptVersion(std::string_view version);

}  // namespace pellwick
