// The bulk commands: the server files of the comparison by mask, download all, delete all.
#include "app/bulk_file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>

#include "agent_site_fixture.h"
#include "remote/snapshot_service.h"

namespace pellwick::app {
namespace {

namespace fs = std::filesystem;

// Each test starts with three files on the server, of which only a.txt also exists locally, and no
// snapshot. Tests that need the comparison's list call TakeSnapshot first; the download and delete
// tests pass their own entries instead.
class BulkFileCommandsTest : public AgentSiteTest {
  protected:
    BulkFileCommandsTest() {
        // Each server text is 8 bytes long, and the entries in the download and delete tests state
        // that size; a text of another length would break the skip-same-size check.
        ServerFile("a.txt", "server a");
        ServerFile("sub/b.txt", "server b");
        ServerFile("old/c.zip", "server c");
        LocalFile("a.txt", "local a");
        // The snapshot is requested through project but read back through state, so both must name
        // the same roots and the same snapshot file.
        state.LocalRootDir = project.localRootDir;
        state.RemoteRootDir = project.remoteRootDir;
        state.SnapshotFn = project.snapshotFn;
    }

    // The snapshot the comparison reads, stored by the agent.
    void TakeSnapshot() {
        const std::atomic<bool> canceled{false};
        const remote::SnapshotOutcome outcome = remote::RequestSnapshot(client, project, canceled, ui);
        // A failed ASSERT leaves only this helper, not the test that called it, which is why the
        // caller wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(outcome.stored) << server.Logs();
    }

    static std::vector<std::string> Paths(const std::vector<remote::ReportEntry>& entries) {
        std::vector<std::string> paths;
        paths.reserve(entries.size());
        for (const remote::ReportEntry& entry : entries) {
            paths.push_back(entry.path);
        }
        // Sorting makes the check independent of the order of the list, so the wanted paths in a
        // test have to be written in sorted order.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    ComparisonState state;
    const std::atomic<bool> notCanceled{false};
};

TEST_P(BulkFileCommandsTest, TheServerFilesOfTheComparisonByMask) {
    ASSERT_NO_FATAL_FAILURE(TakeSnapshot());
    struct Case {
        const char* name;
        std::vector<std::string> masks;
        std::vector<std::string> wanted;
    };
    const std::vector<Case> cases = {
        {"every server file", {}, {"a.txt", "old/c.zip", "sub/b.txt"}},
        {"one mask", {"*.zip"}, {"old/c.zip"}},
        {"either mask", {"sub/*", "a.*"}, {"a.txt", "sub/b.txt"}},
    };
    for (const Case& c : cases) {
        const Result<ServerFileList> list = ServerFilesOfComparison(state, uploads, remoteFiles, c.masks);
        ASSERT_TRUE(list) << c.name << ": " << list.error().text;
        EXPECT_FALSE(list->canceled) << c.name;
        EXPECT_EQ(Paths(list->entries), c.wanted) << c.name;
    }
    // When nothing matches, the result is a refusal that quotes the masks, not an empty list.
    const Result<ServerFileList> none =
        ServerFilesOfComparison(state, uploads, remoteFiles, {"*.nope", "x/*"});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), (Error{"No server file matches \"*.nope\" or \"x/*\"", ErrorKind::Refusal}));
}

// TakeSnapshot is left out on purpose: snapshotFn then names a file that does not exist.
TEST_P(BulkFileCommandsTest, WithoutASnapshotThereIsNoList) {
    const Result<ServerFileList> list = ServerFilesOfComparison(state, uploads, remoteFiles, {});
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().text, "Snapshot not found: " + project.snapshotFn);
}

TEST_P(BulkFileCommandsTest, DownloadAllWritesBelowItsFolderAndEndsWithTheUnreadFolders) {
    // The sizes must equal those of the real files: the second run skips a file because its 8
    // bytes on disk match the 8 listed here.
    const std::vector<remote::ReportEntry> entries{{"a.txt", 8}, {"sub/b.txt", 8}};
    // This folder exists only in the state, not on the server. It must come back as the single
    // error of the run, which also shows that the two downloads added none.
    state.ServerUnreadFolders = {site + "locked/"};
    // Without a folder of its own the plan falls back to server_files/ below the local root. This
    // plan is only inspected; the one that runs writes to the data folder.
    const BulkDownloadPlan byDefault = PlanBulkDownload(project, state, entries, std::nullopt, false);
    EXPECT_EQ(byDefault.options.baseFolder, local.Path() + "server_files/");
    const std::string elsewhere = data.Path() + "elsewhere/";
    const BulkDownloadPlan plan = PlanBulkDownload(project, state, entries, elsewhere, true);
    EXPECT_EQ(plan.options.baseFolder, elsewhere);
    EXPECT_TRUE(plan.options.skipSameSize);

    std::atomic<bool> dontLook{false};
    const remote::BulkResult result = RunBulkDownload(client, project, plan, notCanceled, dontLook, ui);
    EXPECT_EQ(result.done, 2) << server.Logs();
    EXPECT_EQ(Read(elsewhere + "a.txt"), "server a");
    EXPECT_EQ(Read(elsewhere + "sub/b.txt"), "server b");
    EXPECT_EQ(result.errors, remote::UnreadFolderErrors(state));
    EXPECT_EQ(result.errors.size(), 1U);
    EXPECT_FALSE(dontLook.load()) << "the queue may look again once the run has ended";

    // Again with skip-same-size: both are there with the listed size.
    const remote::BulkResult again = RunBulkDownload(client, project, plan, notCanceled, dontLook, ui);
    EXPECT_EQ(again.done, 0);
    EXPECT_EQ(again.skipped, 2);
}

TEST_P(BulkFileCommandsTest, DeleteAllAsksUnlessTheQuestionIsOff) {
    const std::vector<remote::ReportEntry> entries{{"a.txt", 8}, {"sub/b.txt", 8}};
    // The answer has to be scripted before the call, because the question is asked while
    // DeleteServerFiles runs.
    ui.ScriptYesNoCancel(Answer::No);
    const remote::BulkResult declined = DeleteServerFiles(client, project, entries, true, notCanceled, ui);
    EXPECT_TRUE(declined.declined);
    EXPECT_TRUE(fs::exists(site + "a.txt"));
    // The 2 counts the entries passed in, not the three files on the server.
    EXPECT_EQ(ui.Texts("yesnocancel"),
              std::vector<std::string>{"Are you sure you want to delete 2 REMOTE files?"});

    const remote::BulkResult deleted = DeleteServerFiles(client, project, entries, false, notCanceled, ui);
    EXPECT_FALSE(deleted.declined);
    EXPECT_EQ(deleted.done, 2) << server.Logs();
    EXPECT_FALSE(fs::exists(site + "a.txt"));
    EXPECT_FALSE(fs::exists(site + "sub/b.txt"));
    // It was not among the entries, so the deletion must leave it alone.
    EXPECT_TRUE(fs::exists(site + "old/c.zip"));
    // The recorded questions add up over the test, so the 1 is the question from the declined
    // call.
    EXPECT_EQ(ui.Texts("yesnocancel").size(), 1U) << "no question with the question off";
}

// Every test above runs once for each server that RealWebServers lists.
INSTANTIATE_TEST_SUITE_P(Servers, BulkFileCommandsTest, testing::RealWebServers(),
                         testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::app
