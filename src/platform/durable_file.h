// Writing a new file that is on disk before anyone relies on it (used by the atomic replace of common/).
#pragma once

#include <string>
#include <string_view>

namespace pellwick::platform {

// Creates the file (it must not exist yet), writes every byte and flushes it to the disk.
// False on any failure, with the system's text in *reason when given; a partly written file is then removed.
[[nodiscard]] bool WriteNewFileSynced(const std::string& path, std::string_view bytes,
                                      std::string* reason = nullptr);

// Flushes a folder's entries to the disk, so that a rename inside it survives a power cut.
void SyncFolder(const std::string& folder);

}  // namespace pellwick::platform
