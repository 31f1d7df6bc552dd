// The recent projects file and its menu.
#include "app/recent_projects.h"

#include <algorithm>

#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"

namespace pellwick::app {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && LowerCase(text.substr(0, prefix.size())) == LowerCase(prefix);
}

}  // namespace

void AddRecentProject(const std::string& recentFn, const std::string& projectFn) {
    std::vector<std::string> lines;
    if (FileExists(recentFn) && !LoadLinesWithRetry(lines, recentFn)) {
        return;
    }
    while (lines.size() > kRecentProjectsLimit - 1) {
        lines.erase(lines.begin());
    }
    std::erase(lines, projectFn);
    lines.push_back(projectFn);
    // The list of recent projects is a convenience: a failed write loses one entry and nothing else.
    static_cast<void>(SaveLinesUtf8WithRetry(lines, recentFn));
}

std::optional<std::vector<std::string>> BuildRecentProjectsMenu(const std::string& recentFn,
                                                                std::string_view dataFolder) {
    if (!FileExists(recentFn)) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    static_cast<void>(LoadLinesWithRetry(lines, recentFn));
    std::vector<std::string> captions;
    for (const auto& line : lines) {
        if (!FileExists(line)) {
            continue;
        }
        std::string caption = line;
        if (StartsWithIgnoringCase(caption, dataFolder)) {
            caption.erase(0, dataFolder.size());
        }
        captions.insert(captions.begin(), ReplaceAll(caption, ".synch", ""));
    }
    return captions;
}

std::string RecentProjectPath(std::string_view caption, std::string_view dataFolder) {
    // The menu doubles each literal "&" once and adds no access keys of its own, so one removal restores
    // the name; a second one would turn "R&D" into "RD".
    std::string path = StripMenuAmpersands(caption);
    if (path.find(".synch") == std::string::npos) {
        path += ".synch";
    }
    if (path.find('/') == std::string::npos) {
        path = std::string(dataFolder) + path;
    }
    return path;
}

}  // namespace pellwick::app
