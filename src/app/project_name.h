// What a project may be called: a plain file name, so that its files stay in the data folder.
#pragma once

#include <string_view>

#include "common/result.h"

namespace pellwick::app {

// Not empty, not "." or "..", no "/", "\" or control character, not starting with "." (the project list
// skips hidden files). The refusal names the character that is not allowed. Every way a name comes in (the
// window's project commands, its command line, the command-line tool) goes through this.
[[nodiscard]] Status CheckProjectName(std::string_view name);

}  // namespace pellwick::app
