// Waiting for the download mutex: the notice's rhythm and its naming of the holder, giving up, and taking
// it once it is free.
#include "app/download_mutex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>

#include "common/date_time.h"
#include "common/named_mutex.h"
#include "platform/local_time.h"
#include "support/holding_child.h"
#include "support/recording_ui.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pellwick::app {
namespace {

using namespace std::chrono_literals;

// Locks of the test's own, so runs of other tests cannot hold the mutex meanwhile.
class DownloadMutex : public ::testing::Test {
  protected:
    testing::TempFolder lockFolder_;
    testing::ScopedEnv locks_{"XDG_RUNTIME_DIR", lockFolder_.Path()};
};

// "held by app_tests (process N) since T" for a holder that took the mutex between the two times.
bool NamesTheHolder(const std::string& text, long processId, std::time_t from, std::time_t to) {
    for (std::time_t t = from; t <= to; ++t) {
        const std::string since = FormatDateTimeSec(platform::UnixTimeToLocalDays(static_cast<double>(t)));
        if (text.find("held by app_tests (process " + std::to_string(processId) + ") since " + since) !=
            std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(DownloadMutex, WaitsWhileHeldWithANoticeEverySixSecondsAndTakesItOnceFree) {
    const std::string name(kDownloadMutexName);
    const std::time_t before = std::time(nullptr);
    // Another handle in this process stands for the other run: the locks are per handle.
    ASSERT_TRUE(CreateNamedMutex(name));
    const std::time_t after = std::time(nullptr);
    testing::RecordingUi ui;
    int steps = 0;
    const Status taken = AcquireDownloadMutex(ui, 1000ms, [&] {
        if (++steps == 13) {
            EXPECT_TRUE(ReleaseNamedMutex(name));
        }
        return true;
    });
    ASSERT_TRUE(taken) << taken.error().text;
    EXPECT_EQ(steps, 13);
    // Notices at the start, after 6 s and after 12 s of waiting, each naming the holder.
    const std::vector<std::string> notices = ui.Texts("notify");
    ASSERT_EQ(notices.size(), 3u);
    for (const std::string& notice : notices) {
        EXPECT_TRUE(
            notice.starts_with(std::string(kWaitingForDownloadText) + " (the download lock is held by "))
            << notice;
        EXPECT_TRUE(NamesTheHolder(notice, getpid(), before, after)) << notice;
    }
    EXPECT_TRUE(MutexExists(name));
    ReleaseDownloadMutex();
    EXPECT_FALSE(MutexExists(name));
}

TEST_F(DownloadMutex, GivingUpLeavesItToTheOtherRun) {
    const std::string name(kDownloadMutexName);
    ASSERT_TRUE(CreateNamedMutex(name));
    testing::RecordingUi ui;
    const Status taken = AcquireDownloadMutex(ui, 6000ms, [] { return false; });
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().text, "Stopped waiting for the other download process");
    EXPECT_TRUE(ReleaseNamedMutex(name));
}

TEST_F(DownloadMutex, AWaitWithALimitGivesUpNamingTheHolderInTheOtherProcess) {
    const std::time_t before = std::time(nullptr);
    testing::HoldingChild other(
        [] { return static_cast<bool>(CreateNamedMutex(std::string(kDownloadMutexName))); });
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(other.Took());
    testing::RecordingUi ui;
    int steps = 0;
    const Status taken = AcquireDownloadMutex(
        ui, 250ms,
        [&] {
            ++steps;
            return true;
        },
        1000ms);
    ASSERT_FALSE(taken);
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(taken.error().text.starts_with(
        "Gave up waiting for the other download process after 1 s: the download lock is held by app_tests "
        "(process " +
        std::to_string(other.ProcessId()) + ") since "))
        << taken.error().text;
    EXPECT_TRUE(NamesTheHolder(taken.error().text, other.ProcessId(), before, after)) << taken.error().text;
    other.Kill();
    // A holder that ended is no holder, whatever its lock file still says.
    EXPECT_EQ(DownloadMutexHolderText(), "held by another process");
    EXPECT_TRUE(AcquireDownloadMutex(
        ui, 250ms, [] { return true; }, 0ms));
    ReleaseDownloadMutex();
}

}  // namespace
}  // namespace pellwick::app
