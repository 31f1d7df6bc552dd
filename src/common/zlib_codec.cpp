// zlib and gzip streams in memory, processed in chunks so the size is bounded only by memory.
#include "common/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace pellwick {
namespace {

// Compresses whole buffers and inflates streams through a fixed 256 KiB stack buffer, gathering
// the output chunk by chunk. FeedNextPiece prepares the input and output of one zlib call in both
// directions. The four inflate functions go through Inflate, which hands the whole data to a
// StreamInflater as a single piece. Once an inflater has left the Open state it never returns to
// it.
constexpr std::size_t kChunk = 262144;

// zlib counts in 32-bit units: larger inputs go in piecewise. Output goes to the buffer afresh each round.
void FeedNextPiece(z_stream& stream, std::string_view data, std::size_t& offset, char (&buffer)[kChunk]) {
    // Input that zlib has not consumed yet stays in place. The offset counts bytes handed over,
    // not consumed: 5 GiB goes in as 4294967295 bytes, then 1073741825.
    if (stream.avail_in == 0 && offset < data.size()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
        stream.avail_in =
            static_cast<uInt>(std::min<std::size_t>(data.size() - offset, std::numeric_limits<uInt>::max()));
        offset += stream.avail_in;
    }
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
}

// Room for `more` bytes without letting the capacity pass the limit, which doubling could.
void Reserve(std::string& out, std::size_t more, std::size_t limit) {
    const std::size_t needed = out.size() + more;
    if (needed > out.capacity()) {
        // With capacity 300000, 524288 needed and a limit of 550000, doubling would give 600000,
        // so 550000 is reserved.
        out.reserve(std::min(std::max(needed, 2 * out.capacity()), limit));
    }
}

InflateResult Inflate(std::string_view data, StreamInflater::Format format, std::size_t maxOutput) {
    StreamInflater inflater(format, maxOutput);
    std::string output;
    switch (inflater.Add(data, output)) {
        case StreamInflater::State::Ended:
            return {std::move(output), false};
        case StreamInflater::State::OverLimit:
            return {std::nullopt, true};
        case StreamInflater::State::Open:
        case StreamInflater::State::Invalid:
            break;
    }
    // A stream still Open broke off before its end, so its partial output is dropped like that of
    // an invalid one.
    return {};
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
        // Z_FINISH starts with the last piece and is repeated until Z_STREAM_END, as zlib
        // requires. Empty data finishes at once and still gives a valid stream.
        status = deflate(&stream, offset >= data.size() ? Z_FINISH : Z_NO_FLUSH);
        output.append(buffer, sizeof buffer - stream.avail_out);
    }
    deflateEnd(&stream);
    return output;
}

std::optional<std::string> InflateZlib(std::string_view data) {
    return Inflate(data, StreamInflater::Format::Zlib, std::numeric_limits<std::size_t>::max()).data;
}

std::optional<std::string> InflateGzip(std::string_view data) {
    return Inflate(data, StreamInflater::Format::Gzip, std::numeric_limits<std::size_t>::max()).data;
}

InflateResult InflateZlib(std::string_view data, std::size_t maxOutput) {
    return Inflate(data, StreamInflater::Format::Zlib, maxOutput);
}

InflateResult InflateGzip(std::string_view data, std::size_t maxOutput) {
    return Inflate(data, StreamInflater::Format::Gzip, maxOutput);
}

struct StreamInflater::Stream {
    z_stream z{};
    bool initialised = false;
};

StreamInflater::StreamInflater(Format format, std::size_t maxOutput)
    : stream_(std::make_unique<Stream>()), maxOutput_(maxOutput) {
    // Adding 16 makes zlib expect a gzip wrapper instead of a zlib one.
    const int windowBits = format == Format::Gzip ? 16 + MAX_WBITS : MAX_WBITS;
    stream_->initialised = inflateInit2(&stream_->z, windowBits) == Z_OK;
    // Starting as Invalid keeps Add from ever calling inflate on an uninitialised stream.
    if (!stream_->initialised) {
        state_ = State::Invalid;
    }
}

StreamInflater::~StreamInflater() {
    if (stream_->initialised) {
        inflateEnd(&stream_->z);
    }
}

StreamInflater::State StreamInflater::Add(std::string_view piece, std::string& out) {
    z_stream& z = stream_->z;
    std::size_t offset = 0;
    char buffer[kChunk];
    while (state_ == State::Open) {
        FeedNextPiece(z, piece, offset, buffer);
        const int status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - z.avail_out;
        // What out already holds counts towards the limit, so the caller passes the same buffer
        // each time, never longer than the limit. The chunk that would exceed it is not appended.
        if (produced > maxOutput_ - out.size()) {
            state_ = State::OverLimit;
            break;
        }
        Reserve(out, produced, maxOutput_);
        out.append(buffer, produced);
        if (status == Z_STREAM_END) {
            // Z_BUF_ERROR only means no progress was possible: after output of exactly 262144
            // bytes the loop runs again, gets nothing and waits for more input.
            state_ = State::Ended;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            state_ = State::Invalid;
        } else if (z.avail_in == 0 && offset >= piece.size() && produced < sizeof buffer) {
            // All of the piece is in and zlib holds no more output: wait for the next piece.
            break;
        }
    }
    return state_;
}

}  // namespace pellwick
