// The single-instance channel: a local socket per open project, through which a second process asks the
// process showing that project to raise its window.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace pellwick::platform {

// The socket of a channel name, in the lock folder; long names are hashed to fit a socket path.
std::string InstanceSocketPath(const std::string& channelName);

// Listens on the channel while it lives; every request runs `onRaise` on the listener's own thread, which
// must not wait for the thread that destroys the listener (post the work to it instead).
class InstanceListener {
  public:
    // Empty when another live process listens on the name, or the socket cannot be made.
    [[nodiscard]] static std::unique_ptr<InstanceListener> Listen(const std::string& channelName,
                                                                  std::function<void()> onRaise);
    // Stops and joins the listener thread and removes the socket.
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    const std::string& ChannelName() const { return channelName_; }

  private:
    InstanceListener(std::string channelName, std::string path, int socketFd, int stopRead, int stopWrite,
                     std::function<void()> onRaise);
    void Run();

    std::string channelName_;
    std::string path_;
    int socketFd_;
    int stopRead_;
    int stopWrite_;
    std::function<void()> onRaise_;
    std::thread thread_;
};

// Asks the process listening on the channel to raise its window; true when one answered (within about a
// second). False when nobody listens.
[[nodiscard]] bool AskInstanceToRaise(const std::string& channelName);

}  // namespace pellwick::platform
