// AgentClient against a loopback server: the same bytes as the transport sends, nothing carried from one
// request to the next, failures and a cancel from another thread as texts.
#include "serverlink/agent_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "serverlink/agent_request.h"
#include "serverlink/form_body.h"
#include "serverlink/http_client.h"
#include "serverlink/loopback_http_server.h"
#include "serverlink/request_body.h"

namespace pellwick {
namespace {

using testing::HttpReply;
using testing::LoopbackHttpServer;
using namespace std::chrono_literals;

// Drives AgentClient over real loopback connections against a server that plays scripted replies
// and records the raw requests it receives. A request builder makes the fields, the client posts
// them, and a test then checks the returned Result on one side and the recorded bytes on the
// other. The tests that post make their own server and client, so no connection or recorded
// request passes from one to another. The cancel tests lend the client an atomic flag by address,
// so the flag is declared before the client and outlives it.
const AgentLogin kLogin{"user", "secret"};

std::string AgentText(std::string_view body) {
    return HttpReply(200, "OK", "text/plain", body);
}

// The raw request must contain the blank line that ends its header; the 4 skips that line's own
// "\r\n\r\n".
std::string BodyOf(const std::string& rawRequest) {
    return rawRequest.substr(rawRequest.find("\r\n\r\n") + 4);
}

TEST(AgentClientWire, APostGoesOutByteForByteAsTheTransportSendsTheSameFields) {
    LoopbackHttpServer server({{AgentText("ok")}});
    // The path has letters outside ASCII and the offset a fraction, so a difference in encoding or
    // number format would show in the bytes.
    const AgentRequest request = SnapshotRequest("/var/www/Grüße", 2.5, kLogin);
    TWinHttpX transport;
    AddRequestFields(transport, request);
    transport.Post(server.Url());
    AgentClient client;
    const Result<AgentReply> reply = client.Post(server.Url(), request);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->Text(), "ok");

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Index 0 is the transport's request, as it posted first. Header and body are compared
    // together, so the multipart boundary has to match too.
    EXPECT_EQ(requests[1], requests[0]);
}

TEST(AgentClientWire, ASecondRequestCarriesOnlyItsOwnFieldsOverTheKeptConnection) {
    LoopbackHttpServer server({{AgentText("one")}, {AgentText("two")}});
    AgentClient client;
    // This request has the fields path and filenames, which a delete request lacks; if the client
    // kept them, the second body would be longer than expected.
    ASSERT_TRUE(client.Post(server.Url(), FileHashesRequest("/r/", {"a.txt"}, kLogin)));
    const AgentRequest second = DeleteRequest("/r/a.txt", kLogin);
    const Result<AgentReply> reply = client.Post(server.Url(), second);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->Text(), "two");

    std::vector<TVariable> fields;
    for (const FormField& field : second) {
        fields.push_back({field.name, field.value});
    }
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(BodyOf(requests[1]), ComposeMultipartBody(fields, {}));
    EXPECT_EQ(server.Accepts(), 1) << "the second request should reuse the kept-alive connection";
}

TEST(AgentClientWire, APreparedBodyGoesOutWithTheProgressOfItsPieces) {
    const std::string bytes(100000, 'z');
    const std::string lines = EncodeBase64Lines(bytes);
    // The empty contents field marks the place where the encoded lines go. 100000 bytes make at
    // least 133336 base64 characters.
    const Base64FieldBody body({{"mode", "file_upload"}, {"contents", ""}}, "contents", lines);
    LoopbackHttpServer server({{AgentText("stored")}});
    std::vector<std::int64_t> sent;
    // The callback holds references to body and sent, which are declared before the client and so
    // outlive it.
    AgentClient client(AgentClientSettings{.onUploadProgress = [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, body.Size());
        sent.push_back(done);
    }});
    const Result<AgentReply> reply = client.PostBody(server.Url(), body);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->Text(), "stored");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), body.Size());
    std::string whole(static_cast<std::size_t>(body.Size()), '\0');
    body.CopyTo(0, whole.data(), whole.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both bodies, well over 100000
    // characters each, on a mismatch.
    EXPECT_TRUE(BodyOf(server.Requests().at(0)) == whole);
}

TEST(AgentClientReply, AStatusAboveTheSuccessesIsAReplyWithItsHeader) {
    LoopbackHttpServer server(
        {{HttpReply(503, "Service Unavailable", "text/plain", "busy", "Retry-After: 7\r\n")}});
    AgentClient client;
    const Result<AgentReply> reply = client.Post(server.Url(), VersionRequest(kLogin));
    // A 503 is a value and not an error: once a reply has arrived, judging its status is left to
    // the caller.
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->Status(), 503);
    EXPECT_EQ(reply->StatusText(), "Service Unavailable");
    EXPECT_EQ(reply->Header().Value("Retry-After"), "7");
    EXPECT_EQ(reply->Bytes(), "busy");
    EXPECT_EQ(reply->Lines(), std::vector<std::string>{"busy"});
}

struct FailureCase {
    const char* name;
    std::string url;
    std::string text;
};

TEST(AgentClientFailure, TransportFailuresComeBackAsTheirTexts) {
    // The redirect is not followed; its target becomes part of the error text.
    LoopbackHttpServer redirecting(
        {{HttpReply(302, "Found", "text/html", "", "Location: https://example.invalid/agent.php\r\n")}});
    const FailureCase cases[] = {
        {"NotHttp", "ftp://127.0.0.1/agent.php",
         "Invalid url 'ftp://127.0.0.1/agent.php' - only supports 'http' and 'https' schemes"},
        {"Redirect", redirecting.Url(),
         "the server redirects to https://example.invalid/agent.php - URL:" + redirecting.Url()},
    };
    for (const FailureCase& c : cases) {
        AgentClient client;
        const Result<AgentReply> reply = client.Post(c.url, VersionRequest(kLogin));
        ASSERT_FALSE(reply) << c.name;
        EXPECT_EQ(reply.error().text, c.text) << c.name;
        EXPECT_EQ(reply.error().kind, ErrorKind::Failure) << c.name;
        // Canceled() stays false after an ordinary failure, which lets a caller tell the two
        // apart.
        EXPECT_FALSE(client.Canceled()) << c.name;
    }
}

TEST(AgentClientCancel, TheFlagSetFromAnotherThreadEndsAStalledRequest) {
    LoopbackHttpServer server({{AgentText("too late"), true}});
    std::atomic<bool> cancel{false};
    AgentClient client(AgentClientSettings{.cancel = &cancel});
    std::thread canceller([&] {
        // The server holds the request for several seconds; cancel as soon as it has arrived.
        if (server.WaitForRequests(1, 10s)) {
            cancel.store(true);
        }
    });
    const Result<AgentReply> reply = client.Post(server.Url(), SnapshotRequest("/s/", 0, kLogin));
    // Joined before the first ASSERT, because a failing ASSERT returns at once and destroying a
    // thread that is still joinable ends the whole program.
    canceller.join();
    ASSERT_FALSE(reply) << "the request ended without being cancelled: " << reply->Text();
    EXPECT_EQ(reply.error().text, "The operation has been canceled - URL:" + server.Url());
    EXPECT_TRUE(client.Canceled());
}

TEST(AgentClientCancel, WhileTheFlagIsSetNoRequestGoesOut) {
    LoopbackHttpServer server({{AgentText("ok")}});
    std::atomic<bool> cancel{true};
    AgentClient client(AgentClientSettings{.cancel = &cancel});
    const Result<AgentReply> reply = client.Post(server.Url(), VersionRequest(kLogin));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().text, "The operation has been canceled - URL:" + server.Url());
    // Zero accepts means that the flag is looked at before a connection is even opened.
    EXPECT_EQ(server.Accepts(), 0);

    // The same client works again once the flag is cleared, so a cancel does not use it up.
    cancel.store(false);
    const Result<AgentReply> next = client.Post(server.Url(), VersionRequest(kLogin));
    ASSERT_TRUE(next) << next.error().text;
    EXPECT_EQ(next->Text(), "ok");
}

TEST(AgentClientSettingsTest, TheTimeOutsAreTheProgramsWhenTheSettingsAreMade) {
    const HttpTimeouts kept = DefaultHttpTimeouts();
    SetDefaultHttpTimeouts({1500, 2500});
    const AgentClientSettings settings;
    // Restored before the checks: the settings must still hold 1500 and 2500, which shows that
    // they took a copy when they were made.
    SetDefaultHttpTimeouts(kept);
    EXPECT_EQ(settings.timeouts.connectMs, 1500);
    EXPECT_EQ(settings.timeouts.stallMs, 2500);
    EXPECT_EQ(AgentClientSettings().timeouts.connectMs, kept.connectMs);
}

}  // namespace
}  // namespace pellwick
