// zlib and gzip streams in memory: upload bodies, compressed replies and compressed text files.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

// One zlib stream at the fastest compression level.
std::string DeflateZlibFastest(std::string_view data);

// Empty when the data is not one complete zlib / gzip stream.
std::optional<std::string> InflateZlib(std::string_view data);
std::optional<std::string> InflateGzip(std::string_view data);

// What an inflate with an output limit gives: the data, or none and whether the limit was the reason.
struct InflateResult {
    std::optional<std::string> data;
    bool overLimit = false;
};

// One zlib or gzip stream inflated as its pieces arrive, into a buffer that never grows past the limit: a
// reply is stopped while it is still coming, not after all of it was held. Bytes after the stream's end are
// ignored.
class StreamInflater {
  public:
    enum class Format { Zlib, Gzip };
    enum class State { Open, Ended, OverLimit, Invalid };

    StreamInflater(Format format, std::size_t maxOutput);
    ~StreamInflater();
    StreamInflater(const StreamInflater&) = delete;
    StreamInflater& operator=(const StreamInflater&) = delete;

    // Inflates the piece onto out; once the state is no longer Open, further pieces change nothing.
    State Add(std::string_view piece, std::string& out);
    State Current() const { return state_; }

  private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::size_t maxOutput_;
    State state_ = State::Open;
};
// Stops as soon as the output would pass maxOutput bytes: a few kilobytes can unpack to gigabytes.
InflateResult InflateZlib(std::string_view data, std::size_t maxOutput);
InflateResult InflateGzip(std::string_view data, std::size_t maxOutput);

}  // namespace pellwick
