// Keeping paths that come from the server inside the local folder they are meant for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellwick::remote {

// base + relative ("\" read as "/") when it stays below base: empty for an absolute or empty relative path
// and for one with a ".." part.
std::optional<std::string> PathInsideFolder(std::string_view base, std::string_view relative);

// The part after the last "/" or "\".
std::string BareName(std::string_view path);

// The refusal shown for such a path.
std::string PathOutsideFolderText(std::string_view relative, std::string_view base);

}  // namespace pellwick::remote
