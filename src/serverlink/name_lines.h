// Which lines of an agent reply carry a file or folder name: a name may hold any text, "error:" too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

// True when line `index` is one the agent prints to carry a name: a snapshot or listing entry, a file
// stat, a hash line, an upload's report of its target, or a line of a section that holds only a path.
// PHP prints its messages on lines of their own, so none of them is ever taken for such a line.
bool CarriesFileName(const std::vector<std::string>& lines, std::size_t index);

// True when a line that carries no name holds `text`, letter case significant.
bool HoldsOutsideFileNames(const std::vector<std::string>& lines, std::string_view text);

}  // namespace pellwick
