// zlib and gzip streams in memory, processed in chunks so the size is bounded only by memory.
#include "common/zlib_codec.h"

#include <zlib.h>

#include <limits>

namespace pellwick {
namespace {

constexpr std::size_t kChunk = 262144;

// zlib counts in 32-bit units: larger inputs go in piecewise. Output goes to the buffer afresh each round.
void FeedNextPiece(z_stream& stream, std::string_view data, std::size_t& offset, char (&buffer)[kChunk]) {
    if (stream.avail_in == 0 && offset < data.size()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
        stream.avail_in =
            static_cast<uInt>(std::min<std::size_t>(data.size() - offset, std::numeric_limits<uInt>::max()));
        offset += stream.avail_in;
    }
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
}

std::optional<std::string> Inflate(std::string_view data, int windowBits) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return std::nullopt;
    }
    std::string output;
    std::size_t offset = 0;
    int status = Z_OK;
    char buffer[kChunk];
    while (status != Z_STREAM_END) {
        FeedNextPiece(stream, data, offset, buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        output.append(buffer, sizeof buffer - stream.avail_out);
        const bool noProgress = status == Z_BUF_ERROR && stream.avail_in == 0 && offset >= data.size();
        if ((status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) || noProgress) {
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    return output;
}

}  // namespace

std::string DeflateZlibFastest(std::string_view data) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    std::string output;
    output.reserve(data.size() / 2 + 64);
    std::size_t offset = 0;
    int status = Z_OK;
    char buffer[kChunk];
    while (status != Z_STREAM_END) {
        FeedNextPiece(stream, data, offset, buffer);
        status = deflate(&stream, offset >= data.size() ? Z_FINISH : Z_NO_FLUSH);
        output.append(buffer, sizeof buffer - stream.avail_out);
    }
    deflateEnd(&stream);
    return output;
}

std::optional<std::string> InflateZlib(std::string_view data) {
    return Inflate(data, MAX_WBITS);
}

std::optional<std::string> InflateGzip(std::string_view data) {
    return Inflate(data, 16 + MAX_WBITS);
}

}  // namespace pellwick
