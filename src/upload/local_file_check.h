// Whether the local file of an upload is still the one the upload started from, and what to say if not.
#pragma once

#include <optional>
#include <string>

#include "platform/file_version.h"

namespace pellwick::upload {

enum class LocalFileTrouble { None, Unreadable, Deleted, Changed };

struct LocalFileCheck {
    LocalFileTrouble trouble = LocalFileTrouble::None;
    // The system's reason for an unreadable file ("Permission denied").
    std::string reason;
};

// The file as it is now against the version its upload started from. `chunkVersion` is the version the
// chunk about to be sent was read from (none: it changed during the read); `chunkRead` is false when the
// chunk could not be read at all.
LocalFileCheck CheckLocalFile(const std::string& path, const platform::FileVersion& started, bool chunkRead,
                              const std::optional<platform::FileVersion>& chunkVersion);

// The log line of a file that fails for it; names the file. Empty for None.
std::string LocalFileTroubleText(const std::string& path, const LocalFileCheck& check);
// Said of a file that changed during its upload before it is sent again from the start.
std::string SentAgainText(const std::string& path);

}  // namespace pellwick::upload
