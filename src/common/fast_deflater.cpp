// igzip's stateful compressor behind the piece-by-piece interface of the upload.
#include "common/fast_deflater.h"

#include <isa-l/igzip_lib.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace pellwick {

struct FastestDeflater::State {
    isal_zstream stream{};
    // The small buffer still compresses at about 1 GB/s, a quarter of the default's memory for each thread.
    std::vector<std::uint8_t> levelBuffer = std::vector<std::uint8_t>(ISAL_DEF_LVL1_SMALL);
    std::string* out = nullptr;
    std::size_t expected = 0;
    std::size_t fed = 0;
};

namespace {

// Room for any stream of that input: what does not compress goes out in stored blocks; the eighth more
// covers a block coded before it was found not to, the zlib header and trailer.
std::size_t StreamBound(std::size_t inputSize) {
    return inputSize + inputSize / 8 + ISAL_DEF_MAX_HDR_SIZE + 1024;
}

}  // namespace

FastestDeflater::FastestDeflater() : state_(std::make_unique<State>()) {}

FastestDeflater::~FastestDeflater() = default;

bool FastestDeflater::Begin(std::size_t inputSize, std::string& out) {
    State& state = *state_;
    const std::size_t bound = StreamBound(inputSize);
    if (inputSize > std::numeric_limits<std::uint32_t>::max() / 2) {
        return false;
    }
    if (out.size() < bound) {
        out.resize(bound);
    }
    isal_deflate_init(&state.stream);
    state.stream.level = 1;
    state.stream.level_buf = state.levelBuffer.data();
    state.stream.level_buf_size = static_cast<std::uint32_t>(state.levelBuffer.size());
    state.stream.gzip_flag = IGZIP_ZLIB;
    state.stream.flush = NO_FLUSH;
    state.stream.end_of_stream = 0;
    state.stream.next_out = reinterpret_cast<std::uint8_t*>(out.data());
    state.stream.avail_out = static_cast<std::uint32_t>(bound);
    state.out = &out;
    state.expected = inputSize;
    state.fed = 0;
    return true;
}

bool FastestDeflater::Add(std::string_view piece) {
    State& state = *state_;
    if (state.out == nullptr || piece.size() > state.expected - state.fed) {
        return false;
    }
    if (piece.empty()) {
        return true;
    }
    state.fed += piece.size();
    state.stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(piece.data()));
    state.stream.avail_in = static_cast<std::uint32_t>(piece.size());
    // The output has room for the whole stream, so each call takes all of its input.
    return isal_deflate(&state.stream) == COMP_OK && state.stream.avail_in == 0;
}

std::optional<std::size_t> FastestDeflater::Finish() {
    State& state = *state_;
    const bool complete = state.out != nullptr && state.fed == state.expected;
    state.out = nullptr;
    if (!complete) {
        return std::nullopt;
    }
    state.stream.avail_in = 0;
    state.stream.end_of_stream = 1;
    if (isal_deflate(&state.stream) != COMP_OK || state.stream.internal_state.state != ZSTATE_END) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(state.stream.total_out);
}

}  // namespace pellwick
