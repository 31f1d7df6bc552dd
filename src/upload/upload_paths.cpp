// Server folders, file name fields and the chunk plan of an upload.
#include "upload/upload_paths.h"

#include "common/number_format.h"
#include "common/text.h"
#include "records/record_keys.h"

namespace pellwick::upload {
namespace {

// Turns local paths into the names an upload sends, and a file size into a plan of numbered
// chunks. ServerDirectoryOf joins the remote root with the folder below the local root and lets
// CollapseDoubleSlashes clean the seam. The functions share no state, so they can be called in any
// order.
std::string CollapseDoubleSlashes(std::string text) {
    std::size_t at = 0;
    while ((at = text.find("//", at)) != std::string::npos) {
        // The search resumes at the same spot, so longer runs shrink too: "a///b" becomes "a//b",
        // then "a/b".
        text.erase(at, 1);
    }
    return text;
}

}  // namespace

std::string ServerDirectoryOf(std::string_view localPath, std::string_view localRootDir,
                              std::string_view remoteRootUrlPath) {
    const std::size_t slash = localPath.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : localPath.substr(0, slash + 1);
    // Most servers tell "Images/" from "images/", so the folder keeps its case; only the local root, which
    // the settings may spell in another case, is taken off its front.
    const std::string relative = TextAfterRootIgnoreCase(folder, localRootDir).value_or(std::string(folder));
    return CollapseDoubleSlashes(std::string(remoteRootUrlPath) + relative);
}

std::string UploadFieldFileName(std::string_view bareName) {
    std::string name(bareName);
    for (std::string_view marker : {".servercopy.", ".servercopy_"}) {
        const std::size_t at = name.find(marker);
        if (at != std::string::npos) {
            // Everything from the marker on goes, the extension behind it included:
            // "index.php.servercopy.php" becomes "index.php".
            name.erase(at);
        }
    }
    return name;
}

bool AgentListsName(std::string_view bareName) {
    return bareName.find('?') == std::string_view::npos;
}

std::string BareFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int ChunksTotal(std::int64_t fileSize, std::int64_t chunkSize) {
    // chunkSize must not be 0. For 600,000 bytes in chunks of 262,144 the division gives 2, which
    // covers 524,288, so the remainder makes it 3.
    std::int64_t total = fileSize / chunkSize;
    if (total * chunkSize < fileSize) {
        ++total;
    }
    return static_cast<int>(total);
}

std::int64_t ChunkEnd(int chunkIdx, std::int64_t chunkSize, std::int64_t fileSize) {
    return std::min(static_cast<std::int64_t>(chunkIdx) * chunkSize, fileSize);
}

std::string ChunkStatusText(int chunkIdx, int chunksTotal, std::int64_t chunkEnd, std::int64_t fileSize) {
    const auto n = [](std::int64_t v) { return FormatThousands(static_cast<double>(v)); };
    if (chunksTotal < 2) {
        return "bytes: " + n(fileSize);
    }
    return "chunk " + n(chunkIdx) + " of " + n(chunksTotal) + ", bytes: " + n(chunkEnd) + " of " +
           n(fileSize);
}

}  // namespace pellwick::upload
