// TWinHttpX against a loopback server: the bytes on the wire, reply decoding, errors, keep-alive and
// stopping.
#include "serverlink/http_client.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "common/zlib_codec.h"
#include "serverlink/exception_text.h"
#include "serverlink/form_body.h"
#include "serverlink/http_reply.h"
#include "serverlink/loopback_http_server.h"
#include "serverlink/loopback_tls_server.h"
#include "serverlink/request_body.h"

namespace pellwick {
namespace {

using testing::ExceptionText;
using testing::HttpReply;
using testing::LoopbackHttpServer;
using testing::LoopbackTlsServer;
using namespace std::chrono_literals;

// A delimiter line in a multipart body is the boundary from the Content-Type header with two more
// hyphens in front, so this text and the header value expected below must change together.
const std::string kBoundaryLine = "-------------------------------7cf87224d2020a\r\n";
// Two hyphens behind the boundary as well mark the end of the body.
const std::string kFinalBoundary = "-------------------------------7cf87224d2020a--\r\n";

// Builds the bytes expected for one text field. The value is closed with CRLF, so parts can be
// joined by plain concatenation in the expected order and finished with kFinalBoundary.
std::string TextPart(std::string_view name, std::string_view value) {
    return kBoundaryLine + "Content-Disposition: form-data; name=\"" + std::string(name) + "\"\r\n\r\n" +
           std::string(value) + "\r\n";
}

// Differs from TextPart by the filename attribute and the transfer encoding line. The bytes are
// copied by length, so NULs and line breaks inside them survive.
std::string FilePart(std::string_view name, std::string_view fileName, std::string_view bytes) {
    return kBoundaryLine + "Content-Disposition: form-data; name=\"" + std::string(name) + "\"; filename=\"" +
           std::string(fileName) + "\"\r\nContent-Transfer-Encoding: binary\r\n\r\n" + std::string(bytes) +
           "\r\n";
}

// A recorded request split up for the checks. Header lines keep their order on the wire and have
// no CRLF; the body is everything behind the blank line.
struct WireRequest {
    std::string requestLine;
    std::vector<std::string> headers;
    std::string body;

    // The match is case-sensitive and needs a colon right behind the name, so "Accept" does not
    // find "Accept-Encoding". The value is taken from behind the colon and one blank: for "Host:
    // x" the name has 4 characters and substr(6) gives "x". A missing field yields a marker that
    // can't be mistaken for an empty value.
    std::string Header(std::string_view name) const {
        for (const std::string& line : headers) {
            if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 &&
                line[name.size()] == ':') {
                return line.substr(name.size() + 2);
            }
        }
        return "<absent>";
    }
    // Index of the first line with this field, or -1 when there is none. The result is signed so
    // that -1 compares as smaller than each real index.
    std::ptrdiff_t Position(std::string_view name) const {
        for (std::size_t i = 0; i < headers.size(); ++i) {
            if (headers[i].starts_with(std::string(name) + ":")) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    }
};

// Needs a request that contains the blank line, which holds for what LoopbackHttpServer records,
// since it stores a request just when it is complete.
WireRequest ParseRequest(const std::string& raw) {
    WireRequest request;
    const std::size_t headerEnd = raw.find("\r\n\r\n");
    request.body = raw.substr(headerEnd + 4);
    std::size_t start = 0;
    while (start < headerEnd) {
        std::size_t end = raw.find("\r\n", start);
        end = std::min(end, headerEnd);
        if (request.requestLine.empty()) {
            request.requestLine = raw.substr(start, end - start);
        } else {
            request.headers.push_back(raw.substr(start, end - start));
        }
        // The last header line ends at headerEnd, so start becomes headerEnd + 2 and the loop
        // stops before the blank line.
        start = end + 2;
    }
    return request;
}

// A 200 reply without a charset, which the client is expected to decode as ANSI; see the
// NoCharsetIsAnsi case.
std::string AgentReply(std::string_view body) {
    return HttpReply(200, "OK", "text/plain", body);
}

// Packs data into one complete gzip stream. Window bits of 31 are 15 for the largest window plus
// 16, which makes zlib write a gzip wrapper instead of its own.
std::string GzipOf(std::string_view data) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // A single deflate call with Z_FINISH reaches Z_STREAM_END just when the output buffer is
    // large enough, hence the bound plus some room; the surplus is cut off by total_out below.
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(HttpClientWire, MultipartPostCarriesFieldsInOrderWithFilesLastAndTheFixedHeaders) {
    LoopbackHttpServer server({{AgentReply("[script version]\r\n1.0.0.26\r\n")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    // The file is added first but must be sent last. Its length is given explicitly because the
    // literal starts with a NUL, and the CRLF inside checks that the content isn't treated as
    // text.
    client.AddMultipartVarBin("upload", "C:/site/a.bin", std::string("\x00\x01\xFF\r\n", 5));
    client.AddMultipartVar("mode", "get_snapshot");
    client.AddMultipartVar("path", "/var/www/Grüße/");
    client.Post(server.Url());

    ASSERT_EQ(server.Requests().size(), 1u);
    const WireRequest request = ParseRequest(server.Requests()[0]);
    EXPECT_EQ(request.requestLine, "POST /agent.php HTTP/1.1");
    EXPECT_EQ(request.body, TextPart("mode", "get_snapshot") + TextPart("path", "/var/www/Grüße/") +
                                FilePart("upload", "C:/site/a.bin", std::string("\x00\x01\xFF\r\n", 5)) +
                                kFinalBoundary);
    EXPECT_EQ(request.Header("Accept"), "text/html, */*");
    EXPECT_EQ(request.Header("User-Agent"), kClientUserAgent);
    EXPECT_EQ(request.Header("Content-Type"),
              "multipart/form-data; boundary=-----------------------------7cf87224d2020a");
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.body.size()));
    EXPECT_EQ(request.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    // The loopback server sends no interim "100 Continue", so a client that announced Expect would
    // sit waiting for one before sending its body.
    EXPECT_EQ(request.Header("Expect"), "<absent>");
    // Position gives -1 for a missing field, which would satisfy these comparisons on the left
    // side; the Header checks above prove that the fields are there.
    EXPECT_LT(request.Position("Accept"), request.Position("Content-Type"));
    EXPECT_LT(request.Position("Content-Type"), request.Position("User-Agent"));
    // The CRLF at the end of the reply must not produce a third, empty line.
    EXPECT_EQ(client.ResultSl(), (std::vector<std::string>{"[script version]", "1.0.0.26"}));
    EXPECT_EQ(client.errorCode(), 0);
}

TEST(HttpClientWire, ReplacedFieldKeepsItsPlaceAndTheConnectionIsReused) {
    LoopbackHttpServer server({{AgentReply("one")}, {AgentReply("two")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "get_listing");
    client.AddMultipartVar("path", "/a/");
    client.AddMultipartVar("username", "u");
    client.Post(server.Url());
    EXPECT_EQ(client.ResponseText(), "one");

    // Fields stay in the client after a Post. Adding an existing name replaces the value where it
    // stands, between mode and username, while a new name goes to the end.
    client.AddMultipartVar("path", "/b/");
    client.AddMultipartVar("extra", "x");
    // Execute repeats the request with the URL and method of the preceding Post, but with the
    // fields as they are now.
    client.Execute();
    EXPECT_EQ(client.ResponseText(), "two");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(ParseRequest(requests[1]).body, TextPart("mode", "get_listing") + TextPart("path", "/b/") +
                                                  TextPart("username", "u") + TextPart("extra", "x") +
                                                  kFinalBoundary);
    EXPECT_EQ(server.Accepts(), 1) << "the second request should reuse the kept-alive connection";
}

TEST(HttpClientWire, WithoutKeepConnectionEveryRequestClosesItsConnection) {
    LoopbackHttpServer server({{AgentReply("one")}, {AgentReply("two")}});
    TWinHttpX client;
    // The options hold the keep-connection setting by default, so emptying them makes each request
    // ask for "Connection: close".
    client.InternetOptions.clear();
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    client.Post(server.Url());
    client.Post(server.Url());
    EXPECT_EQ(client.ResponseText(), "two");
    EXPECT_EQ(server.Accepts(), 2);
    EXPECT_EQ(ParseRequest(server.Requests().at(1)).Header("Connection"), "close");
}

TEST(HttpClientWire, NewHostOrPortOpensANewConnection) {
    LoopbackHttpServer first({{AgentReply("a")}});
    LoopbackHttpServer second({{AgentReply("b")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    client.Post(first.Url());
    client.Post(second.Url());
    // The first server has one reply, which it repeats for this second request. The client keeps a
    // connection to the latest host and port alone, so coming back here costs a new one: two
    // accepts for two requests.
    client.Post(first.Url());
    EXPECT_EQ(first.Requests().size(), 2u);
    EXPECT_EQ(first.Accepts(), 2);
    EXPECT_EQ(second.Accepts(), 1);
}

// Without SetMultipartPost the fields go out as a URL-encoded form.
TEST(HttpClientWire, UrlEncodedFormPercentEncodesValues) {
    LoopbackHttpServer server({{AgentReply("ok")}});
    TWinHttpX client;
    client.AddMultipartVar("a", "x y");
    client.AddMultipartVar("b", "ä&=~-._/");
    client.Post(server.Url("/form"));
    ASSERT_EQ(server.Requests().size(), 1u);
    const WireRequest request = ParseRequest(server.Requests()[0]);
    EXPECT_EQ(request.requestLine, "POST /form HTTP/1.1");
    // A blank becomes %20 and not a plus sign, the two UTF-8 bytes of the umlaut are escaped one
    // by one, and of the punctuation just ~ - . and _ stay as they are.
    EXPECT_EQ(request.body, "a=x%20y&b=%C3%A4%26%3D~-._%2F");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
}

// A form without fields still posts one byte. In multipart mode the same situation raises instead,
// as SetUpFailuresRaiseTheirTexts shows.
TEST(HttpClientWire, EmptyPostBodyGoesOutAsOneBlank) {
    LoopbackHttpServer server({{AgentReply("ok")}});
    TWinHttpX client;
    client.Post(server.Url());
    ASSERT_EQ(server.Requests().size(), 1u);
    const WireRequest request = ParseRequest(server.Requests()[0]);
    EXPECT_EQ(request.body, " ");
    EXPECT_EQ(request.Header("Content-Length"), "1");
}

TEST(HttpClientWire, UrlWithoutSchemeGoesOverHttp) {
    LoopbackHttpServer server({{AgentReply("ok")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    const std::string bare = "127.0.0.1:" + std::to_string(server.Port()) + "/agent.php";
    client.Post(bare);
    EXPECT_EQ(client.URL(), "http://" + bare);
    EXPECT_EQ(client.ResponseText(), "ok");
    EXPECT_EQ(server.Requests().size(), 1u);
}

// bodySize counts the complete multipart body with its framing, not the field value. The events
// are pairs of bytes sent so far and total bytes, in the order expected.
struct PieceCase {
    const char* name;
    std::size_t bodySize;
    std::vector<std::pair<std::int64_t, std::int64_t>> events;
};

// Found by the test framework through the namespace of PieceCase; it prints the row's name instead
// of the raw bytes of the object.
void PrintTo(const PieceCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpClientPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(HttpClientPieces, LargeBodiesGoOutInPiecesWithOneProgressEventEach) {
    const PieceCase& c = GetParam();
    // Composing the body with an empty value measures the framing alone, so a value of bodySize -
    // overhead characters makes the body exactly bodySize long. The assertion keeps that unsigned
    // subtraction from wrapping around.
    const std::size_t overhead = ComposeMultipartBody({{"contents", ""}}, {}).size();
    ASSERT_GT(c.bodySize, overhead);
    std::string value(c.bodySize - overhead, 'x');
    // Marks a byte every 997 positions with a changing letter: 'a' at 0, 'j' at 997, 's' at 1994.
    // In a value of nothing but 'x', pieces that were swapped or sent twice could go unnoticed.
    for (std::size_t i = 0; i < value.size(); i += 997) {
        value[i] = static_cast<char>('a' + i % 26);
    }

    LoopbackHttpServer server({{AgentReply("stored")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("contents", value);
    std::vector<std::pair<std::int64_t, std::int64_t>> events;
    client.OnUploadProgress = [&](TWinHttpX& sender, std::int64_t sent, std::int64_t total) {
        EXPECT_EQ(&sender, &client);
        events.emplace_back(sent, total);
    };
    client.Post(server.Url());

    EXPECT_EQ(events, c.events) << c.name;
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(ParseRequest(server.Requests()[0]).body, TextPart("contents", value) + kFinalBoundary);
    EXPECT_EQ(client.ResponseText(), "stored");
}

// The default buffer is 32768 bytes. A body that just fits goes out whole and reports nothing; one
// byte more makes two pieces, the second of a single byte. For 100000 bytes there are three full
// pieces up to 98304 and a last one of 1696.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HttpClientPieces,
    ::testing::Values(PieceCase{"ExactlyOneBuffer", 32768, {}},
                      PieceCase{"OneByteOver", 32769, {{32768, 32769}, {32769, 32769}}},
                      PieceCase{"SeveralPieces",
                                100000,
                                {{32768, 100000}, {65536, 100000}, {98304, 100000}, {100000, 100000}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HttpClientPieces, APreparedBodyIsSentAsItIsMadeWithItsProgress) {
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 131 % 251);
    }
    const std::vector<TVariable> fields = {{"mode", "file_upload"}, {"contents", ""}, {"last", "1"}};
    const std::string lines = EncodeBase64Lines(bytes);
    const Base64FieldBody body(fields, "contents", lines);
    LoopbackHttpServer server({{AgentReply("stored")}, {AgentReply("small")}});
    TWinHttpX client;
    std::vector<std::int64_t> positions;
    client.OnUploadProgress = [&](TWinHttpX&, std::int64_t sent, std::int64_t) { positions.push_back(sent); };
    client.PostMultipartBody(server.Url(), body);
    EXPECT_EQ(client.ResponseText(), "stored");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(ParseRequest(server.Requests()[0]).body ==
                TextPart("mode", "file_upload") + TextPart("contents", EncodeBase64Lines(bytes)) +
                    TextPart("last", "1") + kFinalBoundary);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), body.Size());
    EXPECT_EQ(positions.front(), 32768);

    // A body of one piece is sent whole, without progress events, as a composed one is.
    const std::string smallLines = EncodeBase64Lines("abc");
    const Base64FieldBody small({{"contents", ""}}, "contents", smallLines);
    positions.clear();
    client.PostMultipartBody(server.Url(), small);
    EXPECT_EQ(client.ResponseText(), "small");
    EXPECT_EQ(ParseRequest(server.Requests().at(1)).body, TextPart("contents", "YWJj") + kFinalBoundary);
    EXPECT_TRUE(positions.empty());
}

TEST(HttpClientPiecesSize, PieceSizeFollowsUploadBufferSize) {
    const std::size_t overhead = ComposeMultipartBody({{"c", ""}}, {}).size();
    LoopbackHttpServer server({{AgentReply("ok")}});
    TWinHttpX client;
    client.SetUploadBufferSize(10000);
    // A negative size is ignored and leaves 10000 in force. Zero is different: it is accepted and
    // makes the next request raise, as SetUpFailuresRaiseTheirTexts expects.
    client.SetUploadBufferSize(-5);
    EXPECT_EQ(client.UploadBufferSize(), 10000);
    client.SetMultipartPost(true);
    // Taking the framing off makes the whole body 25000 bytes, which gives pieces of 10000, 10000
    // and 5000.
    client.AddMultipartVar("c", std::string(25000 - overhead, 'q'));
    std::vector<std::int64_t> positions;
    client.OnUploadProgress = [&](TWinHttpX&, std::int64_t sent, std::int64_t) { positions.push_back(sent); };
    client.Post(server.Url());
    EXPECT_EQ(positions, (std::vector<std::int64_t>{10000, 20000, 25000}));
    EXPECT_EQ(ParseRequest(server.Requests().at(0)).body.size(), 25000u);
}

TEST(HttpClientReply, DownloadProgressCountsUpToTheContentLength) {
    const std::string body(300000, 'r');
    LoopbackHttpServer server({{AgentReply(body)}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "file_download");
    std::vector<std::pair<std::int64_t, std::int64_t>> events;
    client.OnDownloadProgress = [&](TWinHttpX&, std::int64_t read, std::int64_t total) {
        events.emplace_back(read, total);
    };
    client.Post(server.Url());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), std::make_pair(std::int64_t{300000}, std::int64_t{300000}));
    // How many events arrive depends on how the network splits the reply, so the test asks just
    // for strictly growing counts and a last event equal to the Content-Length.
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_GT(events[i].first, events[i - 1].first);
    }
    EXPECT_EQ(client.ResultMs(), body);
}

// One complete reply with the two views the client gives of it. The lines are decoded to UTF-8 and
// split; the bytes are unpacked but keep the charset they were sent in.
struct ReplyCase {
    const char* name;
    std::string reply;
    std::vector<std::string> lines;
    std::string bytes;  // ResultMs
};

std::vector<ReplyCase> ReplyCases() {
    const std::string text = "[script version]\r\n1.0.0.26\r\n[file details]\r\n/a.txt|3|2024-01-02 03:04:05";
    // The length is explicit because of the NULs. zlib starts a gzip stream with these same eight
    // bytes when no file time or name is set, so the marker alone doesn't tell whether a bare zlib
    // stream follows or the whole reply is gzip. MarkerAndZlib and WholeGzipStream cover both.
    const std::string marker("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8);
    const std::vector<std::string> lines{"[script version]", "1.0.0.26", "[file details]",
                                         "/a.txt|3|2024-01-02 03:04:05"};
    // ANSI here is Windows-1252: byte 80 becomes the euro sign, E2 82 AC in UTF-8, and 8B becomes
    // E2 80 B9. The charset name is matched in lower case, so with "UTF-8" the bytes C3 B6 are
    // read as two characters. UTF-16 is little-endian, and a lone CR ends a line. Some literals
    // are split before "e" because it would otherwise be read as another hex digit.
    return {
        {"Plain", AgentReply(text), lines, text},
        {"MarkerAndZlib",
         HttpReply(200, "OK", "text/plain", marker + DeflateZlibFastest(text), "Content-Encoding: gzip\r\n"),
         lines, text},
        {"WholeGzipStream", HttpReply(200, "OK", "text/plain", GzipOf(text)), lines, text},
        {"ShorterThanMarker", AgentReply("\x1F\x8B\x08"), {"\x1F\xE2\x80\xB9\x08"}, "\x1F\x8B\x08"},
        {"Utf8Charset",
         HttpReply(200, "OK", "text/plain; charset=utf-8",
                   "Gr\xC3\xB6\xC3\x9F"
                   "e\nx"),
         {"Gr\xC3\xB6\xC3\x9F"
          "e",
          "x"},
         "Gr\xC3\xB6\xC3\x9F"
         "e\nx"},
        {"UpperCaseUtf8IsReadAsAnsi",
         HttpReply(200, "OK", "text/plain; charset=UTF-8", "\xC3\xB6"),
         {"\xC3\x83\xC2\xB6"},
         "\xC3\xB6"},
        {"Utf16Charset",
         HttpReply(200, "OK", "text/plain; charset=utf-16", std::string("a\0\xE4\0\r\0b\0", 8)),
         {"a\xC3\xA4", "b"},
         std::string("a\0\xE4\0\r\0b\0", 8)},
        {"NoCharsetIsAnsi", AgentReply("\xE4\x80\rz"), {"\xC3\xA4\xE2\x82\xAC", "z"}, "\xE4\x80\rz"},
    };
}

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpClientReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(HttpClientReplies, BodyIsUnpackedAndDecoded) {
    const ReplyCase& c = GetParam();
    LoopbackHttpServer server({{c.reply}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "get_file_stat");
    client.Post(server.Url());
    EXPECT_EQ(client.ResultSl(), c.lines) << c.name;
    EXPECT_EQ(client.ResultMs(), c.bytes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Bodies, HttpClientReplies, ::testing::ValuesIn(ReplyCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(HttpClientReply, MarkedReplyThatIsNeitherZlibNorGzipRaises) {
    // Eight marker bytes and seven of garbage. Neither way of unpacking works, and the client must
    // raise rather than hand over the packed bytes as text.
    LoopbackHttpServer server({{AgentReply(std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00garbage", 15))}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    EXPECT_EQ(ExceptionText([&] { client.Post(server.Url()); }),
              "Invalid compressed reply - URL:" + server.Url());
}

TEST(HttpClientReply, ErrorPageSetsErrorCodeAndStillDeliversItsText) {
    LoopbackHttpServer server(
        {{HttpReply(404, "Not Found", "text/html", "<html><title>404 Not Found</title></html>")},
         {AgentReply("fine")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    // An HTTP error status doesn't throw. The caller has to look at errorCode(), and the page text
    // remains available for messages.
    client.Post(server.Url("/missing.php"));
    EXPECT_EQ(client.errorCode(), 404);
    EXPECT_EQ(client.errorMessage(), "Not Found");
    EXPECT_EQ(client.ResultSl(), std::vector<std::string>{"<html><title>404 Not Found</title></html>"});
    EXPECT_EQ(client.aResponseContentHeader().ContentType(), "text/html");

    // A later success has to clear both the code and the message of the failed request.
    client.Post(server.Url());
    EXPECT_EQ(client.errorCode(), 0);
    EXPECT_EQ(client.errorMessage(), "");
    EXPECT_EQ(client.ResponseText(), "fine");
}

TEST(HttpClientReply, RepliesAboveTheLimitsRaiseAndStopReading) {
    const std::string flood(std::size_t{3} * 1048576, 'x');
    const std::string bomb =
        std::string(kCompressedReplyMarker) + DeflateZlibFastest(std::string(std::size_t{5} * 1048576, 'a'));
    LoopbackHttpServer server({{AgentReply(flood)}, {AgentReply(bomb)}, {AgentReply("[script version]")}});
    TWinHttpX client;
    client.MaxReplyBytes = 1048576;
    client.MaxUnpackedReplyBytes = 1048576;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    EXPECT_EQ(ExceptionText([&] { client.Post(server.Url()); }),
              "The reply is larger than the limit of 1048576 bytes - URL:" + server.Url());
    EXPECT_LE(client.ResultMs().size(), 1048576u);
    EXPECT_EQ(ExceptionText([&] { client.Post(server.Url()); }),
              "The unpacked reply is larger than the limit of 1048576 bytes - URL:" + server.Url());
    client.Post(server.Url());
    EXPECT_EQ(client.ResponseText(), "[script version]");
}

TEST(HttpClientReply, AgentRequestsRaiseOnRedirectsInsteadOfFollowingThem) {
    LoopbackHttpServer server({{HttpReply(301, "Moved Permanently", "text/html", "<title>Moved</title>",
                                          "Location: http://plain.example.test/agent.php\r\n")},
                               {HttpReply(302, "Found", "text/html", "", "Location: /moved/agent.php\r\n")},
                               {AgentReply("[script version]")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("password", "secret");
    EXPECT_EQ(ExceptionText([&] { client.Post(server.Url()); }),
              "the server redirects to http://plain.example.test/agent.php - URL:" + server.Url());
    // A relative Location is resolved against the request's URL before it is reported, whereas the
    // absolute one above appears unchanged.
    EXPECT_EQ(ExceptionText([&] { client.Post(server.Url()); }),
              "the server redirects to " + server.Url("/moved/agent.php") + " - URL:" + server.Url());
    // The second redirect points back to this server, so following it would fetch the third reply
    // and raise the count to 3.
    EXPECT_EQ(server.Requests().size(), 2u) << "a redirect was followed";
}

int UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        throw std::runtime_error("no free loopback port");
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(HttpClientErrors, UnreachablePortRaisesTheTransportTextWithTheUrl) {
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    const std::string url = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/agent.php";
    const std::string text = ExceptionText([&] { client.Post(url); });
    const std::string suffix = " - URL:" + url;
    // The wording in front of the URL comes from the transport layer and isn't fixed here; it just
    // has to be there.
    ASSERT_GT(text.size(), suffix.size()) << text;
    EXPECT_TRUE(text.ends_with(suffix)) << text;
    // After a failed request the client must be idle and disconnected again, not stuck in a
    // working state.
    EXPECT_EQ(client.WorkingStatus(), 0);
    EXPECT_FALSE(client.Connected());
}

// The steps build on each other: each one removes the reason for the failure before it, so their
// order matters. The requests are expected to raise before they need a server.
TEST(HttpClientErrors, SetUpFailuresRaiseTheirTexts) {
    TWinHttpX client;
    EXPECT_EQ(ExceptionText([&] { client.SetURL("ftp://example.com/agent.php"); }),
              "Invalid url 'ftp://example.com/agent.php' - only supports 'http' and 'https' schemes");
    // The rejected address above was not stored, so there is still no URL.
    EXPECT_EQ(ExceptionText([&] { client.Execute(); }), "Empty URL");
    EXPECT_EQ(ExceptionText([&] { client.AddMultipartVarBin("f", "a.txt", "x"); }),
              "TWinHttpX not in multipart mode");
    client.SetMultipartPost(true);
    EXPECT_EQ(ExceptionText([&] { client.Post("http://127.0.0.1:1/agent.php"); }),
              "multipart error: no variables to post");
    client.AddMultipartVar("mode", "x");
    EXPECT_EQ(ExceptionText([&] { client.Get("http://127.0.0.1:1/agent.php"); }),
              "RequestMethod must be POST in MultipartPost");
    client.SetUploadBufferSize(0);
    EXPECT_EQ(ExceptionText([&] { client.Post("http://127.0.0.1:1/agent.php"); }),
              "Invalid HTTP Request: Length is 0");
}

TEST(HttpClientStop, StopRequestFromAnotherThreadEndsAStalledRequest) {
    // The second member marks the reply as stalled: the server records the request at once but
    // holds the answer back.
    LoopbackHttpServer server({{AgentReply("too late"), true}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "get_snapshot");
    std::thread stopper([&] {
        // The server holds the request for several seconds; stop it as soon as it has arrived.
        if (server.WaitForRequests(1, 10s)) {
            client.StopRequest(true);
            EXPECT_EQ(client.WorkingStatus(), 0) << "StopRequest(true) returns once the request has ended";
        }
    });
    bool stopped = false;
    std::string text;
    try {
        client.Post(server.Url());
    } catch (const EWinHttpClientException& e) {
        // Stopped() lets callers tell a cancellation from a transport failure; both arrive as the
        // same exception type.
        stopped = e.Stopped();
        text = e.what();
    }
    // The thread uses the client and server of this scope, and destroying a thread that wasn't
    // joined would end the program.
    stopper.join();
    EXPECT_TRUE(stopped) << "the request ended without being stopped: " << client.ResponseText();
    EXPECT_EQ(text, "The operation has been canceled - URL:" + server.Url());
    EXPECT_TRUE(client.ResultSl().empty());
}

TEST(HttpClientStop, NextRequestAfterAStopRunsNormally) {
    LoopbackHttpServer server({{AgentReply("late"), true}, {AgentReply("next")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    std::thread stopper([&] {
        if (server.WaitForRequests(1, 10s)) {
            // With false the call doesn't wait for the request to end. The join below makes sure
            // that it has at least returned before the next Post starts, so it can't hit that one.
            client.StopRequest(false);
        }
    });
    EXPECT_THROW(client.Post(server.Url()), EWinHttpClientException);
    stopper.join();
    client.Post(server.Url());
    EXPECT_EQ(client.ResponseText(), "next");
}

// Write callback for libcurl. The data isn't NUL-terminated, and returning anything but the number
// of bytes received would make libcurl abort the transfer.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

TEST(HttpClientTls, ServerWithAnUntrustedCertificateIsRefused) {
    LoopbackTlsServer server(HttpReply(200, "OK", "text/plain", "secret"));
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/agent.php";

    // Control: a client that skips the certificate check does get through, so the server works.
    std::string controlBody;
    CURL* control = curl_easy_init();
    ASSERT_NE(control, nullptr);
    curl_easy_setopt(control, CURLOPT_URL, url.c_str());
    // An empty proxy string overrides proxy settings from the environment, which could otherwise
    // send the loopback request elsewhere.
    curl_easy_setopt(control, CURLOPT_PROXY, "");
    curl_easy_setopt(control, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(control, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(control, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl_easy_setopt(control, CURLOPT_WRITEDATA, &controlBody);
    EXPECT_EQ(curl_easy_perform(control), CURLE_OK);
    curl_easy_cleanup(control);
    EXPECT_EQ(controlBody, "secret");

    // This client keeps its default certificate checks, unlike the control connection. It must
    // fail during the handshake, before the fields are sent or a reply is read.
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartVar("mode", "x");
    const std::string text = ExceptionText([&] { client.Post(url); });
    EXPECT_NE(text.find("certificate"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(" - URL:" + url)) << text;
    EXPECT_TRUE(client.ResultSl().empty());
    EXPECT_EQ(server.Handshakes(), 1) << "only the control connection completes its handshake";
}

TEST(HttpClientFields, FileFieldsTakeTheLastPathComponentAndBase64FieldsBreakLines) {
    LoopbackHttpServer server({{AgentReply("ok")}});
    TWinHttpX client;
    client.SetMultipartPost(true);
    client.AddMultipartFormFile("file", "/tmp/dir/name.txt", "abc");
    client.AddMultipartVarA("raw", "xyz");
    client.AddMultipartVar_B64("b64", std::string(48, '\xFF'));
    client.Post(server.Url());
    // The Base64 field was added last but is a text field, so it precedes both files. 48 bytes
    // encode to exactly 64 characters, and a full line gets its CR even when nothing follows.
    // AddMultipartVarA sends a file part with an empty name.
    EXPECT_EQ(ParseRequest(server.Requests().at(0)).body, TextPart("b64", std::string(64, '/') + "\r") +
                                                              FilePart("file", "name.txt", "abc") +
                                                              FilePart("raw", "", "xyz") + kFinalBoundary);
}

TEST(FormBody, Base64MatchesTheStandardAlphabetWithPadding) {
    EXPECT_EQ(EncodeBase64Lines(""), "");
    EXPECT_EQ(EncodeBase64Lines("f"), "Zg==");
    EXPECT_EQ(EncodeBase64Lines("fo"), "Zm8=");
    EXPECT_EQ(EncodeBase64Lines("foobar"), "Zm9vYmFy");
    // FB EF FE splits into the six-bit groups 62, 62, 63 and 62, which covers the two
    // non-alphanumeric characters of the alphabet.
    EXPECT_EQ(EncodeBase64Lines(std::string("\xFB\xEF\xFE", 3)), "++/+");
    // 48 bytes fill the first line and the 49th starts a second, "YQ==". The short line gets no
    // CR, so the total is 64 + 1 + 4.
    const std::string sixtyFive = EncodeBase64Lines(std::string(49, 'a'));
    EXPECT_EQ(sixtyFive.size(), 64u + 1u + 4u);
    EXPECT_EQ(sixtyFive[64], '\r');
    EXPECT_EQ(sixtyFive.substr(65), "YQ==");
}

}  // namespace
}  // namespace pellwick
