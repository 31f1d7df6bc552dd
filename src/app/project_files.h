// A project's settings read from and written to its file without opening it in a session, for commands
// that create, show, change or delete a project.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/project_name.h"
#include "app/project_settings.h"
#include "common/context.h"
#include "common/result.h"

namespace pellwick::app {

// The project's file in the context's data folder.
std::string ProjectFilePath(const Context& context, std::string_view name);
bool ProjectFileExists(const Context& context, std::string_view name);

// The settings as stored, the passwords unprotected. Refusal "Project not found: NAME".
[[nodiscard]] Result<ProjectSettings> ReadProjectSettings(const Context& context, std::string_view name);
// Writes every key, the passwords protected; the error names the file that could not be written.
[[nodiscard]] Status WriteProjectSettings(const Context& context, std::string_view name,
                                          const ProjectSettings& settings);
// Removes the project file and its state files (snapshot, upload and remote records).
[[nodiscard]] Status DeleteProjectFiles(const Context& context, std::string_view name);

// Sets one key ("edApplicationURL.Text") from text: numbers for ".Value" and ".ItemIndex", "true"/"false"
// (or 1/0) for ".Checked". The refusal names the unknown key or the value that does not fit.
[[nodiscard]] Status SetProjectSetting(ProjectSettings& settings, std::string_view key,
                                       std::string_view value);

// One key's value as it would be shown: numbers without trailing zeros, "true"/"false" for flags.
struct SettingValue {
    std::string key;
    SettingKind kind;
    std::string text;
    bool secret;
};
// Every key in file order.
std::vector<SettingValue> ProjectSettingValues(const ProjectSettings& settings);

}  // namespace pellwick::app
