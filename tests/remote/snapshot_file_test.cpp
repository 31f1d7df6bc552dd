// The stored snapshot file and the age shown for it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "common/date_time.h"
#include "common/files.h"
#include "remote/snapshot_service.h"
#include "support/temp_folder.h"

namespace pellwick::remote {
namespace {

using testing::TempFolder;

// Checks what is written to the snapshot file, how its age is worded, and which follow-up steps
// run once a snapshot command ends. The file and age tests work on real files in a temporary
// folder, while the last test only records the order in which callbacks are called. No agent is
// needed.
TEST(WriteSnapshotFile, KeepsTheLinesAfterTheHeaderWithBomAndCrLf) {
    TempFolder folder;
    const std::string path = folder.Path() + "p.snapshot";
    // Everything up to and including the "[snapshot]" line is dropped, the version lines too.
    ASSERT_TRUE(WriteSnapshotFile({"[script version]", "1.0.0.26", "[snapshot]", "|files.v2|", "|/var/www/",
                                   "a.txt|3|2020-01-01 10:00:00|2020-01-01 10:00:00|0"},
                                  path));
    EXPECT_EQ(
        folder.ReadFile("p.snapshot"),
        "\xEF\xBB\xBF|files.v2|\r\n|/var/www/\r\na.txt|3|2020-01-01 10:00:00|2020-01-01 10:00:00|0\r\n");
}

// The write still counts as a success, so a true result alone does not show that the file holds
// any snapshot lines.
TEST(WriteSnapshotFile, AReplyWithoutTheHeaderStoresOnlyTheByteOrderMark) {
    TempFolder folder;
    ASSERT_TRUE(WriteSnapshotFile({"[script version]", "1.0.0.26"}, folder.Path() + "p.snapshot"));
    EXPECT_EQ(folder.ReadFile("p.snapshot"), "\xEF\xBB\xBF");
}

TEST(SnapshotAge, FormatsTheFilesAge) {
    TempFolder folder;
    const std::string path = folder.WriteFile("p.snapshot", "x");
    // Taking the file's own time as the starting point makes the ages independent of how long the
    // test runs.
    const DateTime written = FileAgeOrZero(path);
    const struct {
        const char* name;
        double secondsLater;
        const char* expected;
    } cases[] = {
        {"within a second", 0.4, "0s"},
        {"an hour", 3600, "1h"},
        {"all parts", 86400 + 3600 + 60 + 1, "1d 1h 1m 1s"},
        {"future", -10, "<expired>"},
    };
    for (const auto& c : cases) {
        // Date values count days, so seconds are divided by 86400. For example, 90061 seconds are
        // one day, one hour, one minute and one second.
        EXPECT_EQ(SnapshotAge(path, written + c.secondsLater / 86400.0), c.expected) << c.name;
    }
    // A missing file gives an empty text, which differs from "<expired>" for a file dated later
    // than the given time.
    EXPECT_EQ(SnapshotAge(folder.Path() + "missing.snapshot"), "");
}

TEST(FinishSnapshotCommand, ACancelSkipsTheAgeAndTheRefreshButNotTheCleanUp) {
    for (const bool canceled : {false, true}) {
        std::vector<std::string> steps;
        SnapshotOutcome outcome;
        outcome.canceled = canceled;
        // The three callbacks are passed in the order age, refresh, clean-up, and each leaves its
        // name, so the list shows both which ran and in what order.
        FinishSnapshotCommand(outcome, {[&] { steps.push_back("age"); }, [&] { steps.push_back("refresh"); },
                                        [&] { steps.push_back("cleanup"); }});
        const std::vector<std::string> expected = canceled
                                                      ? std::vector<std::string>{"cleanup"}
                                                      : std::vector<std::string>{"age", "refresh", "cleanup"};
        EXPECT_EQ(steps, expected) << "canceled " << canceled;
    }
}

}  // namespace
}  // namespace pellwick::remote
