// The watch on the local root and the half-second timer that turns its changes into a scan of the queue
// and, with "Auto Upload" ticked, an upload.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/directory_watch.h"

namespace pellwick::upload {

// TimerNotifyUpload's interval; also how long a deferred tick waits to look again.
inline constexpr std::chrono::milliseconds kNotifyUploadInterval{500};

struct ChangeMonitorHooks {
    // LookForModifiedFiles: false when it did nothing (no valid project).
    std::function<bool()> lookForModifiedFiles;
    // flagUploadingFiles: an upload batch runs.
    std::function<bool()> uploadingFiles;
    std::function<bool()> settingsDialogVisible;
    // Starts a batch of the queue as "Auto Upload" does (bUploadQueue1Click); `finished` is to be called on
    // the owner's thread once the batch has ended, whatever its outcome (within the call when it runs there).
    std::function<void(std::function<void()> finished)> uploadQueue;
    // The queue view has rows.
    std::function<bool()> queueHasRows;
    // Runs the function on the owner's thread soon (the window binds it to a queued signal).
    std::function<void(std::function<void()>)> postToOwner;
    // A text for the user: a root that cannot be watched, or the watch's fall-back to scanning.
    std::function<void(const std::string&)> showMessage;
};

// All calls on the owner's thread; only the watch runs on a thread of its own, and its changes reach the
// owner through postToOwner.
class ChangeMonitor {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using WatchFactory = std::function<std::unique_ptr<platform::DirectoryWatch>(
        const std::string& root, platform::DirectoryWatchEvents events)>;

    explicit ChangeMonitor(ChangeMonitorHooks hooks, Clock now = &std::chrono::steady_clock::now,
                           WatchFactory makeWatch = {});
    ~ChangeMonitor();
    ChangeMonitor(const ChangeMonitor&) = delete;
    ChangeMonitor& operator=(const ChangeMonitor&) = delete;

    // Starting the monitor at project load: stops a running watch; unless a command-line task runs, watches
    // an existing local root and runs LookForModifiedFiles, or says "Cannot monitor directory: " + root +
    // ". Path does not exist" for a root that is not blank.
    void Start(const std::string& localRootDir, bool isCommandLineTask);
    // Project close and the start of every load. The timer is stopped on its own (StopTimer).
    void Stop();
    bool Watching() const { return watch_ != nullptr; }

    // cbAutoUploadClick (also the hidden skip options): with "Auto Upload" ticked the timer is enabled.
    void SetAutoUpload(bool ticked);
    bool AutoUpload() const { return autoUpload_; }

    // Enabling an enabled timer does not restart it: a burst of changes costs one tick.
    void EnableTimer();
    void StopTimer() { due_.reset(); }
    bool TimerActive() const { return due_.has_value(); }
    // When the next tick is due, for the owner's timer; nullopt while the timer is off.
    std::optional<TimePoint> NextTick() const { return due_; }

    // The change notification, delivered on the owner's thread.
    void OnChange() { EnableTimer(); }
    // Runs the tick when it is due; the owner calls it from its timer.
    void Poll();
    // TimerNotifyUploadTimer.
    void Tick();
    // Ticks that got as far as scanning for modified files, for tests.
    int ScansRun() const { return scansRun_; }

  private:
    void AfterBatch();

    ChangeMonitorHooks hooks_;
    Clock now_;
    WatchFactory makeWatch_;
    std::unique_ptr<platform::DirectoryWatch> watch_;
    std::optional<TimePoint> due_;
    bool autoUpload_ = false;
    int scansRun_ = 0;
    // Changes of a watch that was stopped meanwhile still wait in the owner's queue; they are dropped.
    std::shared_ptr<int> generation_;
};

}  // namespace pellwick::upload
