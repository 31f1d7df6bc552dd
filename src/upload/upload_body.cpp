// Reads and compresses upload chunks in pieces; nothing is written to a scratch file.
#include "upload/upload_body.h"

#include <algorithm>
#include <vector>

namespace pellwick::upload {

// Turns one chunk of a local file into the bytes of an upload request. ChunkReader maps a 1-based
// chunk number to a byte range and hands it out piece by piece. ReadChunk takes the range in one
// piece, CompressChunk feeds the pieces to the deflater between Begin and Finish, and
// UploadRequestBody sets Base64 text among the form fields. The range comes from the caller's
// ChunkSpec and not from the open file, so a file that shrank shows up as a short read.
ChunkReader::ChunkReader(const std::string& path, const ChunkSpec& chunk) : file_(path, std::ios::binary) {
    const bool whole = chunk.chunksTotal < 2;
    from_ = whole ? 0 : static_cast<std::int64_t>(chunk.chunkIdx - 1) * chunk.chunkSize;
    // The last chunk is the short one: with chunks of 262,144 bytes and a file of 600,000, chunk 3
    // runs from 524,288 to 600,000.
    to_ = whole ? chunk.fileSize : std::min(from_ + chunk.chunkSize, chunk.fileSize);
    position_ = from_;
    // Pieces go straight into the caller's buffer.
    file_.rdbuf()->pubsetbuf(nullptr, 0);
    if (file_.is_open() && from_ > 0) {
        file_.seekg(from_);
    }
}

std::optional<std::string_view> ChunkReader::Next(char* buffer, std::size_t capacity) {
    if (!file_.is_open() || file_.bad()) {
        return std::nullopt;
    }
    const auto count = static_cast<std::streamsize>(std::min<std::int64_t>(
        to_ - position_, static_cast<std::int64_t>(std::min<std::size_t>(capacity, 1 << 30))));
    if (count == 0) {
        // A capacity of 0 gives the same empty view as the end of the chunk, so a caller that
        // loops needs a buffer with room.
        return std::string_view();
    }
    file_.read(buffer, count);
    const std::streamsize got = file_.gcount();
    if (file_.bad()) {
        return std::nullopt;
    }
    if (got != count) {
        throw ShortChunkRead();
    }
    position_ += got;
    return std::string_view(buffer, static_cast<std::size_t>(got));
}

std::optional<std::string> ReadChunk(const std::string& path, const ChunkSpec& chunk) {
    ChunkReader reader(path, chunk);
    if (!reader.IsOpen()) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(reader.Size()), '\0');
    const std::optional<std::string_view> piece = reader.Next(bytes.data(), bytes.size());
    if (!piece) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::size_t> CompressChunk(const std::string& path, const ChunkSpec& chunk,
                                         FastestDeflater& deflater, std::string& out, std::string& buffer) {
    try {
        ChunkReader reader(path, chunk);
        if (!reader.IsOpen() || !deflater.Begin(static_cast<std::size_t>(reader.Size()), out)) {
            return std::nullopt;
        }
        while (true) {
            const std::optional<std::string_view> piece = reader.Next(buffer.data(), buffer.size());
            if (!piece || !deflater.Add(*piece)) {
                return std::nullopt;
            }
            // The empty piece that ends the chunk has passed through Add as well; an empty file
            // therefore goes Begin, Add, Finish like any other.
            if (piece->empty()) {
                return deflater.Finish();
            }
        }
    } catch (const std::exception&) {
        // A short read or a failed allocation fails the request without a message.
        return std::nullopt;
    }
}

Base64FieldBody UploadRequestBody(const AgentRequest& request, std::string_view base64Lines) {
    std::vector<TVariable> fields;
    fields.reserve(request.size());
    for (const FormField& field : request) {
        fields.push_back({field.name, field.value});
    }
    return Base64FieldBody(fields, "contents", base64Lines);
}

}  // namespace pellwick::upload
