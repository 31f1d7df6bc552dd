// The data and temporary folders, computed once, and paths built on them.
#include "common/folders.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include "common/switches.h"
#include "common/text.h"
#include "common/ui.h"
#include "platform/directory_listing.h"
#include "platform/program_folders.h"

namespace pellwick {
namespace {

constexpr char kSeparator = '/';

std::mutex folderMutex;
std::optional<std::string> dataFolder;
std::optional<std::string> tempFolder;

}  // namespace

std::string DataFolder() {
    bool warnNoinstall = false;
    std::string folder;
    {
        std::lock_guard lock(folderMutex);
        if (!dataFolder) {
            const bool noinstall = HasSwitch("noinstall");
            warnNoinstall = noinstall && IsUnderProgramFiles();
            dataFolder = WithTrailingBackslash(platform::ResolveDataFolder(noinstall));
        }
        folder = *dataFolder;
    }
    // Told outside the lock: the box may wait for the user while other threads need the folder.
    if (warnNoinstall) {
        const std::string programFolder = platform::ProgramFolder();
        CurrentUi().Information("You have specified \"noinstall\" while in \"" + programFolder +
                                "\".\rSome settings will be created in " + programFolder);
    }
    return folder;
}

std::string TempFolder() {
    std::lock_guard lock(folderMutex);
    if (!tempFolder) {
        tempFolder = WithTrailingBackslash(platform::ResolveTempFolder());
    }
    return *tempFolder;
}

void SetDataFolderOverride(std::string folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::lock_guard lock(folderMutex);
    dataFolder = WithTrailingBackslash(folder);
}

std::string DataPath(std::string_view name) {
    if (!name.empty() && name[0] == kSeparator) {
        return std::string(name);
    }
    return DataFolder() + std::string(name);
}

std::string TempPath(std::string_view name) {
    if (!name.empty() && name[0] == kSeparator) {
        return std::string(name);
    }
    return TempFolder() + std::string(name);
}

std::string WithTrailingBackslash(std::string_view text) {
    std::string result(text);
    if (!result.empty() && result.back() != kSeparator) {
        result += kSeparator;
    }
    return result;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return WithTrailingBackslash(folder) + std::string(name);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : platform::ListDirectory(
             folder, pattern.empty() ? "*.*" : pattern, nullptr, platform::ListDetail::NamesAndKinds)) {
        if (!entry.isDirectory && !entry.name.empty() && entry.name[0] != '.') {
            names.push_back(entry.name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsUnderProgramFiles() {
    return platform::IsSystemLocation(platform::ProgramFolder());
}

}  // namespace pellwick
