// Remembering the held-back files by their size and modification time.
#include "upload/held_back_files.h"

#include "common/files.h"

namespace pellwick::upload {

// Holding a path stores its modification time and size; asking later reads both again and compares
// them with the stored pair. Nothing removes an entry when its file is saved: the pair just stops
// matching.
HeldBackFiles::Saved HeldBackFiles::SavedNow(const std::string& path) {
    return Saved{FileAgeOrZero(path), FileSizeOrZero(path)};
}

void HeldBackFiles::Hold(const std::vector<std::string>& paths) {
    // Emptied first, so paths from an earlier call do not stay held.
    files_.clear();
    for (const std::string& path : paths) {
        files_[path] = SavedNow(path);
    }
}

bool HeldBackFiles::Holds(const std::string& path) const {
    const auto held = files_.find(path);
    if (held == files_.end()) {
        return false;
    }
    const Saved now = SavedNow(path);
    return now.modified == held->second.modified && now.size == held->second.size;
}

}  // namespace pellwick::upload
