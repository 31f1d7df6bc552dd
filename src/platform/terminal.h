// Whether the process's standard streams are attached to a terminal.
#pragma once

namespace pellwick::platform {

enum class StandardStream { Input, Output, Error };

bool IsTerminal(StandardStream stream);

}  // namespace pellwick::platform
