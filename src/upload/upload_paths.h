// The names an upload sends: the server folder of a local file, the file name field, the chunk plan.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pellwick::upload {

// "savepath": the local file's folder as it is spelled, its local root (any letter case) taken off the
// front, the remote root put in front, "/" separated without doubled separators. Both roots end in "/".
std::string ServerDirectoryOf(std::string_view localPath, std::string_view localRootDir,
                              std::string_view remoteRootUrlPath);
// "filename": the bare name byte for byte, also where it is not UTF-8 (the form and the agent carry any
// bytes, and a name with "_" in place of a bad byte could land on another file), cut before ".servercopy."
// or ".servercopy_", so a server copy goes up under the original name.
std::string UploadFieldFileName(std::string_view bareName);
// False for a name holding "?": the agent leaves such names out of its listings, so the upload could never
// be seen, and "?" turned into "_" would land on another file.
bool AgentListsName(std::string_view bareName);
std::string BareFileName(std::string_view path);

// Whole chunks, plus one for a remainder; 0 for an empty file.
int ChunksTotal(std::int64_t fileSize, std::int64_t chunkSize);
// End of the chunk (1-based), capped at the file size.
std::int64_t ChunkEnd(int chunkIdx, std::int64_t chunkSize, std::int64_t fileSize);
// "bytes: 1,000" for a file sent whole, "chunk 2 of 5, bytes: 524,288 of 1,200,000" otherwise.
std::string ChunkStatusText(int chunkIdx, int chunksTotal, std::int64_t chunkEnd, std::int64_t fileSize);

}  // namespace pellwick::upload
