// The single-instance channel on Unix-domain sockets.
#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/fnv_hash.h"
#include "platform/named_lock.h"

namespace pellwick::platform {
namespace {

// Lets one process listen under a channel name and another ask it to raise its window. Listen
// probes the socket path, binds it and starts a thread in Run, which serves one client at a time:
// read a line, call the callback, answer. AskInstanceToRaise is the client side, and both sides
// derive the path from InstanceSocketPath. The destructor wakes Run through a pipe and joins the
// thread before closing the descriptors that the thread uses.
constexpr char kRequest[] = "raise\n";
constexpr char kReply[] = "ok\n";
constexpr int kAnswerTimeoutMs = 1000;

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The closing NUL must fit too, so a path as long as sun_path is already refused; cutting it
    // would name another socket.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected socket to the channel, or -1.
int Connect(const std::string& path) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A hang-up also counts as readable; the read that follows then returns 0 and ends the line as a
// failure.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int result;
    do {
        result = poll(&p, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

// Reads up to a newline; false on timeout or end before one.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
    line.clear();
    // The cap bounds what a peer can make us store; the longest message here, the request, has 6
    // bytes. The newline stays in the line, so it can be compared with the constants whole.
    while (line.size() < 64) {
        if (!WaitReadable(fd, timeoutMs)) {
            return false;
        }
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) {
            return false;
        }
        line += c;
        if (c == '\n') {
            return true;
        }
    }
    return false;
}

bool WriteAll(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        // With MSG_NOSIGNAL a peer that has gone gives an error here instead of a SIGPIPE, which
        // by default ends the process.
        const ssize_t n = send(fd, text, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        text += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string InstanceSocketPath(const std::string& channelName) {
    // 16 hex digits and the NUL. The zero padding gives each name the same length, however long
    // the channel name is.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1aHash(channelName)));
    return LockFolder() + "instance-" + hex + ".sock";
}

std::unique_ptr<InstanceListener> InstanceListener::Listen(const std::string& channelName,
                                                           std::function<void()> onRaise) {
    const std::string path = InstanceSocketPath(channelName);
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        return nullptr;
    }
    // A socket file nobody answers on was left by a process that died; a live one means another instance.
    if (const int probe = Connect(path); probe >= 0) {
        close(probe);
        return nullptr;
    }
    // bind fails when the path exists, even if no process listens on it, so the leftover file has
    // to go first.
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return nullptr;
    }
    chmod(path.c_str(), 0600);
    int stop[2];
    if (pipe2(stop, O_CLOEXEC) != 0) {
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    return std::unique_ptr<InstanceListener>(
        new InstanceListener(channelName, path, fd, stop[0], stop[1], std::move(onRaise)));
}

InstanceListener::InstanceListener(std::string channelName, std::string path, int socketFd, int stopRead,
                                   int stopWrite, std::function<void()> onRaise)
    : channelName_(std::move(channelName)),
      path_(std::move(path)),
      socketFd_(socketFd),
      stopRead_(stopRead),
      stopWrite_(stopWrite),
      onRaise_(std::move(onRaise)) {
    // Started in the body, after the members are set, because Run reads them at once.
    thread_ = std::thread([this] { Run(); });
}

InstanceListener::~InstanceListener() {
    const char byte = 0;
    // Run polls without a timeout, so this byte is what ends its wait; without it the join could
    // block forever.
    while (write(stopWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    close(socketFd_);
    close(stopRead_);
    close(stopWrite_);
    unlink(path_.c_str());
}

void InstanceListener::Run() {
    for (;;) {
        pollfd fds[2] = {{socketFd_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Looked at before the socket, so a waiting client is not served once stopping has begun.
        if (fds[1].revents != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        const int client = accept4(socketFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        std::string line;
        // The callback runs before the answer, so "ok" means that it has returned. A callback that
        // takes longer than the asker's timeout makes the asker report failure.
        if (ReadLine(client, line, kAnswerTimeoutMs) && line == kRequest) {
            if (onRaise_) {
                onRaise_();
            }
            // The asker may have left already; that does not concern the listener.
            static_cast<void>(WriteAll(client, kReply));
        }
        close(client);
    }
}

bool AskInstanceToRaise(const std::string& channelName) {
    const int fd = Connect(InstanceSocketPath(channelName));
    if (fd < 0) {
        return false;
    }
    std::string reply;
    const bool answered = WriteAll(fd, kRequest) && ReadLine(fd, reply, kAnswerTimeoutMs) && reply == kReply;
    close(fd);
    return answered;
}

}  // namespace pellwick::platform
