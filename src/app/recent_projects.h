// The recent projects file and the File, Recent projects menu built from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellwick::app {

inline constexpr std::string_view kRecentProjectsFileName = "recent_pellwick_projects.ini";
// The file keeps at most this many paths, oldest first.
inline constexpr std::size_t kRecentProjectsLimit = 11;

// Moves the path to the end of the file, dropping the oldest lines beyond the limit.
void AddRecentProject(const std::string& recentFn, const std::string& projectFn);

// The menu's captions, the most recent first, leaving out files that are gone; nullopt when the recent file
// does not exist (the submenu is disabled).
std::optional<std::vector<std::string>> BuildRecentProjectsMenu(const std::string& recentFn,
                                                                std::string_view dataFolder);

// The project file a chosen caption stands for.
std::string RecentProjectPath(std::string_view caption, std::string_view dataFolder);

}  // namespace pellwick::app
