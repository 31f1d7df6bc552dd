// Program, data and temporary folders on POSIX systems.
#include "platform/program_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace pellwick::platform {
namespace {

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

void CreateFolders(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

// True when the path is a real folder (not a link) of ours that nobody else can enter.
bool IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace

std::string ProgramFile() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ProgramFolder() {
    static const std::string folder = [] {
        std::string file = ProgramFile();
        if (file.empty())
            return WithSeparator(std::filesystem::current_path().string());
        return WithSeparator(std::filesystem::path(file).parent_path().string());
    }();
    return folder;
}

std::string ResolveDataFolder(bool noinstall) {
    const std::string folder = DataFolderLocation(noinstall);
    CreateFolders(folder);
    return folder;
}

std::string DataFolderLocation(bool noinstall) {
    std::string folder = EnvOrEmpty("PELLWICK_DATA_DIR");
    if (folder.empty() && noinstall)
        folder = ProgramFolder();
    if (folder.empty()) {
        std::string base = EnvOrEmpty("XDG_DATA_HOME");
        if (base.empty())
            base = WithSeparator(EnvOrEmpty("HOME")) + ".local/share";
        folder = WithSeparator(base) + "pellwick";
    }
    return WithSeparator(folder);
}

std::string ResolveTempFolder() {
    std::string base = EnvOrEmpty("TMPDIR");
    if (base.empty())
        base = "/tmp";
    std::string folder = WithSeparator(base) + "pellwick-" + std::to_string(getuid());
    // Scratch files may hold downloaded server files: keep them private to the user.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        CreateFolders(folder);
    struct stat info {};
    if (lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()) {
        chmod(folder.c_str(), 0700);
    }
    if (IsPrivateFolder(folder))
        return WithSeparator(folder);
    // Someone else made the name first (a shared /tmp): take a fresh private folder instead of theirs,
    // the same one for the rest of the process.
    static std::mutex replacementMutex;
    static std::map<std::string, std::string> replacements;
    std::lock_guard lock(replacementMutex);
    auto known = replacements.find(folder);
    if (known != replacements.end() && IsPrivateFolder(known->second))
        return WithSeparator(known->second);
    std::string pattern = folder + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return WithSeparator(folder);
    replacements[folder] = pattern;
    return WithSeparator(pattern);
}

bool IsSystemLocation(const std::string& folder) {
    for (const char* prefix : {"/usr/", "/opt/", "/bin/", "/sbin/", "/lib/"}) {
        if (folder.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

}  // namespace pellwick::platform
