// The loopback test server: one thread polling the listening socket and its connections, bounded in time.
#include "serverlink/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <stdexcept>

namespace pellwick::testing {
namespace {

// However a test goes wrong, the server thread ends after this long.
constexpr std::chrono::seconds kLifetimeLimit{30};

// What went out before the client went away.
std::size_t SendAll(int fd, std::string_view bytes) {
    std::size_t total = 0;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return total;
        }
        total += static_cast<std::size_t>(sent);
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return total;
}

// Length of the first complete request in the buffer, or 0 while it is incomplete.
std::size_t CompleteRequestLength(const std::string& buffer) {
    const std::size_t headerEnd = buffer.find("\r\n\r\n");
    if (headerEnd == std::string::npos) {
        return 0;
    }
    std::string header = buffer.substr(0, headerEnd);
    // Field names are case-insensitive in HTTP, so the search runs on a lower-case copy.
    std::transform(header.begin(), header.end(), header.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t bodyLength = 0;
    // The leading CRLF ties the match to the start of a line. It is 17 characters long with the
    // name and colon, and strtoull skips the blank behind it. Without the field the body counts as
    // empty.
    const std::size_t field = header.find("\r\ncontent-length:");
    if (field != std::string::npos) {
        bodyLength = std::strtoull(header.c_str() + field + 17, nullptr, 10);
    }
    // With 40 bytes before the blank line and a length of 5, the request is complete at 40 + 4 + 5
    // = 49 bytes.
    const std::size_t total = headerEnd + 4 + bodyLength;
    return buffer.size() >= total ? total : 0;
}

}  // namespace

std::string HttpReply(int status, std::string_view reason, std::string_view contentType,
                      std::string_view body, std::string_view extraHeaders) {
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    if (!contentType.empty()) {
        reply += "Content-Type: " + std::string(contentType) + "\r\n";
    }
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Each extra header must bring its own CRLF, since the next append ends the header block.
    reply += extraHeaders;
    reply += "\r\n";
    reply += body;
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<Reply> replies)
    : LoopbackHttpServer(std::move(replies), Trickle{}) {}

LoopbackHttpServer::LoopbackHttpServer(std::vector<Reply> replies, Trickle trickle)
    : replies_(std::move(replies)), trickle_(trickle) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("loopback server: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

// Serve notices the flag after at most one poll timeout if it is idle. The socket is closed after
// the join, so the thread doesn't use a closed descriptor.
LoopbackHttpServer::~LoopbackHttpServer() {
    stop_.store(true);
    thread_.join();
    ::close(listenFd_);
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Counts all requests since the start, so it returns at once if enough have arrived already, and
// false when the limit passes first.
bool LoopbackHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return requestArrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void LoopbackHttpServer::Send(int fd, std::string_view bytes) {
    bytesSent_ += SendAll(fd, bytes);
}

void LoopbackHttpServer::TrickleOn(Connection& connection) {
    if (connection.trickle.empty() || std::chrono::steady_clock::now() < connection.nextTrickle) {
        return;
    }
    Send(connection.fd, connection.trickle.substr(0, 1));
    connection.trickle.erase(0, 1);
    connection.nextTrickle += trickle_.every;
}

void LoopbackHttpServer::HandleInput(Connection& connection) {
    while (!connection.stalled) {
        const std::size_t length = CompleteRequestLength(connection.buffer);
        if (length == 0) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(connection.buffer.substr(0, length));
        }
        requestArrived_.notify_all();
        connection.buffer.erase(0, length);
        const Reply& reply = replies_.empty() ? Reply{} : replies_[std::min(nextReply_, replies_.size() - 1)];
        ++nextReply_;
        if (reply.stall) {
            connection.stalled = true;
            connection.pendingReply = reply.bytes;
            connection.stallEnd = std::chrono::steady_clock::now() + kStallLimit;
        } else {
            const std::size_t atOnce = trickle_.every.count() > 0 ? trickle_.atOnce : reply.bytes.size();
            Send(connection.fd, std::string_view(reply.bytes).substr(0, atOnce));
            connection.trickle = reply.bytes.substr(std::min(atOnce, reply.bytes.size()));
            connection.nextTrickle = std::chrono::steady_clock::now() + trickle_.every;
        }
    }
}

void LoopbackHttpServer::Serve() {
    const auto deadline = std::chrono::steady_clock::now() + kLifetimeLimit;
    std::list<Connection> connections;
    while (!stop_.load() && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
        for (const Connection& connection : connections) {
            fds.push_back({connection.fd, POLLIN, 0});
        }
        ::poll(fds.data(), fds.size(), 50);
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd >= 0) {
                ++accepts_;
                connections.emplace_back().fd = fd;
            }
        }
        std::size_t index = 1;
        for (auto it = connections.begin(); it != connections.end(); ++index) {
            Connection& connection = *it;
            bool closed = false;
            if (index < fds.size() && (fds[index].revents & (POLLIN | POLLHUP | POLLERR))) {
                char chunk[65536];
                const ssize_t received = ::recv(connection.fd, chunk, sizeof(chunk), 0);
                if (received <= 0) {
                    closed = true;
                } else {
                    connection.buffer.append(chunk, static_cast<std::size_t>(received));
                    HandleInput(connection);
                }
            }
            if (!closed && connection.stalled && std::chrono::steady_clock::now() >= connection.stallEnd) {
                connection.stalled = false;
                Send(connection.fd, connection.pendingReply);
                HandleInput(connection);
            }
            if (!closed) {
                TrickleOn(connection);
            }
            if (closed) {
                ::close(connection.fd);
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Connection& connection : connections) {
        ::close(connection.fd);
    }
}

}  // namespace pellwick::testing
