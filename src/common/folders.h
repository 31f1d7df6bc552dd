// Where the program keeps its files, and paths built on folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

struct ResolvedFolders {
    std::string dataFolder;  // ends in "/"
    std::string tempFolder;  // ends in "/"
    // What the user is told when the noinstall switch keeps the settings in a system location.
    std::optional<std::string> noinstallNotice;
};

// The data and temporary folders of a process started with these arguments (without the program), both
// created when missing.
ResolvedFolders ResolveFolders(const std::vector<std::string>& args);
// The same folders, the data folder not created (the temporary folder is).
ResolvedFolders LocateFolders(const std::vector<std::string>& args);
enum class EmptyFolder {
    StaysEmpty,  // "" + name is the name: a folder of a relative path
    IsTheRoot    // "" is the root: a folder of an absolute path
};
// The text with the native separator appended when it does not end in one; an empty text as `empty` says.
std::string WithTrailingBackslash(std::string_view text, EmptyFolder empty = EmptyFolder::StaysEmpty);
std::string JoinPath(std::string_view folder, std::string_view name);
// Names of the files (not folders) matching the pattern ("*.*" when empty), leaving out names beginning with
// ".".
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);
// True when the program folder is a system location where settings cannot be kept.
bool IsUnderProgramFiles();

}  // namespace pellwick
