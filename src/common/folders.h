// The data and temporary folders, and paths built from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

// Computed once (noinstall switch honoured), ending in "/"; created when missing.
std::string DataFolder();
std::string TempFolder();
// Replaces the data folder for the rest of the process (tests, start-up); created when missing.
void SetDataFolderOverride(std::string folder);

// The name unchanged when absolute, else data folder + name.
std::string DataPath(std::string_view name);
// The name unchanged when absolute, else temporary folder + name.
std::string TempPath(std::string_view name);
// The text with the native separator appended when it is not empty and does not end in one.
std::string WithTrailingBackslash(std::string_view text);
std::string JoinPath(std::string_view folder, std::string_view name);
// Names of the files (not folders) matching the pattern ("*.*" when empty), leaving out names beginning with
// ".".
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);
// True when the program folder is a system location where settings cannot be kept.
bool IsUnderProgramFiles();

}  // namespace pellwick
