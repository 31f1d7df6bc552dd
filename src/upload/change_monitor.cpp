// The monitor's start, the tick with its deferral, the automatic upload and the re-arm while files stay
// queued.
#include "upload/change_monitor.h"

#include <atomic>
#include <filesystem>

#include "common/text.h"

namespace pellwick::upload {

ChangeMonitor::ChangeMonitor(ChangeMonitorHooks hooks, Clock now, WatchFactory makeWatch)
    : hooks_(std::move(hooks)),
      now_(std::move(now)),
      makeWatch_(std::move(makeWatch)),
      generation_(std::make_shared<int>(0)) {
    if (!makeWatch_) {
        makeWatch_ = [](const std::string& root, platform::DirectoryWatchEvents events) {
            return std::make_unique<platform::DirectoryWatch>(root, std::move(events));
        };
    }
}

ChangeMonitor::~ChangeMonitor() {
    Stop();
}

void ChangeMonitor::Start(const std::string& localRootDir, bool isCommandLineTask) {
    Stop();
    if (isCommandLineTask) {
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(localRootDir, error)) {
        if (!Trim(localRootDir).empty()) {
            hooks_.showMessage("Cannot monitor directory: " + localRootDir + ". Path does not exist");
        }
        return;
    }
    // Each report is handed to the owner's thread; there the generation tells whether this watch still
    // counts.
    const std::weak_ptr<int> generation = generation_;
    const int current = *generation_;
    const auto onOwner = [this, generation, current](std::function<void()> action) {
        hooks_.postToOwner([generation, current, action = std::move(action)] {
            const std::shared_ptr<int> alive = generation.lock();
            if (alive && *alive == current) {
                action();
            }
        });
    };
    platform::DirectoryWatchEvents events;
    // While one change waits in the owner's queue, more add nothing: a big file being written reports often.
    const auto pending = std::make_shared<std::atomic<bool>>(false);
    events.onChange = [this, onOwner, pending] {
        if (!pending->exchange(true)) {
            onOwner([this, pending] {
                pending->store(false);
                OnChange();
            });
        }
    };
    events.onFallback = [this, onOwner](const std::string& text) {
        onOwner([this, text] { hooks_.showMessage(text); });
    };
    watch_ = makeWatch_(localRootDir, std::move(events));
    std::string reason;
    if (!watch_->Start(&reason)) {
        watch_.reset();
        hooks_.showMessage("Cannot monitor directory: " + localRootDir + ". " + reason);
        return;
    }
    hooks_.lookForModifiedFiles();
}

void ChangeMonitor::Stop() {
    if (watch_) {
        watch_->Stop();
        watch_.reset();
    }
    ++*generation_;
}

void ChangeMonitor::SetAutoUpload(bool ticked) {
    autoUpload_ = ticked;
    if (autoUpload_) {
        EnableTimer();
    }
}

void ChangeMonitor::EnableTimer() {
    if (!due_) {
        due_ = now_() + kNotifyUploadInterval;
    }
}

void ChangeMonitor::Poll() {
    if (due_ && now_() >= *due_) {
        Tick();
    }
}

void ChangeMonitor::Tick() {
    if (hooks_.uploadingFiles() || hooks_.settingsDialogVisible()) {
        // The timer stays on and looks again one interval later.
        due_ = now_() + kNotifyUploadInterval;
        return;
    }
    due_.reset();
    ++scansRun_;
    if (!hooks_.lookForModifiedFiles()) {
        return;
    }
    if (autoUpload_) {
        hooks_.uploadQueue([this, generation = std::weak_ptr<int>(generation_)] {
            if (!generation.expired()) {
                AfterBatch();
            }
        });
    }
}

// Files still queued (failed, or changed during the batch) get another attempt a tick later.
void ChangeMonitor::AfterBatch() {
    hooks_.lookForModifiedFiles();
    if (hooks_.queueHasRows()) {
        EnableTimer();
    }
}

}  // namespace pellwick::upload
