// A whole comparison run on real folders and snapshot files: checks, completion, failure, cancel, and the
// job's reports from its own thread.
#include "core/compare_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "common/date_time.h"
#include "core/snapshot_agent.h"
#include "support/fake_directory_lister.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

// The UTF-8 byte-order mark that WriteSnapshot puts at the start of the file.
const std::string kBom = "\xEF\xBB\xBF";
// The local files get this time and the snapshot rows spell it out as 2024-06-01 08:00:00, so
// files of equal size compare as identical.
const DateTime kWhen = EncodeDateTime(2024, 6, 1, 8, 0, 0);

// Gives each test its own folder with three local files and a state pointing at them. The snapshot
// is not written here: a test picks its content, or leaves it missing to see the refusal.
class CompareJobTest : public ::testing::Test {
  protected:
    CompareJobTest() {
        // Both roots end in a slash, because the tests append names to them directly.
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

    // Against the local tree, index.php (5 bytes) and logo.png (7 bytes) agree, gone.html is only
    // in the snapshot and new.txt only on disk. The folder is IMG/ here but img/ locally, so the
    // match has to ignore case.
    void WriteGoodSnapshot() {
        WriteSnapshot({"|files.v2|", "|/var/www/site/",
                       "index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0",
                       "gone.html|9|2024-06-01 08:00:00|2024-06-01 08:00:00|0", "|/var/www/site/IMG/",
                       "logo.png|7|2024-06-01 08:00:00|2024-06-01 08:00:00|0"});
    }

    // Calls CompareTrees directly, without a CompareJob, and keeps the texts it shows. Only a
    // completed run is counted; a cancelled or failed one leaves completedRuns alone.
    Result<CompareOutcome> Run() {
        Result<CompareOutcome> result =
            CompareTrees(state, uploads, remotes, [this](const std::string& text) { shown.push_back(text); });
        if (result && *result == CompareOutcome::Completed)
            ++completedRuns;
        return result;
    }

    testing::TempFolder folder;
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
    // The lines the caller shows for the local scan's problems.
    std::vector<std::string> ProblemTexts() const {
        std::vector<std::string> texts;
        for (const ScanProblem& problem : state.ScanProblems)
            texts.push_back(ScanProblemText(problem));
        return texts;
    }

    // The texts add up over all runs of a test, as Run does not clear them.
    std::vector<std::string> shown;
    int completedRuns = 0;
};

// What a job reported, and on which threads.
struct Reports {
    // Guards events and threads, which the job's thread writes while the test may call Finished.
    // Tests read the two directly only after Wait or the job's destructor has returned.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;  // "progress <text>" and "finished <outcome or error text>"
    std::set<std::thread::id> threads;

    CompareCallbacks Callbacks() {
        return {[this](const std::string& text) { Add("progress " + text); },
                [this](const Result<CompareOutcome>& result) {
                    Add("finished " + (!result                                ? result.error().text
                                       : *result == CompareOutcome::Completed ? std::string("completed")
                                                                              : std::string("cancelled")));
                },
                {}};
    }
    void Add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        threads.insert(std::this_thread::get_id());
        changed.notify_all();
    }
    bool Finished() {
        std::lock_guard lock(mutex);
        return !events.empty() && events.back().starts_with("finished");
    }
};

TEST_F(CompareJobTest, MissingLocalRootIsRefusedAndNothingRuns) {
    // With a good snapshot in place, the missing folder is the only possible cause of the refusal.
    WriteGoodSnapshot();
    state.LocalRootDir = folder.Path() + "nowhere/";
    const Result<CompareOutcome> result = Run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (Error{"Path not found: " + folder.Path() + "nowhere/", ErrorKind::Refusal}));
    EXPECT_TRUE(shown.empty());  // no progress was ever shown
}

TEST_F(CompareJobTest, AVolumeWithoutSeparatorIsNoticedWhileTheRunGoesOn) {
    WriteSnapshot({"[external]", "|files.v2|", "|/var/www/site/",
                   "index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0"});
    std::vector<std::string> notices;
    const Result<CompareOutcome> result = CompareTrees(
        state, uploads, remotes, {}, [&notices](const std::string& text) { notices.push_back(text); });
    EXPECT_EQ(notices, std::vector<std::string>{"uncompressed-compressed volume separator not found in " +
                                                state.SnapshotFn});
    // Read on as plain text, the header line is no snapshot line: the run goes on and says so.
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().text.find("is damaged at line 1"), std::string::npos) << result.error().text;
}

TEST_F(CompareJobTest, MissingSnapshotIsRefused) {
    const Result<CompareOutcome> result = Run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (Error{"Snapshot not found: " + state.SnapshotFn, ErrorKind::Refusal}));
}

TEST_F(CompareJobTest, CompletedRunBuildsRows) {
    WriteGoodSnapshot();
    const Result<CompareOutcome> result = Run();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, CompareOutcome::Completed);
    std::vector<std::string> rows;
    for (const TMergedFileRecord& row : state.MergedRows)
        rows.push_back(std::string(CompareStatusName(row.Status)) + " " + std::string(row.FileName));
    // Files come first, root folder before subfolder and by name within each, then the folder
    // rows. The matched folder appears as IMG/, in the snapshot's spelling.
    EXPECT_EQ(rows, (std::vector<std::string>{"ID_2_left_only_deleted gone.html", "ID_0_identical index.php",
                                              "ID_1_right_only_new new.txt", "ID_0_identical logo.png",
                                              "ID_0_identical IMG/"}));
    // Three on each side, though not the same three: new.txt is counted locally and gone.html
    // remotely.
    EXPECT_EQ(state.Local.Files.size(), 3u);
    EXPECT_EQ(state.Remote.Files.size(), 3u);
    EXPECT_EQ(state.Progress.Get(), "");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "");  // the shown text is cleared at the end
}

TEST_F(CompareJobTest, AnEmptySnapshotShowsEveryLocalFileAsLocalOnly) {
    WriteSnapshot({});  // only the byte-order mark
    ASSERT_EQ(Run().value(), CompareOutcome::Completed);
    std::vector<std::string> rows;
    for (const TMergedFileRecord& row : state.MergedRows)
        rows.push_back(std::string(CompareStatusName(row.Status)) + " " + std::string(row.FileName));
    // The folder row still says identical although the snapshot knows no folder, and it takes the
    // local spelling because there is no other.
    EXPECT_EQ(rows, (std::vector<std::string>{"ID_1_right_only_new index.php", "ID_1_right_only_new new.txt",
                                              "ID_1_right_only_new logo.png", "ID_0_identical img/"}));
}

TEST_F(CompareJobTest, DamagedSnapshotFailsTheRunWithoutRows) {
    WriteSnapshot({"|files.v2|", "|/var/www/site/", "index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0",
                   "logo.png|seven|2024-06-01 08:00:00|2024-06-01 08:00:00|0"});
    const Result<CompareOutcome> result = Run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (Error{"Comparison failed: the snapshot file " + state.SnapshotFn +
                                     " is damaged at line 4: the size is not a whole number of bytes"}));
    EXPECT_TRUE(state.MergedRows.empty());
    EXPECT_TRUE(state.Remote.Files.empty());
    EXPECT_TRUE(state.Local.Files.empty());
}

TEST_F(CompareJobTest, CancelDuringTheRemotePhaseLeavesNoRowsAndTheNextRunStartsFromScratch) {
    WriteGoodSnapshot();
    // Fills the rows first, so that finding them empty later shows the cancelled run cleared them.
    ASSERT_EQ(Run().value(), CompareOutcome::Completed);
    std::vector<std::string> phases;
    // The listener runs inside the comparison, so setting the flag here cancels at a known phase
    // without depending on timing. Texts starting with ">" name single folders and are left out of
    // the list.
    state.Progress.SetListener([this, &phases](const std::string& text) {
        if (!text.starts_with(">"))
            phases.push_back(text);
        if (text == "Processing remote snapshot...")
            state.CancelFlag = true;
    });
    EXPECT_EQ(Run().value(), CompareOutcome::Cancelled);
    // No sorting or merging phase follows, and the closing empty text shows that the progress is
    // cleared after a cancel too.
    EXPECT_EQ(phases, (std::vector<std::string>{"Processing local snapshot...",
                                                "Processing remote snapshot...", ""}));
    EXPECT_TRUE(state.MergedRows.empty());
    EXPECT_TRUE(state.Remote.Dirs.empty());
    EXPECT_EQ(completedRuns, 1);

    // The listener has to go before the next run, as it would set the flag again at the same
    // phase.
    state.Progress.SetListener(nullptr);
    // The test does not reset CancelFlag, so this passes only if a new run clears it itself.
    EXPECT_EQ(Run().value(), CompareOutcome::Completed);
    EXPECT_EQ(state.MergedRows.size(), 5u);
    EXPECT_EQ(completedRuns, 2);
}

TEST_F(CompareJobTest, AStartedJobReportsOnItsOwnThreadAndFinishesLast) {
    WriteGoodSnapshot();
    Reports reports;
    CompareJob job(state, uploads, remotes, reports.Callbacks());
    // The caller's thread is not held: the run waits here until the caller lets it go on.
    std::promise<void> goOn;
    std::shared_future<void> released = goOn.get_future().share();
    // Holds the run at its first progress text. The listener keeps its own copy of the shared
    // future, which a plain future would not allow; once the promise is set, later waits return at
    // once.
    state.Progress.SetListener([released](const std::string&) { released.wait(); });
    // Start returns while the run is still held, which it could not do if the work were done on
    // this thread.
    ASSERT_TRUE(job.Start());
    EXPECT_FALSE(reports.Finished());
    goOn.set_value();
    // The events are read without the mutex below, which is allowed only because the job's thread
    // is done by then.
    job.Wait();

    ASSERT_TRUE(reports.Finished());
    EXPECT_EQ(reports.events.back(), "finished completed");
    ASSERT_GE(reports.events.size(), 2u);
    EXPECT_EQ(reports.events[reports.events.size() - 2], "progress ");  // the shown text cleared before
    EXPECT_EQ(std::count_if(reports.events.begin(), reports.events.end(),
                            [](const std::string& e) { return e.starts_with("finished"); }),
              1);
    // All reports came from one thread, and the next check shows that it was not the test's own.
    EXPECT_EQ(reports.threads.size(), 1u);
    EXPECT_EQ(reports.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(state.MergedRows.size(), 5u);
}

TEST_F(CompareJobTest, ARefusedStartReportsNothing) {
    Reports reports;
    {
        CompareJob job(state, uploads, remotes, reports.Callbacks());
        // The checks are made inside Start, so the refusal is its return value and not a
        // "finished" report.
        const Status started = job.Start();
        ASSERT_FALSE(started);
        EXPECT_EQ(started.error().text, "Snapshot not found: " + state.SnapshotFn);
        // Waiting for a job that never started must return. The block then destroys the job, so
        // the check below covers the destructor's silence as well.
        job.Wait();
    }
    EXPECT_TRUE(reports.events.empty());
}

TEST_F(CompareJobTest, CancelEndsTheRunAsCancelled) {
    WriteGoodSnapshot();
    Reports reports;
    CompareJob job(state, uploads, remotes, reports.Callbacks());
    std::promise<void> goOn;
    std::shared_future<void> released = goOn.get_future().share();
    state.Progress.SetListener([released](const std::string&) { released.wait(); });
    ASSERT_TRUE(job.Start());
    // The run is still held at its first text, so the cancel is sure to arrive before it can
    // complete.
    job.Cancel();
    goOn.set_value();
    job.Wait();
    EXPECT_EQ(reports.events.back(), "finished cancelled");
    EXPECT_TRUE(state.MergedRows.empty());
}

TEST_F(CompareJobTest, DestroyingARunningJobCancelsItAndItStillFinishes) {
    WriteGoodSnapshot();
    Reports reports;
    std::promise<void> goOn;
    std::shared_future<void> released = goOn.get_future().share();
    state.Progress.SetListener([released](const std::string&) { released.wait(); });
    // The run is let go once the destructor has cancelled it.
    std::thread releaser([&] {
        for (int i = 0; i < 10000 && !state.CancelFlag; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        goOn.set_value();
    });
    {
        CompareJob job(state, uploads, remotes, reports.Callbacks());
        // EXPECT rather than ASSERT: an early return would destroy releaser while it is still
        // joinable, and that ends the whole process.
        EXPECT_TRUE(job.Start());
    }
    // Joined before goOn leaves scope, since the thread uses it by reference.
    releaser.join();
    EXPECT_TRUE(state.CancelFlag);
    ASSERT_TRUE(reports.Finished());
    EXPECT_EQ(reports.events.back(), "finished cancelled");
}

TEST_F(CompareJobTest, DestroyingARunningWorkerCancelsAndJoinsIt) {
    WriteGoodSnapshot();
    {
        // Nothing holds this run, so it may be at any point when the block ends. Only the flag is
        // checked, not the outcome.
        TThreadCompareTrees worker(state, uploads, remotes);
        worker.Start();
    }
    EXPECT_TRUE(state.CancelFlag);
}

// The local folder img/ cannot be read: the caller gets it to tell the user, and logo.png, which is on the
// server, is not taken for a server-only file.
TEST_F(CompareJobTest, AnUnreadableLocalFolderIsReportedAndItsServerFilesAreNotServerOnly) {
    WriteGoodSnapshot();
    // Passes all calls on to the real lister except those for the folder named below.
    testing::FailingDirectoryLister failing(platform::SystemDirectoryLister());
    failing.FailFolder(state.LocalRootDir + "img/", "Permission denied");
    state.LocalLister = &failing;
    ASSERT_EQ(Run().value(), CompareOutcome::Completed);
    EXPECT_EQ(ProblemTexts(),
              (std::vector<std::string>{"Cannot read " + state.LocalRootDir + "img/: Permission denied"}));
    EXPECT_EQ(state.ScanProblems,
              (std::vector<ScanProblem>{{state.LocalRootDir + "img/", "Permission denied"}}));
    // With img/ merely missing, logo.png would be ID_2_left_only_deleted like gone.html. The
    // unreadable status keeps "unknown" apart from "absent".
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ID_2_left_only_deleted gone.html",
                                                "ID_0_identical index.php", "ID_1_right_only_new new.txt",
                                                "ID_12_local_unreadable logo.png", "ID_0_identical IMG/"}));
    // A folder that cannot be read does not fail the run; it completes and the problem is listed
    // beside the rows.
    EXPECT_EQ(completedRuns, 1);

    // The next run starts without the old problems.
    state.LocalLister = &platform::SystemDirectoryLister();
    ASSERT_EQ(Run().value(), CompareOutcome::Completed);
    EXPECT_TRUE(state.ScanProblems.empty());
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
    ASSERT_EQ(Run().value(), CompareOutcome::Completed);
    EXPECT_EQ(ProblemTexts(), (std::vector<std::string>{"Cannot read " + state.LocalRootDir +
                                                        "gone.html: Input/output error"}));
    // The snapshot's IMG/ pairs with the local folder of exactly that spelling, so logo.png is
    // identical. Img/ stays a folder of its own and its file is new.
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"ID_12_local_unreadable gone.html", "ID_0_identical index.php",
                                        "ID_0_identical logo.png", "ID_1_right_only_new other.png",
                                        "ID_0_identical IMG/", "ID_0_identical Img/"}));
}

// The local side leaves out what the snapshot's agent leaves out: names it never lists, the download folder,
// and with an agent before 1.0.0.30 (or a snapshot stored before agents were recorded) every dot-name.
TEST_F(CompareJobTest, TheLocalSideLeavesOutWhatTheSnapshotsAgentCouldNotList) {
    folder.WriteTree({{"site/.htaccess", "Deny", kWhen},
                      {"site/.well-known/x", "xx", kWhen},
                      {"site/.git/config", "[core]", kWhen},
                      {"site/.pellwick-parts/p", "part", kWhen},
                      {"site/--old.txt", "o", kWhen},
                      {"site/server_files/index.php", "<?php", kWhen},
                      {"site/img/server_files/a.png", "a", kWhen}});
    const std::vector<std::string> newAgentSnapshot{"|files.v2|",
                                                    "|/var/www/site/",
                                                    ".htaccess|4|2024-06-01 08:00:00|2024-06-01 08:00:00|0",
                                                    "index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0",
                                                    "|/var/www/site/.well-known/",
                                                    "x|2|2024-06-01 08:00:00|2024-06-01 08:00:00|0"};
    const std::vector<std::string> oldAgentSnapshot{"|files.v2|", "|/var/www/site/",
                                                    "index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0"};
    const std::vector<std::string> newRows{"ID_0_identical .htaccess",     "ID_0_identical index.php",
                                           "ID_1_right_only_new new.txt",  "ID_0_identical x",
                                           "ID_1_right_only_new logo.png", "ID_0_identical .well-known/",
                                           "ID_0_identical img/"};
    const std::vector<std::string> oldRows{"ID_0_identical index.php", "ID_1_right_only_new new.txt",
                                           "ID_1_right_only_new logo.png", "ID_0_identical img/"};
    struct Case {
        const char* name;
        const char* agentRecord;  // nullptr: none
        const std::vector<std::string>& snapshot;
        const std::vector<std::string>& rows;
    };
    const Case cases[] = {
        {"AgentThatListsDotNames", "1.0.0.30", newAgentSnapshot, newRows},
        {"NewerAgent", "1.0.0.31", newAgentSnapshot, newRows},
        {"OlderAgent", "1.0.0.29", oldAgentSnapshot, oldRows},
        {"SnapshotStoredBeforeAgentsWereRecorded", nullptr, oldAgentSnapshot, oldRows},
    };
    for (const Case& c : cases) {
        WriteSnapshot(c.snapshot);
        std::filesystem::remove(SnapshotAgentFn(state.SnapshotFn));
        if (c.agentRecord) {
            ASSERT_TRUE(WriteSnapshotAgent(state.SnapshotFn, c.agentRecord));
        }
        ASSERT_EQ(Run().value(), CompareOutcome::Completed) << c.name;
        EXPECT_EQ(Rows(), c.rows) << c.name;
    }
}

}  // namespace
}  // namespace pellwick
