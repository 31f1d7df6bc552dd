// A tiny HTTP server on 127.0.0.1 for client tests: it keeps each request's raw bytes and answers canned
// replies.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pellwick::testing {

// A complete HTTP/1.1 reply with a Content-Length; extraHeaders are whole lines ending in CR LF.
std::string HttpReply(int status, std::string_view reason, std::string_view contentType,
                      std::string_view body, std::string_view extraHeaders = {});

class LoopbackHttpServer {
  public:
    struct Reply {
        std::string bytes;
        // Hold the request for up to kStallLimit before answering, unless the client goes away first. With
        // empty bytes: a server that accepted the request and says nothing.
        bool stall = false;
    };
    // A server that is all but stuck: the first atOnce bytes of each reply at once, then one byte every
    // `every`.
    struct Trickle {
        std::size_t atOnce = 0;
        std::chrono::milliseconds every{0};
    };
    static constexpr std::chrono::seconds kStallLimit{4};

    // Replies are given in order, one per request; the last one answers any further requests.
    explicit LoopbackHttpServer(std::vector<Reply> replies);
    LoopbackHttpServer(std::vector<Reply> replies, Trickle trickle);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(std::string_view path = "/agent.php") const;

    // Complete requests received so far: header block and body, byte for byte.
    std::vector<std::string> Requests() const;
    int Accepts() const { return accepts_.load(); }
    // Bytes of replies that went out, over all connections.
    std::size_t BytesSent() const { return bytesSent_.load(); }
    // Waits (at most the limit) until that many requests have arrived.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const;

  private:
    struct Connection {
        int fd = -1;
        std::string buffer;
        bool stalled = false;
        std::string pendingReply;
        std::chrono::steady_clock::time_point stallEnd;
        std::string trickle;
        std::chrono::steady_clock::time_point nextTrickle;
    };

    void Serve();
    void HandleInput(Connection& connection);
    void Send(int fd, std::string_view bytes);
    void TrickleOn(Connection& connection);

    std::vector<Reply> replies_;
    Trickle trickle_;
    std::size_t nextReply_ = 0;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<int> accepts_{0};
    std::atomic<std::size_t> bytesSent_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable requestArrived_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace pellwick::testing
