// Reading a reply: its header block, the agent's compressed-body marker and the charset rule for text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/zlib_codec.h"

namespace pellwick {

// The header block of the last reply, as the server sent it.
struct TWinHTTPResponseHeader {
    std::string ProtocolVersion;  // "HTTP/1.1"
    int StatusCode = 0;
    std::string StatusText;                                   // reason phrase, may hold blanks
    std::vector<std::pair<std::string, std::string>> Fields;  // name, trimmed value; in reply order

    // The first field of that name, letter case ignored; empty when absent.
    std::string Value(std::string_view name) const;
    std::string ContentType() const { return Value("Content-Type"); }
};

// Raw header lines separated by CR LF, the status line first.
TWinHTTPResponseHeader ParseResponseHeader(std::string_view raw);

// The agent marks compressed replies with these 8 bytes before a zlib stream.
inline constexpr std::string_view kCompressedReplyMarker{"\x1F\x8B\x08\x00\x00\x00\x00\x00", 8};

// A reply body with the compression undone while it arrives: marker + zlib, else the whole body as gzip (a
// gzip stream without flags and time stamp starts with the same bytes); unmarked bodies stay as they are.
// Only the unpacked text is kept, never more than maxUnpacked bytes of it.
class ReplyBodyUnpacker {
  public:
    enum class State { Reading, OverLimit, Invalid };

    explicit ReplyBodyUnpacker(std::size_t maxUnpacked);
    // The unpacked text goes to the drain as it comes, which takes it out of the string, and Finish gives
    // what is left: a reply far larger than the memory can be read.
    void SetDrain(std::function<void(std::string& unpacked)> drain) { drain_ = std::move(drain); }

    // The next bytes of the body; once the state is not Reading the reply is to be given up.
    State Add(std::string_view piece);
    // The body once all of it came: no data when a marked body is neither stream (or is cut short), or
    // unpacks to more than maxUnpacked bytes (overLimit).
    InflateResult Finish();

  private:
    void Decide();
    void Drain();
    State Inflate(std::string_view piece);

    std::size_t maxUnpacked_;
    State state_ = State::Reading;
    // The first bytes until they tell whether the body is marked; with a marker, all bytes until the zlib
    // stream gave its first output, for the gzip reading when it is not zlib after all.
    std::string head_;
    bool decided_ = false;
    bool marked_ = false;
    std::optional<StreamInflater> inflater_;
    bool gzip_ = false;
    // The stream gave output, so it is zlib indeed.
    bool produced_ = false;
    std::string body_;
    std::function<void(std::string&)> drain_;
};

// The whole body at once, as ReplyBodyUnpacker reads it.
InflateResult UnpackReplyBody(std::string body, std::size_t maxUnpacked);

// The body as UTF-8 lines: "charset=utf-8" -> UTF-8, "charset=utf-16" -> UTF-16 LE, else Windows-1252.
// The test is case-sensitive on purpose: servers that write "UTF-8" have always been read as ANSI.
std::vector<std::string> DecodeReplyLines(std::string_view body, std::string_view contentType);

// The body up to the end of the line that holds "file contents" (ASCII letter case ignored), the whole body
// when no line does: all the reply check reads of a download chunk, whose file bytes follow that line.
std::string_view ReplyHead(std::string_view body);

}  // namespace pellwick
