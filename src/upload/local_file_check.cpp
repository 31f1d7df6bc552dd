// Tells a deleted, unreadable or changed local file from one that stayed put during its upload.
#include "upload/local_file_check.h"

namespace pellwick::upload {

LocalFileCheck CheckLocalFile(const std::string& path, const platform::FileVersion& started, bool chunkRead,
                              const std::optional<platform::FileVersion>& chunkVersion) {
    const std::optional<platform::FileVersion> now = platform::ReadFileVersion(path);
    if (!now) {
        return {LocalFileTrouble::Deleted, {}};
    }
    if (*now != started || (chunkRead && chunkVersion != started)) {
        return {LocalFileTrouble::Changed, {}};
    }
    if (!chunkRead) {
        std::string reason = platform::WhyNotReadable(path);
        // It opens now but could not be read a moment ago: a read error of the disk, or a short read.
        return {LocalFileTrouble::Unreadable,
                reason.empty() ? "the file could not be read" : std::move(reason)};
    }
    return {};
}

std::string LocalFileTroubleText(const std::string& path, const LocalFileCheck& check) {
    switch (check.trouble) {
        case LocalFileTrouble::Unreadable:
            return "*** error: " + path + " could not be read: " + check.reason;
        case LocalFileTrouble::Deleted:
            return "*** error: " + path + " was deleted during the upload";
        case LocalFileTrouble::Changed:
            return "*** error: " + path + ": the file changed while it was being uploaded; it stays queued";
        case LocalFileTrouble::None:
            break;
    }
    return {};
}

std::string SentAgainText(const std::string& path) {
    return path + " changed while it was being uploaded; it is sent again from the start";
}

}  // namespace pellwick::upload
