// The request body of one upload: the file or one chunk read in pieces, compressed, and framed in Base64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/fast_deflater.h"
#include "serverlink/agent_request.h"
#include "serverlink/request_body.h"

namespace pellwick::upload {

struct ChunkSpec {
    int chunkIdx = 1;  // 1-based
    int chunksTotal = 0;
    std::int64_t chunkSize = 0;
    std::int64_t fileSize = 0;

    bool operator==(const ChunkSpec&) const = default;
};

// A chunk read short (the file shrank under us).
class ShortChunkRead : public std::runtime_error {
  public:
    ShortChunkRead() : std::runtime_error("bytes_read <> (chunk_to - chunk_from)") {}
};

// The bytes of the chunk, piece by piece: the whole file when chunksTotal is below 2.
class ChunkReader {
  public:
    ChunkReader(const std::string& path, const ChunkSpec& chunk);
    bool IsOpen() const { return file_.is_open(); }
    std::int64_t Size() const { return to_ - from_; }
    // The next piece, at most capacity bytes, in buffer; empty once the chunk is read. None when the file
    // cannot be read; raises ShortChunkRead when it ends before the chunk does.
    std::optional<std::string_view> Next(char* buffer, std::size_t capacity);

  private:
    std::ifstream file_;
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
    std::int64_t position_ = 0;
};

// The whole chunk at once. None when the file cannot be read; raises ShortChunkRead.
std::optional<std::string> ReadChunk(const std::string& path, const ChunkSpec& chunk);

// The chunk as one zlib stream (igzip's fastest level) written to the start of out, read through buffer; its
// length. None on any failure, a short read included.
std::optional<std::size_t> CompressChunk(const std::string& path, const ChunkSpec& chunk,
                                         FastestDeflater& deflater, std::string& out, std::string& buffer);

// The body of the upload request: its fields, with "contents" the Base64 lines of the compressed chunk
// (EncodeBase64Lines), which must outlive the body.
Base64FieldBody UploadRequestBody(const AgentRequest& request, std::string_view base64Lines);

}  // namespace pellwick::upload
