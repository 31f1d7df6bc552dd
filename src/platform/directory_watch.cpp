// inotify watches on every folder of the tree, kept in step as folders appear, move and vanish; past the
// watch limit a fingerprint of the tree, taken at intervals, finds what the watches no longer see.
#include "platform/directory_watch.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/fnv_hash.h"

namespace pellwick::platform {
namespace {

// Start sets up the watches, or falls back to scanning, on the caller's thread and then launches
// Run, which polls inotify, a wake descriptor and the scan deadline. Events update two maps, path
// to watch and watch to path, which must stay mirror images. Once a limit is hit, scanning_ stays
// set: no further folders are added, the existing watches go on reporting, and timed fingerprints
// cover the rest. The maps and the fingerprint have no lock because Start finishes with them
// before the thread exists; only the atomics are shared afterwards.
constexpr std::uint32_t kEventMask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR |
                                     IN_DONT_FOLLOW;

// Stripping matters to IsFolder as well, since lstat on a link with a trailing slash would look at
// its target. "/data//" becomes "/data", while "/" stays.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// lstat judges a link as itself, so a link to a folder gives false and a root that is a link is
// refused by Start.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The sub-folders of a folder, links not followed; none when it cannot be read.
std::vector<std::string> SubFolders(const std::string& folder) {
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + "/" + name;
        // The entry type spares an lstat per entry; only file systems that leave it unknown pay
        // for one.
        if (entry->d_type == DT_DIR || (entry->d_type == DT_UNKNOWN && IsFolder(path))) {
            found.push_back(path);
        }
    }
    ::closedir(dir);
    return found;
}

std::string IntervalText(std::chrono::milliseconds interval) {
    const auto ms = interval.count();
    // 3000 gives "3 seconds", 1500 gives "1500 milliseconds".
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " milliseconds";
}

// Order-independent, so the order a folder lists its entries in does not count.
struct TreeFingerprint {
    // The sum may wrap around; unsigned arithmetic makes that harmless, as only equality is
    // tested.
    std::uint64_t sum = 0;
    std::uint64_t entries = 0;
    bool operator==(const TreeFingerprint&) const = default;
};

// Ends early, with a print of part of the tree, once `stopping` is set: a stop waits for no scan.
TreeFingerprint FingerprintOf(const std::string& root, const std::atomic<bool>& stopping) {
    TreeFingerprint print;
    std::vector<std::string> pending{root};
    while (!pending.empty() && !stopping.load()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) {
            // An unreadable folder still counts through its own entry in its parent; just its
            // contents are left out.
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string path = folder + "/" + name;
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0) {
                continue;
            }
            // The path is part of the hash, so a rename changes the print even when size, time and
            // mode stay the same.
            std::uint64_t mixed = Fnv1aHash(path);
            for (const std::uint64_t value :
                 {static_cast<std::uint64_t>(info.st_size), static_cast<std::uint64_t>(info.st_mtim.tv_sec),
                  static_cast<std::uint64_t>(info.st_mtim.tv_nsec),
                  static_cast<std::uint64_t>(info.st_mode)}) {
                mixed = (mixed ^ value) * 1099511628211ull;
            }
            print.sum += mixed;
            ++print.entries;
            // The mode comes from lstat, so links are never entered and cannot lead the scan round
            // in a loop.
            if (S_ISDIR(info.st_mode)) {
                pending.push_back(path);
            }
        }
        ::closedir(dir);
    }
    return print;
}

}  // namespace

class DirectoryWatch::Impl {
  public:
    Impl(std::string root, DirectoryWatchEvents events, DirectoryWatchOptions options)
        : root_(WithoutTrailingSlash(std::move(root))), events_(std::move(events)), options_(options) {}

    ~Impl() {
        // The thread must have ended before the descriptors it polls are closed.
        Stop();
        CloseFiles();
    }

    bool Start(std::string* error) {
        // A second call while the thread runs changes nothing and reports success.
        if (thread_.joinable()) {
            return true;
        }
        if (!IsFolder(root_)) {
            if (error != nullptr) {
                *error = "not a folder: " + root_;
            }
            return false;
        }
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        // Lacking inotify is no failure: the watch then lives on scans alone and Start still
        // returns true.
        if (inotify_ < 0) {
            Fallback(errno == EMFILE
                         ? "the system's limit of watches is reached (fs.inotify.max_user_instances)"
                         : std::string("inotify is not available: ") + std::strerror(errno));
        } else {
            AddTree(root_);
        }
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    // Joins the watch's thread, so it must not be called from onChange or onFallback, which run on
    // that thread.
    void Stop() {
        if (!thread_.joinable()) {
            return;
        }
        // Set before the wake-up, so that a tree walk or fingerprint in progress ends early
        // instead of holding up the join.
        stopping_.store(true);
        const std::uint64_t one = 1;
        // The eventfd counter cannot overflow from one write; a failure would only leave poll to its timeout.
        static_cast<void>(::write(wake_, &one, sizeof one));
        thread_.join();
    }

    std::size_t WatchCount() const { return watchCount_.load(); }
    bool Scanning() const { return scanning_.load(); }

  private:
    void CloseFiles() {
        for (int* fd : {&inotify_, &wake_}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }

    // Every folder below `folder`, and itself, until the limit stops it.
    void AddTree(const std::string& folder) {
        std::vector<std::string> pending{folder};
        while (!pending.empty() && !scanning_.load() && !stopping_.load()) {
            const std::string next = std::move(pending.back());
            pending.pop_back();
            // The watch is placed before the sub-folders are listed: a folder created in between
            // is then either listed or reported as an event, perhaps both, which is harmless.
            if (AddOne(next)) {
                for (std::string& child : SubFolders(next)) {
                    pending.push_back(std::move(child));
                }
            }
        }
    }

    bool AddOne(const std::string& folder) {
        const bool known = watchesByPath_.count(folder) > 0;
        // A path already watched may be refreshed at the limit. With maxWatches 2, the root and
        // one sub-folder fit, and the third new folder triggers the fallback.
        if (!known && options_.maxWatches > 0 && watchesByPath_.size() >= options_.maxWatches) {
            Fallback("the limit of " + std::to_string(options_.maxWatches) + " watched folders is reached");
            return false;
        }
        // For a folder already watched, inotify returns the same descriptor again. The mask makes
        // it refuse anything but a real folder, links included.
        const int wd = ::inotify_add_watch(inotify_, folder.c_str(), kEventMask);
        if (wd < 0) {
            if (errno == ENOSPC) {
                Fallback("the system's limit of watched folders is reached (fs.inotify.max_user_watches)");
            }
            // A folder that vanished meanwhile, or one we may not read, has nothing to watch.
            return false;
        }
        // The same folder may be known under an earlier path. If watch 7 stood for "/t/a" and is
        // now added as "/t/b", "/t/a" must go first or the maps would disagree.
        if (const auto old = pathsByWatch_.find(wd); old != pathsByWatch_.end()) {
            watchesByPath_.erase(old->second);
        }
        pathsByWatch_[wd] = folder;
        watchesByPath_[folder] = wd;
        watchCount_.store(watchesByPath_.size());
        return true;
    }

    // The folder and everything below it leave the tree (moved away or deleted).
    void DropTree(const std::string& folder) {
        const std::string below = folder + "/";
        for (auto it = watchesByPath_.lower_bound(folder); it != watchesByPath_.end();) {
            // "a b" sorts between "a" and "a/x": skip what is neither.
            if (it->first != folder && it->first.compare(0, below.size(), below) != 0) {
                // Dropping "/t/a" passes over "/t/a b", which sorts before "/t/a/", and stops at
                // "/t/b", which sorts after everything below the folder.
                if (it->first > below) {
                    break;
                }
                ++it;
                continue;
            }
            ::inotify_rm_watch(inotify_, it->second);
            // Erased at once, so events still queued for this watch find no owner in Handle and
            // are ignored.
            pathsByWatch_.erase(it->second);
            it = watchesByPath_.erase(it);
        }
        watchCount_.store(watchesByPath_.size());
    }

    void Fallback(const std::string& reason) {
        // The first reason wins; later calls must not replace the text or the baseline. Setting
        // the flag also ends the AddTree loop that led here.
        if (scanning_.exchange(true)) {
            return;
        }
        fallbackText_ = "Cannot watch every folder below " + root_ + " for changes: " + reason +
                        ". Changes are now found by a scan every " + IntervalText(options_.scanInterval) +
                        ".";
        // The baseline for the first timed scan: only differences from this moment on count as
        // changes found by scanning.
        fingerprint_ = FingerprintOf(root_, stopping_);
        nextScan_ = std::chrono::steady_clock::now() + options_.scanInterval;
    }

    // True when anything below the root changed.
    bool ReadEvents() {
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        bool changed = false;
        for (;;) {
            const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
            // The descriptor does not block, so an emptied queue ends the loop here and everything
            // read so far becomes one batch.
            if (got <= 0) {
                return changed;
            }
            for (ssize_t offset = 0; offset < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // Handle stands first because the short circuit would otherwise skip it after the
                // first change, leaving the maps out of date.
                changed = Handle(*event) || changed;
            }
        }
    }

    bool Handle(const inotify_event& event) {
        // Tested before the lookup, as an overflow event belongs to no watch.
        if (event.mask & IN_Q_OVERFLOW) {
            // Events were lost, new folders among them perhaps.
            AddTree(root_);
            return true;
        }
        const auto owner = pathsByWatch_.find(event.wd);
        // The kernel has already removed this watch, so only the maps need tidying; it is no
        // change in itself.
        if (event.mask & IN_IGNORED) {
            if (owner != pathsByWatch_.end()) {
                watchesByPath_.erase(owner->second);
                pathsByWatch_.erase(owner);
                watchCount_.store(watchesByPath_.size());
            }
            return false;
        }
        if (owner == pathsByWatch_.end()) {
            return false;
        }
        // Only events about a named sub-folder alter the set of watches; those about the watched
        // folder itself carry no name.
        if ((event.mask & IN_ISDIR) && event.len > 0) {
            const std::string path = owner->second + "/" + event.name;
            // A watch follows its folder when it moves, and would go on reporting under the old
            // path. A move within the tree drops the watches here and adds them again on the
            // matching arrival.
            if (event.mask & IN_MOVED_FROM) {
                DropTree(path);
            } else if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
                AddTree(path);
            }
        }
        return true;
    }

    void Run() {
        bool reported = false;
        for (;;) {
            // Fallback can happen inside Start, on the caller's thread, so it only stores the text
            // and the callback is made here.
            if (scanning_.load() && !reported && events_.onFallback) {
                events_.onFallback(fallbackText_);
                reported = true;
            }
            pollfd fds[2] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
            int timeout = -1;
            if (scanning_.load()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    nextScan_ - std::chrono::steady_clock::now());
                // A scan due in 1200 ms gives a timeout of 1200; one overdue gives 0, since a
                // negative value would make poll wait forever.
                timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
            }
            const int ready = ::poll(fds, inotify_ >= 0 ? 2 : 1, timeout);
            // An interrupted poll carries on with the round; any other failure ends the thread.
            if (ready < 0 && errno != EINTR) {
                return;
            }
            if (fds[0].revents != 0) {
                return;
            }
            bool changed = inotify_ >= 0 && (fds[1].revents & POLLIN) && ReadEvents();
            // Checked after every wake-up, not just a timeout, so a steady stream of events cannot
            // postpone the scan.
            if (scanning_.load() && std::chrono::steady_clock::now() >= nextScan_) {
                const TreeFingerprint now = FingerprintOf(root_, stopping_);
                changed = changed || !(now == fingerprint_);
                fingerprint_ = now;
                // Counted from the end of the scan, so a slow scan of a large tree still leaves a
                // full interval before the next.
                nextScan_ = std::chrono::steady_clock::now() + options_.scanInterval;
            }
            // A scan cut short by Stop yields a partial print that looks like a change; the
            // stopping test keeps it from being reported.
            if (changed && !stopping_.load() && events_.onChange) {
                events_.onChange();
            }
        }
    }

    const std::string root_;
    const DirectoryWatchEvents events_;
    const DirectoryWatchOptions options_;
    int inotify_ = -1;
    int wake_ = -1;
    std::thread thread_;
    // Touched by Start before the thread runs, then by the thread alone.
    std::unordered_map<int, std::string> pathsByWatch_;
    // Ordered, unlike its counterpart, because DropTree relies on a folder's descendants lying
    // close together.
    std::map<std::string, int> watchesByPath_;
    std::string fallbackText_;
    TreeFingerprint fingerprint_;
    std::chrono::steady_clock::time_point nextScan_;
    // A copy of the map's size that other threads can read without touching the map.
    std::atomic<std::size_t> watchCount_{0};
    std::atomic<bool> scanning_{false};
    std::atomic<bool> stopping_{false};
};

DirectoryWatch::DirectoryWatch(std::string root, DirectoryWatchEvents events, DirectoryWatchOptions options)
    : impl_(std::make_unique<Impl>(std::move(root), std::move(events), options)) {}

// Defaulted here, where Impl is complete, as unique_ptr needs in order to delete it; Impl's
// destructor stops the thread.
DirectoryWatch::~DirectoryWatch() = default;

bool DirectoryWatch::Start(std::string* error) {
    return impl_->Start(error);
}

void DirectoryWatch::Stop() {
    impl_->Stop();
}

std::size_t DirectoryWatch::WatchCount() const {
    return impl_->WatchCount();
}

bool DirectoryWatch::Scanning() const {
    return impl_->Scanning();
}

}  // namespace pellwick::platform
