// Temporary folders for tests.
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/files.h"
#include "platform/file_times.h"

namespace pellwick::testing {

// Makes a uniquely named folder under the system's temporary directory and removes it with its
// contents in the destructor. mkdtemp writes the unique name over the X's of `pattern` itself, so
// path_ is taken from it only afterwards. The other methods resolve their relative paths against
// path_, whose trailing "/" lets WriteTree() append to it directly.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellwick-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken its own rights to the top folder away, which would stop the removal.
    // Errors are ignored, as a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::WriteFile(const std::string& relativePath, const std::string& bytes) const {
    std::filesystem::path full = std::filesystem::path(path_) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << bytes;
    return full.string();
}

std::string TempFolder::ReadFile(const std::string& relativePath) const {
    // No value from ReadWholeFile becomes an empty string, so it looks the same as an empty file.
    return ReadWholeFile((std::filesystem::path(path_) / relativePath).string()).value_or(std::string());
}

void TempFolder::WriteTree(const std::vector<TreeFile>& tree) const {
    for (const TreeFile& file : tree) {
        if (file.path.ends_with('/')) {
            std::filesystem::create_directories(path_ + file.path);
            continue;
        }
        const std::string full = WriteFile(file.path, file.bytes);
        // The time is set after WriteFile() has closed the file, since writing the bytes would
        // change it again.
        if (file.modified != 0 && !platform::SetFileModifiedLocalDays(full, file.modified))
            throw std::runtime_error("cannot set the time of " + full);
    }
}

}  // namespace pellwick::testing
