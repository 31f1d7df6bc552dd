// Joining a server-supplied relative path to a local base folder without leaving it.
#include "remote/safe_paths.h"

#include "common/folders.h"
#include "common/text.h"

namespace pellwick::remote {

// Decides from the text alone whether a server-supplied path may be joined to a local folder, and
// supplies the name and message helpers around that. Separators are unified first, so both
// spellings meet the same tests.
std::optional<std::string> PathInsideFolder(std::string_view base, std::string_view relative) {
    const std::string path = ReplaceAll(relative, "\\", "/");
    if (path.empty() || path.front() == '/' || (path.size() > 1 && path[1] == ':')) {
        return std::nullopt;
    }
    // Whole parts are compared: "a/../b" is refused, while "a..b" passes.
    for (const std::string& part : Explode(path, "/", false)) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    // A trailing separator leaves no file name to write to.
    if (path.back() == '/') {
        return std::nullopt;
    }
    return JoinPath(base, path);
}

std::string BareName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PathOutsideFolderText(std::string_view relative, std::string_view base) {
    return "Refused \"" + std::string(relative) + "\": it would be written outside " + std::string(base) +
           "; nothing was written.";
}

}  // namespace pellwick::remote
