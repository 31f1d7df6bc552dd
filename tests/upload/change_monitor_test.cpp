// The change monitor on a hand-driven clock: one scan per burst, deferral, automatic upload and its re-arm,
// and the real folder watch delivering through the owner's queue.
#include "upload/change_monitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace pellwick::upload {
namespace {

using namespace std::chrono_literals;

// The owner's side: what the hooks saw, a clock moved by hand and the queue of posted functions.
class Owner {
  public:
    // The hooks capture `this`, so the Owner must outlive the monitor that holds them. Only
    // postToOwner takes the lock; the other hooks touch plain fields and belong on the test's
    // thread.
    ChangeMonitorHooks Hooks() {
        ChangeMonitorHooks hooks;
        hooks.lookForModifiedFiles = [this] {
            log.push_back("scan");
            return projectValid;
        };
        hooks.uploadingFiles = [this] { return uploading; };
        hooks.settingsDialogVisible = [this] { return settingsOpen; };
        // A batch runs to its end inside this call. The order counts: duringBatch acts while the
        // batch is still open, then queueRows is settled, and finished() comes last so that the
        // monitor finds the final state of the queue.
        hooks.uploadQueue = [this](std::function<void()> finished) {
            log.push_back("upload");
            if (duringBatch) {
                duringBatch();
            }
            // With queuedAfterBatch at 2, the first and second batch leave rows behind and the
            // third empties the queue.
            if (queuedAfterBatch > 0) {
                --queuedAfterBatch;
                queueRows = true;
            } else {
                queueRows = false;
            }
            finished();
        };
        hooks.queueHasRows = [this] { return queueRows; };
        hooks.postToOwner = [this](std::function<void()> action) {
            std::lock_guard lock(mutex_);
            posted_.push_back(std::move(action));
            arrived_.notify_all();
        };
        hooks.showMessage = [this](const std::string& text) { messages.push_back(text); };
        return hooks;
    }

    ChangeMonitor::Clock Clock() {
        return [this] { return now; };
    }

    // Runs what the watch posted, waiting up to `limit` for the first; false when nothing came.
    bool RunPosted(std::chrono::milliseconds limit = 5s) {
        // The functions are swapped out under the lock but run after its release, so one that
        // posts again does not deadlock. What it posts waits for the next RunPosted.
        std::deque<std::function<void()>> taken;
        {
            std::unique_lock lock(mutex_);
            if (!arrived_.wait_for(lock, limit, [this] { return !posted_.empty(); })) {
                return false;
            }
            taken.swap(posted_);
        }
        for (const auto& action : taken) {
            action();
        }
        return true;
    }

    std::size_t PostedCount() {
        std::lock_guard lock(mutex_);
        return posted_.size();
    }

    std::chrono::steady_clock::time_point now{};
    bool projectValid = true;
    bool uploading = false;
    bool settingsOpen = false;
    bool queueRows = false;
    // How many batches still leave files queued (failed uploads).
    int queuedAfterBatch = 0;
    std::function<void()> duringBatch;
    std::vector<std::string> log;
    std::vector<std::string> messages;

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> posted_;
};

class ChangeMonitorTest : public ::testing::Test {
  protected:
    // Moves the clock and lets the monitor look at it.
    void At(std::chrono::milliseconds sinceStart) {
        // The time is absolute, counted from the clock's epoch, not a step from the last call. A
        // test can therefore also set the clock back.
        owner_.now = std::chrono::steady_clock::time_point{} + sinceStart;
        monitor_.Poll();
    }

    // owner_ must stay declared before monitor_: it is then built first and destroyed last, and
    // the hooks keep pointing at a living object.
    Owner owner_;
    ChangeMonitor monitor_{owner_.Hooks(), owner_.Clock()};
};

using Log = std::vector<std::string>;

TEST_F(ChangeMonitorTest, ABurstOfChangesCostsOneScanHalfASecondAfterTheFirst) {
    At(0ms);
    monitor_.OnChange();
    At(300ms);
    // The second change does not push the tick back: it stays due at 500 ms, not at 800 ms.
    monitor_.OnChange();
    At(499ms);
    EXPECT_EQ(owner_.log, Log{});
    At(500ms);
    EXPECT_EQ(owner_.log, Log{"scan"}) << "without auto upload nothing is sent";
    EXPECT_FALSE(monitor_.TimerActive());
    // A long quiet time shows that the two changes left no second tick behind.
    At(2000ms);
    EXPECT_EQ(owner_.log, Log{"scan"});
}

TEST_F(ChangeMonitorTest, ATickWaitsWhileABatchRunsOrTheSettingsDialogIsOpen) {
    // Both rounds use the same monitor. The scan at the end of the first leaves the timer off, so
    // the second can start again at 0 ms.
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "batch" : "settings dialog");
        owner_.log.clear();
        (batch ? owner_.uploading : owner_.settingsOpen) = true;
        At(0ms);
        monitor_.OnChange();
        At(500ms);
        At(999ms);
        EXPECT_EQ(owner_.log, Log{});
        EXPECT_TRUE(monitor_.TimerActive());
        // The tick due at 500 ms found the owner busy and moved on by another half second. That is
        // why nothing happens at 999 ms, and why clearing the flag brings no scan before 1000 ms.
        EXPECT_EQ(monitor_.NextTick(), std::chrono::steady_clock::time_point{} + 1000ms);
        (batch ? owner_.uploading : owner_.settingsOpen) = false;
        At(1000ms);
        EXPECT_EQ(owner_.log, Log{"scan"});
    }
}

TEST_F(ChangeMonitorTest, AutoUploadSendsTheQueueAndTriesAgainWhileFilesStayQueued) {
    owner_.queuedAfterBatch = 2;
    monitor_.SetAutoUpload(true);
    EXPECT_TRUE(monitor_.TimerActive()) << "ticking Auto Upload enables the timer";
    At(500ms);
    // One tick gives three entries: the scan, the upload, and another scan once the batch has
    // finished.
    EXPECT_EQ(owner_.log, (Log{"scan", "upload", "scan"}));
    EXPECT_TRUE(monitor_.TimerActive());
    At(1000ms);
    At(1500ms);
    // The ticks at 500, 1000 and 1500 ms add three entries each. The first two batches leave files
    // queued and so keep the timer on; the third empties the queue and lets it stop.
    EXPECT_EQ(owner_.log,
              (Log{"scan", "upload", "scan", "scan", "upload", "scan", "scan", "upload", "scan"}));
    EXPECT_FALSE(monitor_.TimerActive()) << "the queue is empty";

    owner_.log.clear();
    monitor_.SetAutoUpload(false);
    EXPECT_FALSE(monitor_.TimerActive());
    // The clock still stands at 1500 ms, so this change is due at 2000 ms.
    monitor_.OnChange();
    At(2000ms);
    EXPECT_EQ(owner_.log, Log{"scan"});
}

TEST_F(ChangeMonitorTest, AChangeDuringTheBatchKeepsTheTimerOnAtItsEndSoTheSnapshotWaits) {
    bool timerActiveAtBatchEnd = false;
    owner_.duringBatch = [&] {
        monitor_.OnChange();
        // Read inside the batch, before finished() is called, so it shows the state the monitor
        // has when the batch ends.
        timerActiveAtBatchEnd = monitor_.TimerActive();
    };
    monitor_.SetAutoUpload(true);
    At(500ms);
    EXPECT_TRUE(timerActiveAtBatchEnd);
    owner_.duringBatch = nullptr;
    At(1000ms);
    // queuedAfterBatch is 0 here, so the queue is empty after the first batch. The second round at
    // 1000 ms comes from the change alone.
    EXPECT_EQ(owner_.log, (Log{"scan", "upload", "scan", "scan", "upload", "scan"}))
        << "the change is picked up by the tick after the batch";
    EXPECT_FALSE(monitor_.TimerActive());
}

TEST_F(ChangeMonitorTest, NoUploadWhenTheScanDidNothing) {
    // The scan hook now returns false, which keeps the tick from going on to the upload.
    owner_.projectValid = false;
    monitor_.SetAutoUpload(true);
    At(500ms);
    EXPECT_EQ(owner_.log, Log{"scan"});
}

TEST_F(ChangeMonitorTest, AMissingRootOrACommandLineTaskIsNotWatched) {
    testing::TempFolder folder;
    monitor_.Start(folder.Path() + "gone", false);
    EXPECT_FALSE(monitor_.Watching());
    EXPECT_EQ(owner_.messages, std::vector<std::string>{"Cannot monitor directory: " + folder.Path() +
                                                        "gone. Path does not exist"});
    owner_.messages.clear();
    // A blank root is passed over without a message, unlike a missing one. The next call names an
    // existing folder, so only its second argument can keep it from being watched.
    monitor_.Start("  ", false);
    monitor_.Start(folder.Path(), true);
    EXPECT_FALSE(monitor_.Watching());
    EXPECT_EQ(owner_.messages, std::vector<std::string>{});
    EXPECT_EQ(owner_.log, Log{});
}

TEST_F(ChangeMonitorTest, AWrittenFileReachesTheOwnerAndLeadsToAScan) {
    testing::TempFolder folder;
    std::filesystem::create_directories(folder.Path() + "sub");
    monitor_.Start(folder.Path(), false);
    ASSERT_TRUE(monitor_.Watching());
    EXPECT_EQ(owner_.log, Log{"scan"}) << "the start looks for modified files once";
    std::ofstream(folder.Path() + "sub/page.html") << "<p>";
    ASSERT_TRUE(owner_.RunPosted());
    // The change counts from when the owner runs the posted function, not from the write. The test
    // clock is still at 0 ms, so the tick is due at 500 ms.
    EXPECT_TRUE(monitor_.TimerActive());
    At(500ms);
    EXPECT_EQ(owner_.log, (Log{"scan", "scan"}));

    monitor_.Stop();
    monitor_.StopTimer();
    std::ofstream(folder.Path() + "sub/late.html") << "<p>";
    // The result is left unchecked: whether or not something still arrives, the timer must stay
    // off.
    owner_.RunPosted(400ms);
    EXPECT_FALSE(monitor_.TimerActive()) << "nothing counts after the stop";
}

TEST_F(ChangeMonitorTest, AChangeWaitingForTheOwnerIsNotPostedAgain) {
    testing::TempFolder folder;
    monitor_.Start(folder.Path(), false);
    std::ofstream file(folder.Path() + "big.bin");
    // The owner does not run its queue during these writes, so the five of them have to share one
    // posted function.
    for (int i = 0; i < 5; ++i) {
        file << std::string(4096, 'x') << std::flush;
        std::this_thread::sleep_for(50ms);
    }
    // Gives late events time to arrive, so that a second post would show in the count.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(owner_.PostedCount(), 1u);
    ASSERT_TRUE(owner_.RunPosted());
    EXPECT_TRUE(monitor_.TimerActive());
    file << "more" << std::flush;
    EXPECT_TRUE(owner_.RunPosted()) << "once the owner took it, the next change is posted";
}

TEST_F(ChangeMonitorTest, TheWatchLimitIsShownOnceThroughTheOwner) {
    testing::TempFolder folder;
    std::filesystem::create_directories(folder.Path() + "a/b");
    // The third argument supplies the watch. There are three folders, the root, "a" and "a/b",
    // against a limit of one.
    ChangeMonitor capped(owner_.Hooks(), owner_.Clock(), [](const std::string& root, auto events) {
        platform::DirectoryWatchOptions options;
        options.maxWatches = 1;
        return std::make_unique<platform::DirectoryWatch>(root, std::move(events), options);
    });
    capped.Start(folder.Path(), false);
    // The message arrives only when the owner runs its queue. Two folders are beyond the limit,
    // yet there is a single message.
    ASSERT_TRUE(owner_.RunPosted());
    ASSERT_EQ(owner_.messages.size(), 1u);
    EXPECT_TRUE(owner_.messages[0].starts_with("Cannot watch every folder below ")) << owner_.messages[0];
    EXPECT_NE(owner_.messages[0].find("the limit of 1 watched folders is reached"), std::string::npos);
}

}  // namespace
}  // namespace pellwick::upload
