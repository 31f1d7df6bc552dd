// Zlib streams (RFC 1950) made fast for upload bodies, with ISA-L's igzip at its fastest level.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

// Zlib streams at igzip's fastest level, each fed in pieces and written straight into the caller's buffer;
// the compressor's state is allocated once and reused from stream to stream. Any zlib decoder inflates them;
// the bytes are not zlib's own.
class FastestDeflater {
  public:
    FastestDeflater();
    ~FastestDeflater();
    FastestDeflater(const FastestDeflater&) = delete;
    FastestDeflater& operator=(const FastestDeflater&) = delete;

    // Starts a stream of inputSize bytes into out, which grows (never shrinks) to hold the largest stream
    // such an input can give. False when the compressor could not be set up.
    [[nodiscard]] bool Begin(std::size_t inputSize, std::string& out);
    // The next piece of the input; false when more than inputSize bytes came or the compressor failed.
    [[nodiscard]] bool Add(std::string_view piece);
    // Ends the stream: its length in out. Empty unless exactly inputSize bytes came.
    [[nodiscard]] std::optional<std::size_t> Finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pellwick
