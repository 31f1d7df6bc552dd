// The program's name and version as shown to the user.
#pragma once

namespace pellwick {

inline constexpr const char* kProgramTitle = "Pellwick 1.0";

}  // namespace pellwick
