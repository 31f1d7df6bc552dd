// Waiting for the download mutex: the notice's rhythm, giving up, and taking it once it is free.
#include "app/download_mutex.h"

#include <gtest/gtest.h>

#include "common/named_mutex.h"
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

TEST_F(DownloadMutex, WaitsWhileHeldWithANoticeEverySixSecondsAndTakesItOnceFree) {
    const std::string name(kDownloadMutexName);
    // Another handle in this process stands for the other run: the locks are per handle.
    ASSERT_TRUE(CreateNamedMutex(name));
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
    // Notices at the start, after 6 s and after 12 s of waiting.
    EXPECT_EQ(ui.Texts("notify"), std::vector<std::string>(3, std::string(kWaitingForDownloadText)));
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

}  // namespace
}  // namespace pellwick::app
