// The signs of a cut or damaged project file.
#include "app/project_file_damage.h"

#include <algorithm>

#include "common/text_files.h"

namespace pellwick::app {

std::optional<std::string> ProjectFileDamage(std::string_view text, const std::vector<std::string>& keys) {
    if (text.empty()) {
        return "it is empty";
    }
    if (text.find('\0') != std::string_view::npos) {
        return "it holds NUL characters";
    }
    if (text.back() != '\n' && text.back() != '\r') {
        return "it ends in the middle of a line";
    }
    const std::vector<std::string> lines = SplitLines(text);
    const bool anyHeader = std::any_of(keys.begin(), keys.end(), [&lines](const std::string& key) {
        return std::find(lines.begin(), lines.end(), "[" + key + "]") != lines.end();
    });
    if (!anyHeader) {
        return "it holds none of the project's settings";
    }
    return std::nullopt;
}

}  // namespace pellwick::app
