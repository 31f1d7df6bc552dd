// An HTTPS server on 127.0.0.1 with a fresh self-signed certificate, for the client's certificate checks.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace pellwick::testing {

// Serves connections one after another until destroyed (bounded in time); each gets the same reply.
class LoopbackTlsServer {
  public:
    explicit LoopbackTlsServer(std::string reply);
    ~LoopbackTlsServer();
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    int Port() const { return port_; }
    // Connections whose TLS handshake completed.
    int Handshakes() const { return handshakes_.load(); }

  private:
    void Serve();

    std::string reply_;
    int listenFd_ = -1;
    int port_ = 0;
    void* context_ = nullptr;  // SSL_CTX
    std::atomic<int> handshakes_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace pellwick::testing
