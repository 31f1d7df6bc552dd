// The loopback HTTPS server: OpenSSL with an EC key and a self-signed certificate made at start.
#include "serverlink/loopback_tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace pellwick::testing {
namespace {

// Runs a small TLS server on one thread and one kernel-chosen loopback port. The constructor
// builds the certificate context and is already listening before it starts the thread, so the port
// can be used as soon as construction ends. The thread takes connections one by one, counts
// completed handshakes, reads to the end of the request headers and sends the fixed reply. It ends
// on the stop flag or after kLifetimeLimit, and the destructor joins it before releasing the
// socket and context it uses.
constexpr std::chrono::seconds kLifetimeLimit{20};

SSL_CTX* MakeSelfSignedContext() {
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, void (*)(X509*)> certificate(X509_new(), X509_free);
    if (!key || !certificate) {
        return nullptr;
    }
    // X.509 counts versions from zero, so 2 means version 3.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Validity starts an hour in the past, so a small clock step cannot make the certificate "not
    // yet valid".
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name and the key signs its own certificate, so no trusted
    // authority stands behind it.
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
        return nullptr;
    }
    // The context takes its own references to certificate and key, so both smart pointers may drop
    // theirs on return.
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr || SSL_CTX_use_certificate(context, certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context, key.get()) != 1) {
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

}  // namespace

LoopbackTlsServer::LoopbackTlsServer(std::string reply) : reply_(std::move(reply)) {
    context_ = MakeSelfSignedContext();
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port was left at 0, so bind picks a free one and getsockname writes it back into
    // address.
    if (context_ == nullptr || listenFd_ < 0 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 4) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("loopback TLS server: cannot start");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackTlsServer::~LoopbackTlsServer() {
    stop_.store(true);
    thread_.join();
    ::close(listenFd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void LoopbackTlsServer::Serve() {
    const auto deadline = std::chrono::steady_clock::now() + kLifetimeLimit;
    while (!stop_.load() && std::chrono::steady_clock::now() < deadline) {
        pollfd listening{listenFd_, POLLIN, 0};
        // The 50 ms limit bounds how long an idle server takes to notice stop_, and so how long
        // the destructor waits in join.
        if (::poll(&listening, 1, 50) <= 0) {
            continue;
        }
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        // A client that refuses the certificate simply hangs up; never wait on it for long.
        timeval limit{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            ++handshakes_;
            std::string request;
            char chunk[4096];
            // One read may return only part of the headers, so the search runs over everything
            // gathered so far.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const int received = SSL_read(ssl, chunk, sizeof(chunk));
                if (received <= 0) {
                    break;
                }
                request.append(chunk, static_cast<std::size_t>(received));
            }
            SSL_write(ssl, reply_.data(), static_cast<int>(reply_.size()));
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(fd);
    }
}

}  // namespace pellwick::testing
