// The agent's version text and the rule that decides whether the program can work with an agent.
#pragma once

#include <string_view>

#include "common/agent_build.h"

namespace pellwick {

// The version of agent/pellwick.php, which the program carries and deploys.
inline constexpr std::string_view kAgentScriptVersion = "1.0.0.38";
// Older agents lack parts of the protocol the program relies on.
inline constexpr int kMinimumScriptBuild = 25;

// Only the build number counts: 2.0.0.3 is too old, 1.0.0.25 is fine.
bool IsSupportedScriptVersion(std::string_view version);

}  // namespace pellwick
