// TWinHttpX against servers that never finish: one that does not accept, one that says nothing, one that
// trickles, and one whose reply unpacks without end. Every request must end, and say why.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/zlib_codec.h"
#include "serverlink/exception_text.h"
#include "serverlink/http_client.h"
#include "serverlink/http_reply.h"
#include "serverlink/loopback_http_server.h"
#include "serverlink/stall_watch.h"
#include "support/gzip_of.h"

namespace pellwick {
namespace {

using testing::ExceptionText;
using testing::HttpReply;
using testing::LoopbackHttpServer;
using namespace std::chrono_literals;
using testing::GzipOf;

std::string PostText(TWinHttpX& client, const std::string& url) {
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "get_snapshot");
    return ExceptionText([&] { client.Post(url); });
}

// A listening socket whose one-place queue is taken by a connection nobody accepts: further connection
// attempts are not answered (Linux drops their SYN), as on a host that is overloaded or behind a
// firewall that drops.
class FullListenQueue {
  public:
    FullListenQueue() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen");
        }
        port_ = ntohs(address.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            throw std::runtime_error("cannot fill the queue");
        }
    }
    ~FullListenQueue() {
        ::close(filler_);
        ::close(listener_);
    }
    FullListenQueue(const FullListenQueue&) = delete;
    FullListenQueue& operator=(const FullListenQueue&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/agent.php"; }

  private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

TEST(HttpClientTimeouts, AServerThatDoesNotAcceptEndsWithTheConnectTimeOut) {
    const FullListenQueue queue;
    TWinHttpX client;
    client.ConnectTimeout = 1000;
    EXPECT_EQ(PostText(client, queue.Url()),
              "Connect time-out: the server did not accept the connection within 1 s - URL:" + queue.Url());
    EXPECT_EQ(client.WorkingStatus(), 0);
}

TEST(HttpClientTimeouts, ASilentOrTricklingServerEndsWithTheStallTimeOut) {
    const std::string header =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 1000\r\n\r\n";
    struct Case {
        const char* name;
        LoopbackHttpServer::Reply reply;
        LoopbackHttpServer::Trickle trickle;
        int stallMs;
        std::string limitText;
    } const cases[] = {
        // Accepts the request and says nothing at all.
        {"silent", {"", true}, {}, 1000, "1 s"},
        // A byte every 2 s: never a gap as long as the limit, yet the reply would take half an hour.
        {"trickling", {header + std::string(1000, 'x'), false}, {header.size(), 2000ms}, 3000, "3 s"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server({c.reply}, c.trickle);
        TWinHttpX client;
        client.StallTimeout = c.stallMs;
        EXPECT_EQ(PostText(client, server.Url()),
                  "Stall time-out: less than a byte a second came from or went to the server for " +
                      c.limitText + " - URL:" + server.Url())
            << c.name;
        EXPECT_TRUE(client.ResultSl().empty()) << c.name;
    }
}

TEST(StallWatchTest, LessThanAByteASecondOverTheLimitIsAStall) {
    struct Case {
        const char* name;
        int bytesPerStep;  // moved every half second
        int silentAfter;   // steps after which nothing moves; -1: never
        bool stalls;
    } const cases[] = {
        {"two bytes a second", 1, -1, false},
        {"a burst, then silence", 100000, 1, true},
        {"silent from the start", 0, -1, true},
    };
    for (const Case& c : cases) {
        StallWatch watch(3000ms);
        const StallWatch::Clock::time_point start{};
        std::int64_t moved = 0;
        bool stalled = false;
        int stalledAt = -1;
        for (int step = 0; step <= 20 && !stalled; ++step) {
            if (c.silentAfter < 0 || step < c.silentAfter) {
                moved += c.bytesPerStep;
            }
            stalled = watch.Stalled(start + step * 500ms, moved);
            stalledAt = step;
        }
        EXPECT_EQ(stalled, c.stalls) << c.name;
        if (c.stalls) {
            // The last byte moved at most the limit ago, plus one step of reporting.
            EXPECT_LE(stalledAt, std::max(c.silentAfter, 0) + 7) << c.name;
        }
    }
}

TEST(HttpClientTimeouts, NewClientsTakeTheProgramsTimeOuts) {
    const HttpTimeouts before = DefaultHttpTimeouts();
    EXPECT_EQ(before.connectMs, 30000);
    EXPECT_EQ(before.stallMs, 300000);
    SetDefaultHttpTimeouts({1500, 2000});
    const TWinHttpX client;
    SetDefaultHttpTimeouts(before);
    EXPECT_EQ(client.ConnectTimeout, 1500);
    EXPECT_EQ(client.StallTimeout, 2000);
}

// 1 MiB of zeros after a full flush: deflate blocks that stand on their own, so any number of them in a
// row is a valid stream. Each is about a kilobyte.
std::string IndependentZeroBlocks(std::string& streamStart) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string zeros(1 << 20, '\0');
    std::string out(1 << 16, '\0');
    const auto flush = [&] {
        stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(zeros.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FULL_FLUSH);
        return out.substr(0, out.size() - stream.avail_out);
    };
    streamStart = flush();
    std::string block = flush();
    deflateEnd(&stream);
    return block;
}

TEST(HttpClientReplyLimits, AReplyThatUnpacksWithoutEndIsStoppedWhileItArrives) {
    // 64 MB on the wire that would unpack to about 64 GiB.
    std::string start;
    const std::string block = IndependentZeroBlocks(start);
    std::string body = std::string(kCompressedReplyMarker) + start;
    constexpr std::size_t kBodySize = 64u << 20;
    while (body.size() < kBodySize) {
        body += block;
    }
    LoopbackHttpServer server(
        {{HttpReply(200, "OK", "text/plain; charset=utf-8", body, "Content-Encoding: gzip\r\n"), false}});
    TWinHttpX client;
    client.MaxUnpackedReplyBytes = 1 << 20;
    EXPECT_EQ(PostText(client, server.Url()),
              "The unpacked reply is larger than the limit of 1048576 bytes - URL:" + server.Url());
    // What the kernel's socket buffers took before the client let go; far from all of it.
    EXPECT_LT(server.BytesSent(), kBodySize / 4);
    EXPECT_TRUE(client.ResultMs().empty());
}

// The body as the network hands it over, in pieces of the given size.
InflateResult UnpackInPieces(const std::string& body, std::size_t pieceSize, std::size_t limit) {
    ReplyBodyUnpacker unpacker(limit);
    for (std::size_t at = 0; at < body.size(); at += pieceSize) {
        static_cast<void>(unpacker.Add(std::string_view(body).substr(at, pieceSize)));
    }
    return unpacker.Finish();
}

TEST(ReplyBodyUnpackerTest, PiecesOfAnySizeGiveTheWholeBody) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "|/s/folder" + std::to_string(i) + "/\r\n";
    }
    const std::string marker(kCompressedReplyMarker);
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> unpacked;
    } const cases[] = {
        {"plain", text, text},
        {"marker and zlib", marker + DeflateZlibFastest(text), text},
        // Starts with the same 8 bytes; read as gzip from the first byte.
        {"whole gzip stream", GzipOf(text), text},
        {"shorter than the marker", "[scr", "[scr"},
        {"marker alone", marker, std::nullopt},
        {"marked, then neither", marker + "not a stream at all", std::nullopt},
        {"zlib cut short", marker + DeflateZlibFastest(text).substr(0, 100), std::nullopt},
    };
    for (const Case& c : cases) {
        for (const std::size_t pieceSize :
             {std::size_t{1}, std::size_t{7}, std::size_t{4096}, c.body.size()}) {
            const InflateResult result = UnpackInPieces(c.body, std::max<std::size_t>(pieceSize, 1), 1 << 20);
            EXPECT_EQ(result.data, c.unpacked) << c.name << ", pieces of " << pieceSize;
            EXPECT_FALSE(result.overLimit) << c.name;
        }
    }
}

TEST(ReplyBodyUnpackerTest, StopsAtTheLimitWhileTheBodyArrives) {
    const std::string body =
        std::string(kCompressedReplyMarker) + DeflateZlibFastest(std::string(64 << 20, 'a'));
    ReplyBodyUnpacker unpacker(1 << 20);
    std::size_t fed = 0;
    ReplyBodyUnpacker::State state = ReplyBodyUnpacker::State::Reading;
    while (state == ReplyBodyUnpacker::State::Reading && fed < body.size()) {
        state = unpacker.Add(std::string_view(body).substr(fed, 1024));
        fed += 1024;
    }
    EXPECT_EQ(state, ReplyBodyUnpacker::State::OverLimit);
    EXPECT_LT(fed, body.size() / 16) << "stopped early, not at the end";
    EXPECT_TRUE(unpacker.Finish().overLimit);
}

TEST(HttpClientReplyLimits, TheLimitsSuitTheSnapshotOfTenMillionFiles) {
    // A file line as the agent writes it: name, size and two times, about 62 bytes.
    const std::string line = "images/photo_0001.jpg|245760|2024-01-02 03:04:05|2024-01-02 03:04:05|0\r\n";
    constexpr std::int64_t kFiles = 10'000'000;
    EXPECT_GT(kDefaultMaxUnpackedReplyBytes, kFiles * static_cast<std::int64_t>(line.size()));
    EXPECT_GE(kDefaultMaxReplyBytes, kDefaultMaxUnpackedReplyBytes) << "an unpacked reply arrives as it is";
}

}  // namespace
}  // namespace pellwick
