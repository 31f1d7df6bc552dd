// A recursive watch of a folder tree (inotify) that falls back to a periodic scan at the watch limit.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace pellwick::platform {

struct DirectoryWatchOptions {
    // The most folders watched at once; 0: as many as the system allows (fs.inotify.max_user_watches).
    std::size_t maxWatches = 0;
    // How often the tree is scanned for changes once it can no longer be watched in full.
    std::chrono::milliseconds scanInterval{3000};
};

struct DirectoryWatchEvents {
    // Files below the root were written, created, moved or deleted; called on the watch's thread, once for
    // every batch of changes read together.
    std::function<void()> onChange;
    // Called once, on the watch's thread, when not every folder can be watched: the text to show. From
    // then on the tree is also scanned every scanInterval, and a scan that finds a difference is a change.
    std::function<void(const std::string& text)> onFallback;
};

class DirectoryWatch {
  public:
    DirectoryWatch(std::string root, DirectoryWatchEvents events, DirectoryWatchOptions options = {});
    // Stops the watch.
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Watches the root and every folder below it, then reports from a thread of its own; once per watch.
    // False, with the reason in *error, when the root is not a folder.
    bool Start(std::string* error = nullptr);
    // Returns once the thread has ended; no event is reported after it. Safe to call more than once.
    void Stop();

    // Folders watched now (for tests and the debug panel).
    std::size_t WatchCount() const;
    // True once the watch fell back to scanning.
    bool Scanning() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellwick::platform
