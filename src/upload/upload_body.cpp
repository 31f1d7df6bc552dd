// Builds upload bodies in memory: nothing is written to a scratch file.
#include "upload/upload_body.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "common/zlib_codec.h"
#include "serverlink/form_body.h"

namespace pellwick::upload {
namespace {

class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool IsOpen() const { return fd_ >= 0; }

    // Reads up to count bytes at offset; fewer only at the end of the file. Negative on failure.
    std::int64_t ReadAt(char* buffer, std::int64_t count, std::int64_t offset) const {
        std::int64_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(fd_, buffer + done, static_cast<std::size_t>(count - done),
                                        static_cast<off_t>(offset + done));
            if (got < 0) {
                return -1;
            }
            if (got == 0) {
                break;
            }
            done += got;
        }
        return done;
    }

  private:
    int fd_;
};

}  // namespace

std::optional<std::string> ReadChunk(const std::string& path, const ChunkSpec& chunk) {
    ReadOnlyFile file(path);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    const bool whole = chunk.chunksTotal < 2;
    const std::int64_t from = whole ? 0 : static_cast<std::int64_t>(chunk.chunkIdx - 1) * chunk.chunkSize;
    const std::int64_t to = whole ? chunk.fileSize : std::min(from + chunk.chunkSize, chunk.fileSize);
    std::string bytes(static_cast<std::size_t>(to - from), '\0');
    const std::int64_t got = file.ReadAt(bytes.data(), to - from, from);
    if (got < 0) {
        return std::nullopt;
    }
    if (got != to - from) {
        throw ShortChunkRead();
    }
    return bytes;
}

std::optional<std::string> EncodeChunkContents(const std::string& path, const ChunkSpec& chunk) {
    try {
        std::optional<std::string> bytes = ReadChunk(path, chunk);
        if (!bytes) {
            return std::nullopt;
        }
        std::string compressed = DeflateZlibFastest(*bytes);
        bytes.reset();
        return EncodeBase64Lines(compressed);
    } catch (const std::exception&) {
        // A short read or a failed allocation fails the request without a message.
        return std::nullopt;
    }
}

std::string ComposeRequestBody(AgentRequest request) {
    std::vector<TVariable> fields;
    fields.reserve(request.size());
    for (FormField& field : request) {
        fields.push_back({std::move(field.name), std::move(field.value)});
    }
    request.clear();
    return ComposeMultipartBody(fields, {});
}

}  // namespace pellwick::upload
