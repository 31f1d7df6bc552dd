// The folder watch on real folders: nested writes, folders that appear, move and vanish, the watch limit's
// fallback to scans, and a stop after which nothing is reported.
#include "platform/directory_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs a watch on temporary folder trees while Reports collects its callbacks under a lock, so
// they may come from another thread. A test typically builds folders, starts the watch, changes
// something and waits for a report; Settle in between uses up the reports of earlier steps. An
// expected report may take up to the wait limit but normally ends the wait early, while proving
// that nothing comes costs the whole quiet spell. WatchCount tells how many folders are watched,
// which shows when a new or vanished folder has been dealt with.
constexpr auto kWaitLimit = 5s;
// How long nothing must arrive before a test takes it that nothing will.
constexpr auto kQuietSpell = 400ms;

// Counts the reports of a watch; the test thread waits for them with a bound.
class Reports {
  public:
    // The callbacks keep a pointer to this object, so it must outlive the watch. It does in the
    // tests: the fixture owns it, and the watch is a local of the test body. Add takes the counter
    // by reference, so the value is first read under the lock.
    DirectoryWatchEvents Events() {
        return {[this] { Add(changes_); },
                [this](const std::string& text) {
                    std::lock_guard lock(mutex_);
                    fallbackTexts_.push_back(text);
                    changed_.notify_all();
                }};
    }

    // True when a change arrives after the ones seen so far, within the limit.
    bool WaitForChange(std::chrono::milliseconds limit = kWaitLimit) {
        std::unique_lock lock(mutex_);
        // Changes since the last wait count at once: with 2 seen and 5 arrived, the call returns
        // true without waiting and sets seen_ to 5, so a burst is used up by one wait. The
        // condition is checked again after each wake-up, because a fallback text also wakes the
        // waiter without being a change.
        const int seen = seen_;
        const bool arrived = changed_.wait_for(lock, limit, [&] { return changes_ > seen; });
        seen_ = changes_;
        return arrived;
    }

    // Forgets the changes so far, after a quiet spell (events of earlier steps may still come in).
    void Settle() {
        // Ends only after a full quiet spell without a change, so it lasts as long as changes keep
        // coming.
        while (WaitForChange(kQuietSpell)) {
        }
    }

    // Returns a copy made under the lock, so the caller can compare it while callbacks still
    // arrive.
    std::vector<std::string> FallbackTexts() {
        std::lock_guard lock(mutex_);
        return fallbackTexts_;
    }

  private:
    void Add(int& counter) {
        std::lock_guard lock(mutex_);
        ++counter;
        changed_.notify_all();
    }

    // Guards both counters and the texts.
    std::mutex mutex_;
    std::condition_variable changed_;
    int changes_ = 0;
    int seen_ = 0;
    std::vector<std::string> fallbackTexts_;
};

// The count changes when the watch gets round to the events, so it is polled every 10 ms up to the
// limit. The last reading decides, so a count reached just at the end still passes.
bool WaitForWatchCount(const DirectoryWatch& watch, std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    while (watch.WatchCount() != count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    return watch.WatchCount() == count;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// on return.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class DirectoryWatchTest : public ::testing::Test {
  protected:
    std::string Root() const { return root_.Path(); }

    testing::TempFolder root_;
    Reports reports_;
};

TEST_F(DirectoryWatchTest, AWriteDeepInTheTreeIsReported) {
    fs::create_directories(Root() + "a/b/c");
    DirectoryWatch watch(Root(), reports_.Events());
    ASSERT_TRUE(watch.Start());
    // The root, a, a/b and a/b/c: every folder needs a watch of its own.
    EXPECT_EQ(watch.WatchCount(), 4u);
    Write(Root() + "a/b/c/page.html", "<p>");
    EXPECT_TRUE(reports_.WaitForChange());
    EXPECT_FALSE(watch.Scanning());
}

TEST_F(DirectoryWatchTest, NewFoldersAreWatchedAsTheyAppear) {
    DirectoryWatch watch(Root(), reports_.Events());
    ASSERT_TRUE(watch.Start());
    ASSERT_EQ(watch.WatchCount(), 1u);
    // Made at once: the inner folders exist before the watch of the outer one is in place.
    fs::create_directories(Root() + "new/deeper/deepest");
    ASSERT_TRUE(WaitForWatchCount(watch, 4));
    // Making the folders caused reports too; they are used up here so that the next wait can only
    // be met by the file.
    reports_.Settle();
    Write(Root() + "new/deeper/deepest/file.txt", "x");
    EXPECT_TRUE(reports_.WaitForChange());
}

TEST_F(DirectoryWatchTest, MovedAndDeletedFoldersAreDropped) {
    // A rename cannot cross file systems, so this folder must lie on the same one as the root.
    testing::TempFolder elsewhere;
    fs::create_directories(Root() + "leaves/sub");
    fs::create_directories(Root() + "goes");
    fs::create_directories(Root() + "renamed");
    fs::create_directories(Root() + "a b");
    DirectoryWatch watch(Root(), reports_.Events());
    ASSERT_TRUE(watch.Start());
    // The root, leaves, leaves/sub, goes, renamed and "a b". Moving leaves out takes two away and
    // deleting goes takes one, which gives the 3 below.
    ASSERT_EQ(watch.WatchCount(), 6u);

    fs::rename(Root() + "leaves", elsewhere.Path() + "leaves");
    fs::remove(Root() + "goes");
    ASSERT_TRUE(WaitForWatchCount(watch, 3)) << watch.WatchCount();
    reports_.Settle();
    Write(elsewhere.Path() + "leaves/sub/outside.txt", "x");
    EXPECT_FALSE(reports_.WaitForChange(kQuietSpell)) << "a folder moved out of the tree is not watched";

    // The move changes the path but not the number of folders, so the count alone cannot show that
    // the watch followed; the write in the new place does.
    fs::rename(Root() + "renamed", Root() + "a b/inside");
    reports_.Settle();
    EXPECT_EQ(watch.WatchCount(), 3u);
    Write(Root() + "a b/inside/file.txt", "x");
    EXPECT_TRUE(reports_.WaitForChange()) << "a folder moved inside the tree stays watched";
}

TEST_F(DirectoryWatchTest, AtTheWatchLimitItSaysSoOnceAndFindsChangesByScanning) {
    fs::create_directories(Root() + "a/b");
    fs::create_directories(Root() + "c");
    DirectoryWatchOptions options;
    // Four folders, the root included, for two watches: Start still succeeds, but scanning has to
    // cover the rest.
    options.maxWatches = 2;
    options.scanInterval = 200ms;
    DirectoryWatch watch(Root(), reports_.Events(), options);
    ASSERT_TRUE(watch.Start());
    EXPECT_TRUE(watch.Scanning());
    EXPECT_EQ(watch.WatchCount(), 2u);

    // Only two folders have a watch, so at least one of these three is found by a scan, whichever
    // ones were chosen. Each report is awaited before the next write, so a failure names its
    // folder.
    for (const char* folder : {"a", "a/b", "c"}) {
        Write(Root() + folder + "/probe.txt", "x");
        ASSERT_TRUE(reports_.WaitForChange()) << folder;
    }
    fs::create_directories(Root() + "c/more");
    ASSERT_TRUE(reports_.WaitForChange());
    Write(Root() + "c/more/file.txt", "x");
    EXPECT_TRUE(reports_.WaitForChange()) << "a folder made after the limit is scanned";
    EXPECT_EQ(watch.WatchCount(), 2u);
    // The message gives the root without the slash that Path() ends with.
    const std::string root = Root().substr(0, Root().size() - 1);
    // Comparing the whole list also proves that the text came once, although c/more later went
    // without a watch as well.
    EXPECT_EQ(reports_.FallbackTexts(),
              std::vector<std::string>{"Cannot watch every folder below " + root +
                                       " for changes: the limit of 2 watched folders is reached. Changes "
                                       "are now found by a scan every 200 milliseconds."});
}

TEST_F(DirectoryWatchTest, NothingIsReportedAfterStop) {
    DirectoryWatchOptions options;
    // One watch for two folders, so both ways of finding changes are in use when Stop is called.
    // The quiet spell covers four scan intervals of 100 ms.
    options.maxWatches = 1;
    options.scanInterval = 100ms;
    fs::create_directories(Root() + "sub");
    DirectoryWatch watch(Root(), reports_.Events(), options);
    ASSERT_TRUE(watch.Start());
    watch.Stop();
    Write(Root() + "file.txt", "x");
    Write(Root() + "sub/file.txt", "x");
    EXPECT_FALSE(reports_.WaitForChange(kQuietSpell));
    // A second Stop must be accepted.
    watch.Stop();
}

TEST_F(DirectoryWatchTest, AMissingRootCannotBeWatched) {
    // The constructor takes the missing path; only Start fails, and gives the reason through its
    // argument.
    DirectoryWatch watch(Root() + "missing", reports_.Events());
    std::string error;
    EXPECT_FALSE(watch.Start(&error));
    EXPECT_EQ(error, "not a folder: " + Root() + "missing");
}

}  // namespace
}  // namespace pellwick::platform
