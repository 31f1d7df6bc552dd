// The request body of one upload: the file or one chunk read, compressed, Base64-encoded and framed.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "serverlink/agent_request.h"

namespace pellwick::upload {

struct ChunkSpec {
    int chunkIdx = 1;  // 1-based
    int chunksTotal = 0;
    std::int64_t chunkSize = 0;
    std::int64_t fileSize = 0;
};

// A chunk read short (the file shrank under us).
class ShortChunkRead : public std::runtime_error {
  public:
    ShortChunkRead() : std::runtime_error("bytes_read <> (chunk_to - chunk_from)") {}
};

// The bytes of the chunk: the whole file when chunksTotal is below 2. Empty when the file cannot be read;
// raises ShortChunkRead when fewer bytes than planned were read.
std::optional<std::string> ReadChunk(const std::string& path, const ChunkSpec& chunk);
// "contents": the chunk as one zlib stream (fastest level) in Base64 lines. Empty on any failure.
std::optional<std::string> EncodeChunkContents(const std::string& path, const ChunkSpec& chunk);
// The multipart body of the request; the field values are moved, not copied, into it.
std::string ComposeRequestBody(AgentRequest request);

}  // namespace pellwick::upload
