// Whether a project file's bytes show that it is not the whole file the program wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellwick::app {

// Why the text cannot be the whole of a project file with these keys: it is empty, holds NUL characters (what
// a crash can leave), holds no key's header, or ends inside a line (every line is written with its end);
// nullopt when none of these. text: the file decoded as UTF-8.
std::optional<std::string> ProjectFileDamage(std::string_view text, const std::vector<std::string>& keys);

}  // namespace pellwick::app
