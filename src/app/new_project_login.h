// The login a new project gives its server agent when the user names none: the same in the window and in
// pellwick-cli, because the agent refuses every request without one.
#pragma once

#include <string>
#include <string_view>

#include "app/project_settings.h"

namespace pellwick::app {

inline constexpr std::string_view kNewProjectAgentUser = "pellwick";

// 24 random letters and digits, without the look-alikes I, l, O, 0 and 1.
std::string RandomAgentPassword();
// User "pellwick" and a new random password, the password in the form every request sends (and so the
// agent expects).
void GiveNewProjectAgentLogin(ProjectSettings& settings);

}  // namespace pellwick::app
