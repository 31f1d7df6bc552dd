// zlib and gzip streams in memory, processed in chunks so the size is bounded only by memory.
#include "common/zlib_codec.h"

#include <zlib.h>

#include <limits>
#include <utility>

namespace pellwick {
namespace {

// Packs and unpacks zlib and gzip streams held in memory. The one-shot functions loop over a fixed
// stack buffer: FeedNextPiece refills the input and resets the output before each zlib call, and
// what came out is appended to a string. FastestDeflater writes into the caller's buffer instead
// and must be driven as Begin, Add for each piece, then Finish. Its z_stream is set up by the
// first Begin and reset by later ones.
constexpr std::size_t kChunk = 262144;

// zlib counts in 32-bit units: larger inputs go in piecewise. Output goes to the buffer afresh each round.
void FeedNextPiece(z_stream& stream, std::string_view data, std::size_t& offset, char (&buffer)[kChunk]) {
    // Refilled only when zlib has used up its input, since a call can stop on a full output buffer
    // with input left over.
    if (stream.avail_in == 0 && offset < data.size()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
        stream.avail_in =
            static_cast<uInt>(std::min<std::size_t>(data.size() - offset, std::numeric_limits<uInt>::max()));
        offset += stream.avail_in;
    }
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
}

InflateResult Inflate(std::string_view data, int windowBits, std::size_t maxOutput) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return {};
    }
    std::string output;
    std::size_t offset = 0;
    int status = Z_OK;
    char buffer[kChunk];
    while (status != Z_STREAM_END) {
        FeedNextPiece(stream, data, offset, buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - stream.avail_out;
        // Written as a subtraction so that it cannot overflow; output never exceeds maxOutput
        // because this test precedes each append. With a limit of 100 and 90 bytes held, 10 more
        // pass and 11 end the run.
        if (produced > maxOutput - output.size()) {
            inflateEnd(&stream);
            return {std::nullopt, true};
        }
        output.append(buffer, produced);
        // Z_BUF_ERROR is harmless while input remains. Once all of it is handed over and used up,
        // the stream is cut short and the loop would never end; empty data stops here in the first
        // round.
        const bool noProgress = status == Z_BUF_ERROR && stream.avail_in == 0 && offset >= data.size();
        if ((status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) || noProgress) {
            inflateEnd(&stream);
            return {};
        }
    }
    inflateEnd(&stream);
    return {std::move(output), false};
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
        // Z_FINISH goes with the last piece and is repeated each round until deflate has flushed
        // everything; empty input gets it at once.
        status = deflate(&stream, offset >= data.size() ? Z_FINISH : Z_NO_FLUSH);
        output.append(buffer, sizeof buffer - stream.avail_out);
    }
    deflateEnd(&stream);
    return output;
}

struct FastestDeflater::State {
    z_stream stream{};
    bool initialised = false;
    // Null before the first successful Begin and after each Finish, which makes Add and Finish
    // refuse.
    std::string* out = nullptr;
    std::size_t expected = 0;
    std::size_t fed = 0;
};

FastestDeflater::FastestDeflater() : state_(std::make_unique<State>()) {}

FastestDeflater::~FastestDeflater() {
    if (state_->initialised) {
        deflateEnd(&state_->stream);
    }
}

bool FastestDeflater::Begin(std::size_t inputSize, std::string& out) {
    State& state = *state_;
    const int status =
        state.initialised ? deflateReset(&state.stream) : deflateInit(&state.stream, Z_BEST_SPEED);
    state.initialised = state.initialised || status == Z_OK;
    if (status != Z_OK || inputSize > std::numeric_limits<uLong>::max()) {
        return false;
    }
    const std::size_t bound = deflateBound(&state.stream, static_cast<uLong>(inputSize));
    // avail_out is a uInt, so a larger bound could not be passed to zlib in one go.
    if (bound > std::numeric_limits<uInt>::max()) {
        return false;
    }
    if (out.size() < bound) {
        out.resize(bound);
    }
    state.out = &out;
    state.expected = inputSize;
    state.fed = 0;
    state.stream.next_out = reinterpret_cast<Bytef*>(out.data());
    // The bound and not out.size(): a reused buffer may be larger than a uInt can count.
    state.stream.avail_out = static_cast<uInt>(bound);
    return true;
}

bool FastestDeflater::Add(std::string_view piece) {
    State& state = *state_;
    // fed never exceeds expected, so the subtraction cannot wrap.
    if (state.out == nullptr || piece.size() > state.expected - state.fed ||
        piece.size() > std::numeric_limits<uInt>::max()) {
        return false;
    }
    state.fed += piece.size();
    state.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    state.stream.avail_in = static_cast<uInt>(piece.size());
    // The output has room for the whole stream, so each call takes all of its input.
    return piece.empty() || (deflate(&state.stream, Z_NO_FLUSH) == Z_OK && state.stream.avail_in == 0);
}

std::optional<std::size_t> FastestDeflater::Finish() {
    State& state = *state_;
    if (state.out == nullptr || state.fed != state.expected) {
        state.out = nullptr;
        return std::nullopt;
    }
    state.out = nullptr;
    state.stream.avail_in = 0;
    if (deflate(&state.stream, Z_FINISH) != Z_STREAM_END) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(state.stream.total_out);
}

std::optional<std::string> InflateZlib(std::string_view data) {
    return Inflate(data, MAX_WBITS, std::numeric_limits<std::size_t>::max()).data;
}

std::optional<std::string> InflateGzip(std::string_view data) {
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own.
    return Inflate(data, 16 + MAX_WBITS, std::numeric_limits<std::size_t>::max()).data;
}

InflateResult InflateZlib(std::string_view data, std::size_t maxOutput) {
    return Inflate(data, MAX_WBITS, maxOutput);
}

InflateResult InflateGzip(std::string_view data, std::size_t maxOutput) {
    return Inflate(data, 16 + MAX_WBITS, maxOutput);
}

}  // namespace pellwick
