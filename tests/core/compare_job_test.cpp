// A whole comparison run on real folders and snapshot files: checks, completion, failure and cancel.
#include "core/compare_job.h"

#include <gtest/gtest.h>

#include "common/date_time.h"
#include "support/fake_directory_lister.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

const std::string kBom = "\xEF\xBB\xBF";
const DateTime kWhen = EncodeDateTime(2024, 6, 1, 8, 0, 0);

class CompareJobTest : public ::testing::Test {
  protected:
    CompareJobTest() : scoped(ui) {
        state.LocalRootDir = folder.Path() + "site/";
        state.RemoteRootDir = "/var/www/site/";
        state.SnapshotFn = folder.Path() + "project.snapshot";
        folder.WriteTree({{"site/index.php", "<?php", kWhen},
                          {"site/img/logo.png", "PNGDATA", kWhen},
                          {"site/new.txt", "n", kWhen}});
    }

    void WriteSnapshot(const std::vector<std::string>& lines) {
        std::string text = kBom;
        for (const std::string& line : lines)
            text += line + "\r\n";
        folder.WriteFile("project.snapshot", text);
    }

    void WriteGoodSnapshot() {
        WriteSnapshot({"|files.v2|", "|/var/www/site/",
                       "index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0",
                       "gone.html|9|2024-06-01 08:00:00|2024-06-01 08:00:00|0", "|/var/www/site/IMG/",
                       "logo.png|7|2024-06-01 08:00:00|2024-06-01 08:00:00|0"});
    }

    CompareOutcome Run() {
        CompareTreesHooks hooks;
        hooks.onTick = [this](const std::string& text) { shown.push_back(text); };
        hooks.afterComparison = [this] { ++afterComparisonRuns; };
        return CompareTrees(state, uploads, remotes, hooks);
    }

    testing::TempFolder folder;
    testing::RecordingUi ui;
    ScopedUi scoped;
    ComparisonState state;
    UploadRecords uploads;
    RemoteFileRecords remotes;
    // "status name" per row.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const TMergedFileRecord& row : state.MergedRows)
            rows.push_back(std::string(CompareStatusName(row.Status)) + " " + std::string(row.FileName));
        return rows;
    }

    std::vector<std::string> shown;
    int afterComparisonRuns = 0;
};

TEST_F(CompareJobTest, MissingLocalRootIsReportedAndNothingRuns) {
    WriteGoodSnapshot();
    state.LocalRootDir = folder.Path() + "nowhere/";
    EXPECT_EQ(Run(), CompareOutcome::NotStarted);
    EXPECT_EQ(ui.Texts("information"),
              (std::vector<std::string>{"Path not found: " + folder.Path() + "nowhere/"}));
    EXPECT_EQ(afterComparisonRuns, 0);
    EXPECT_TRUE(shown.empty());  // no progress was ever shown
}

TEST_F(CompareJobTest, MissingSnapshotIsReported) {
    EXPECT_EQ(Run(), CompareOutcome::NotStarted);
    EXPECT_EQ(ui.Texts("information"), (std::vector<std::string>{"Snapshot not found: " + state.SnapshotFn}));
}

TEST_F(CompareJobTest, CompletedRunBuildsRowsAndRunsTheAfterComparisonStep) {
    WriteGoodSnapshot();
    ASSERT_EQ(Run(), CompareOutcome::Completed);
    EXPECT_EQ(afterComparisonRuns, 1);
    EXPECT_TRUE(ui.Events().empty());
    std::vector<std::string> rows;
    for (const TMergedFileRecord& row : state.MergedRows)
        rows.push_back(std::string(CompareStatusName(row.Status)) + " " + std::string(row.FileName));
    EXPECT_EQ(rows, (std::vector<std::string>{"ID_2_left_only_deleted gone.html", "ID_0_identical index.php",
                                              "ID_1_right_only_new new.txt", "ID_0_identical logo.png",
                                              "ID_0_identical IMG/"}));
    EXPECT_EQ(state.Local.Files.size(), 3u);
    EXPECT_EQ(state.Remote.Files.size(), 3u);
    EXPECT_EQ(state.Progress.Get(), "");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "");  // the shown text is cleared at the end
}

TEST_F(CompareJobTest, AnEmptySnapshotShowsEveryLocalFileAsLocalOnly) {
    WriteSnapshot({});  // only the byte-order mark
    ASSERT_EQ(Run(), CompareOutcome::Completed);
    std::vector<std::string> rows;
    for (const TMergedFileRecord& row : state.MergedRows)
        rows.push_back(std::string(CompareStatusName(row.Status)) + " " + std::string(row.FileName));
    EXPECT_EQ(rows, (std::vector<std::string>{"ID_1_right_only_new index.php", "ID_1_right_only_new new.txt",
                                              "ID_1_right_only_new logo.png", "ID_0_identical img/"}));
}

TEST_F(CompareJobTest, DamagedSnapshotFailsTheRunWithoutRows) {
    WriteSnapshot({"|files.v2|", "|/var/www/site/", "index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0",
                   "logo.png|seven|2024-06-01 08:00:00|2024-06-01 08:00:00|0"});
    EXPECT_EQ(Run(), CompareOutcome::Failed);
    EXPECT_EQ(ui.Texts("error"),
              (std::vector<std::string>{"Comparison failed: the snapshot file " + state.SnapshotFn +
                                        " is damaged at line 4: the size is not a whole number of bytes"}));
    EXPECT_TRUE(state.MergedRows.empty());
    EXPECT_TRUE(state.Remote.Files.empty());
    EXPECT_TRUE(state.Local.Files.empty());
    EXPECT_EQ(afterComparisonRuns, 0);
}

TEST_F(CompareJobTest, CancelDuringTheRemotePhaseLeavesNoRowsAndTheNextRunStartsFromScratch) {
    WriteGoodSnapshot();
    ASSERT_EQ(Run(), CompareOutcome::Completed);
    std::vector<std::string> phases;
    state.Progress.SetListener([this, &phases](const std::string& text) {
        if (!text.starts_with(">"))
            phases.push_back(text);
        if (text == "Processing remote snapshot...")
            state.CancelFlag = true;
    });
    EXPECT_EQ(Run(), CompareOutcome::Cancelled);
    EXPECT_EQ(phases, (std::vector<std::string>{"Processing local snapshot...",
                                                "Processing remote snapshot...", ""}));
    EXPECT_TRUE(state.MergedRows.empty());
    EXPECT_TRUE(state.Remote.Dirs.empty());
    EXPECT_EQ(afterComparisonRuns, 1);

    state.Progress.SetListener(nullptr);
    EXPECT_EQ(Run(), CompareOutcome::Completed);
    EXPECT_EQ(state.MergedRows.size(), 5u);
    EXPECT_EQ(afterComparisonRuns, 2);
}

TEST_F(CompareJobTest, DebugModeShowsAPassingNotice) {
    WriteGoodSnapshot();
    EXPECT_EQ(RunCompareTrees(state, uploads, remotes, {}, true), CompareOutcome::Completed);
    EXPECT_EQ(ui.Texts("notify"), (std::vector<std::string>{"comparing trees"}));
}

TEST_F(CompareJobTest, DestroyingARunningWorkerCancelsAndJoinsIt) {
    WriteGoodSnapshot();
    {
        TThreadCompareTrees worker(state, uploads, remotes);
        worker.Start();
    }
    EXPECT_TRUE(state.CancelFlag);
}

// The local folder img/ cannot be read: the user is told, and logo.png, which is on the server, is not
// taken for a server-only file.
TEST_F(CompareJobTest, AnUnreadableLocalFolderIsReportedAndItsServerFilesAreNotServerOnly) {
    WriteGoodSnapshot();
    testing::FailingDirectoryLister failing(platform::SystemDirectoryLister());
    failing.FailFolder(state.LocalRootDir + "img/", "Permission denied");
    state.LocalLister = &failing;
    ASSERT_EQ(Run(), CompareOutcome::Completed);
    EXPECT_EQ(ui.Texts("errormessage"),
              (std::vector<std::string>{"Cannot read " + state.LocalRootDir + "img/: Permission denied"}));
    EXPECT_EQ(state.ScanProblems,
              (std::vector<ScanProblem>{{state.LocalRootDir + "img/", "Permission denied"}}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ID_2_left_only_deleted gone.html",
                                                "ID_0_identical index.php", "ID_1_right_only_new new.txt",
                                                "ID_12_local_unreadable logo.png", "ID_0_identical IMG/"}));
    EXPECT_EQ(afterComparisonRuns, 1);

    // The next run starts without the old problems.
    state.LocalLister = &platform::SystemDirectoryLister();
    ui.Clear();
    ASSERT_EQ(Run(), CompareOutcome::Completed);
    EXPECT_TRUE(state.ScanProblems.empty());
    EXPECT_TRUE(ui.Texts("errormessage").empty());
}

// The whole run on a local tree that exists only in the fake lister, with one file that cannot be read.
TEST_F(CompareJobTest, ALocalTreeFromTheFakeListerWithAnUnreadableFile) {
    WriteGoodSnapshot();
    testing::FakeDirectoryLister fake(state.LocalRootDir, {{"index.php", "<?php", kWhen},
                                                           {"gone.html", "123456789", kWhen},
                                                           {"IMG/logo.png", "PNGDATA", kWhen},
                                                           {"Img/other.png", "x", kWhen}});
    testing::FailingDirectoryLister failing(fake);
    failing.FailEntry(state.LocalRootDir + "gone.html", "Input/output error");
    state.LocalLister = &failing;
    ASSERT_EQ(Run(), CompareOutcome::Completed);
    EXPECT_EQ(ui.Texts("errormessage"), (std::vector<std::string>{"Cannot read " + state.LocalRootDir +
                                                                  "gone.html: Input/output error"}));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"ID_12_local_unreadable gone.html", "ID_0_identical index.php",
                                        "ID_0_identical logo.png", "ID_1_right_only_new other.png",
                                        "ID_0_identical IMG/", "ID_0_identical Img/"}));
}

}  // namespace
}  // namespace pellwick
