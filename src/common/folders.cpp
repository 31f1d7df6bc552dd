// The data and temporary folders of a process, paths built on folders, and file listing.
#include "common/folders.h"

#include <algorithm>

#include "common/switches.h"
#include "common/wildcard.h"
#include "platform/directory_listing.h"
#include "platform/program_folders.h"

namespace pellwick {
namespace {

// Turns the process arguments and the platform's answers into folder texts ending in "/", so that
// a file name can be appended directly. ResolveFolders builds on LocateFolders and adds the
// creation of the data folder. Both paths and joins pass through WithTrailingBackslash, which
// holds the rule for empty folders.
constexpr char kSeparator = '/';

}  // namespace

ResolvedFolders ResolveFolders(const std::vector<std::string>& args) {
    ResolvedFolders folders = LocateFolders(args);
    // Called for its effect of creating the folder; the path itself was already filled in by
    // LocateFolders. Both calls must read the same switch, or another folder would be created than
    // the one returned.
    static_cast<void>(platform::ResolveDataFolder(HasSwitchIn(args, "noinstall")));
    return folders;
}

ResolvedFolders LocateFolders(const std::vector<std::string>& args) {
    const bool noinstall = HasSwitchIn(args, "noinstall");
    ResolvedFolders folders;
    folders.dataFolder = WithTrailingBackslash(platform::DataFolderLocation(noinstall));
    folders.tempFolder = WithTrailingBackslash(platform::ResolveTempFolder());
    if (noinstall && IsUnderProgramFiles()) {
        const std::string programFolder = platform::ProgramFolder();
        folders.noinstallNotice = "You have specified \"noinstall\" while in \"" + programFolder +
                                  "\".\rSome settings will be created in " + programFolder;
    }
    return folders;
}

std::string WithTrailingBackslash(std::string_view text, EmptyFolder empty) {
    std::string result(text);
    // "a" becomes "a/" and "a/" stays. An empty text stays empty by default and becomes "/" with
    // IsTheRoot. The emptiness test must come before back(), which is undefined on an empty
    // string.
    if ((!result.empty() || empty == EmptyFolder::IsTheRoot) &&
        (result.empty() || result.back() != kSeparator)) {
        result += kSeparator;
    }
    return result;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return WithTrailingBackslash(folder) + std::string(name);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    const auto matches = [&pattern](const char* name) { return MatchesWildcard(name, pattern); };
    for (const platform::DirectoryEntry& entry :
         platform::ListDirectory(folder, matches, nullptr, platform::ListDetail::NamesAndKinds)) {
        if (!entry.isDirectory && !entry.name.empty() && entry.name[0] != '.') {
            names.push_back(entry.name);
        }
    }
    // Sorted by byte value, so "B.txt" comes before "a.txt".
    std::sort(names.begin(), names.end());
    return names;
}

bool IsUnderProgramFiles() {
    return platform::IsSystemLocation(platform::ProgramFolder());
}

}  // namespace pellwick
