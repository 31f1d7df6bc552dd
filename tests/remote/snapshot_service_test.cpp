// Snapshots fetched from the agent: stored and compared, failed attempts, and a cancel during a held reply.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/text.h"
#include "core/compare_job.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/snapshot_job.h"
#include "remote/snapshot_service.h"
#include "remote_fixture.h"
#include "support/pushing_back_server.h"
#include "support/stopped_agent.h"

namespace pellwick::remote {
namespace {

using namespace std::chrono_literals;
using SnapshotService = RemoteFixture;

// Hours the server's clock (UTC under the harness) is ahead of the local wall clock now.
double ServerHoursAhead() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return -static_cast<double>(local.tm_gmtoff) / 3600.0;
}

TEST_F(SnapshotService, AStoredSnapshotIsWhatTheComparisonReads) {
    ServerFile("same.txt", "same");
    ServerFile("sub/server-only.txt", "s");
    ServerFile("changed.txt", "server version");
    const std::string same = LocalFile("same.txt", "same");
    LocalFile("changed.txt", "local");
    LocalFile("local-only.txt", "l");
    // The local copy carries the server file's time, as after a download.
    std::filesystem::last_write_time(same, std::filesystem::last_write_time(site + "same.txt"));
    project.serverTimeOffsetHours = ServerHoursAhead();

    std::atomic<bool> canceled{false};
    const SnapshotOutcome outcome = RequestSnapshot(client, project, canceled, ui);
    ASSERT_TRUE(outcome.stored) << ::testing::PrintToString(Texts(outcome.errors));
    EXPECT_EQ(outcome.attempts, 1);
    const std::string stored = Read(project.snapshotFn);
    EXPECT_EQ(stored.substr(0, 17), "\xEF\xBB\xBF|files.v2|\r\n|/")
        << "the marker line, then the root folder";
    EXPECT_EQ(stored.find("[snapshot]"), std::string::npos);

    ComparisonState state;
    state.LocalRootDir = project.localRootDir;
    state.RemoteRootDir = project.remoteRootDir;
    state.ServerTimeOffsetHours = project.serverTimeOffsetHours;
    state.SnapshotFn = project.snapshotFn;
    UploadRecords uploads;
    RemoteFileRecords remotes;
    remotes.SetProjectValues(state.LocalRootDir, state.RemoteRootDir, state.ServerTimeOffsetHours);
    const Result<CompareOutcome> compared = CompareTrees(state, uploads, remotes, {});
    ASSERT_TRUE(compared) << compared.error().text;
    ASSERT_EQ(*compared, CompareOutcome::Completed);
    std::map<std::string, std::string> statuses;
    for (const TMergedFileRecord& row : state.MergedRows) {
        if (row.IsFileRow()) {
            statuses[std::string(row.FileName)] = std::string(CompareStatusName(row.Status));
        }
    }
    EXPECT_EQ(statuses, (std::map<std::string, std::string>{{"changed.txt", "ID_4_updated"},
                                                            {"local-only.txt", "ID_1_right_only_new"},
                                                            {"same.txt", "ID_0_identical"},
                                                            {"server-only.txt", "ID_2_left_only_deleted"}}));
}

TEST_F(SnapshotService, FiveFailedAttemptsLeaveTheOldFile) {
    const std::string old = "\xEF\xBB\xBF|files.v2|\r\n";
    std::ofstream(project.snapshotFn, std::ios::binary) << old;
    // php -S answers a missing script with its 404 page: no version, so attempts 1 to 4 fail silently.
    project.agentUrl = server.Url() + ".missing.php";
    std::atomic<bool> canceled{false};
    const SnapshotOutcome outcome = RequestSnapshot(client, project, canceled, ui);
    EXPECT_FALSE(outcome.stored);
    EXPECT_FALSE(outcome.canceled);
    EXPECT_EQ(outcome.attempts, 5);
    ASSERT_EQ(outcome.errors.size(), 1u) << "only the last attempt reports the reply";
    EXPECT_EQ(outcome.errors[0].text, "404 Not Found");
    EXPECT_EQ(ui.Texts("notify"), std::vector<std::string>(4, "retrying snapshot"));
    EXPECT_EQ(Read(project.snapshotFn), old);
}

// An agent that a fatal error stopped half-way through the walk, where display_errors is off: PHP answers
// 500 with the lines written so far, which read as a whole snapshot.
TEST_F(SnapshotService, ASnapshotCutShortByAFatalErrorIsNotStored) {
    std::ofstream(server.WebRoot() + "stopped.php")
        << testing::AgentStoppedByAFatalError({"[snapshot]", "|files.v2|", "|/s/"});
    project.agentUrl = testing::UrlBeside(server.Url(), "stopped.php");
    std::atomic<bool> canceled{false};
    const SnapshotOutcome outcome = RequestSnapshot(client, project, canceled, ui);
    EXPECT_FALSE(outcome.stored);
    ASSERT_EQ(outcome.errors.size(), 5u);
    EXPECT_EQ(outcome.errors[0].text,
              "The server answered 500 Internal Server Error; the reply may be incomplete - URL:" +
                  project.agentUrl);
    EXPECT_FALSE(Exists(project.snapshotFn));
}

// A rate limiter refuses the first request and any that comes before the wait it named.
TEST_F(SnapshotService, TheNextAttemptWaitsWhatARateLimiterAsked) {
    ServerFile("a.txt", "a");
    const std::string agent = server.WebRoot() + server.Url().substr(server.Url().rfind('/') + 1);
    const std::string state = server.BaseFolder() + "server/limiter";
    std::ofstream(server.WebRoot() + "limited.php")
        << testing::AgentBehindARateLimiter(agent, state, 1, 429, testing::RetryAfterForm::Seconds, 1);
    project.agentUrl = testing::UrlBeside(server.Url(), "limited.php");
    std::atomic<bool> canceled{false};
    const SnapshotOutcome outcome = RequestSnapshot(client, project, canceled, ui);
    ASSERT_TRUE(outcome.stored) << ::testing::PrintToString(Texts(outcome.errors));
    EXPECT_EQ(outcome.attempts, 2);
    EXPECT_EQ(testing::EarlyRequests(Read(state)), 0);
}

// A host's bot check answers 200 with its page: named, and no snapshot is stored from it.
TEST_F(SnapshotService, AFirewallPageIsNamedAndNoSnapshotIsStored) {
    std::ofstream(server.WebRoot() + "checked.php") << testing::FirewallPage("Attention Required!");
    project.agentUrl = testing::UrlBeside(server.Url(), "checked.php");
    std::atomic<bool> canceled{false};
    const SnapshotOutcome outcome = RequestSnapshot(client, project, canceled, ui);
    EXPECT_FALSE(outcome.stored);
    ASSERT_EQ(outcome.errors.size(), 1u) << "only the last attempt reports the reply";
    EXPECT_EQ(outcome.errors[0].text,
              "The server answered with a web page, not the agent (a firewall or the host's protection may "
              "have caught the request): Attention Required!");
    EXPECT_FALSE(Exists(project.snapshotFn));
}

TEST_F(SnapshotService, RefusalsComeBackAsTheirTexts) {
    std::atomic<bool> canceled{false};
    RemoteProject noRoot = project;
    noRoot.remoteRootDirectory = "  ";
    EXPECT_EQ(Texts(RequestSnapshot(client, noRoot, canceled, ui).errors),
              std::vector<std::string>{"Remote path not defined"});

    RemoteProject ftp = project;
    ftp.httpMode = false;
    EXPECT_EQ(Texts(RequestSnapshot(client, ftp, canceled, ui).errors),
              std::vector<std::string>(5, "This function is only available in HTTP mode"));

    RemoteProject missing = project;
    missing.remoteRootDirectory = site + "nowhere";
    const SnapshotOutcome outcome = RequestSnapshot(client, missing, canceled, ui);
    ASSERT_EQ(outcome.errors.size(), 5u);
    // The reply check gives its reason as the agent wrote it: the path keeps its letter case.
    EXPECT_EQ(outcome.errors[0].text.rfind("error: directory " + site + "nowhere/ not found", 0), 0u)
        << outcome.errors[0].text;
    EXPECT_FALSE(Exists(project.snapshotFn));
}

TEST_F(SnapshotService, CancelEndsAHeldRequestAndNoFurtherAttemptFollows) {
    ServerFile("a.txt", "a");
    const std::string old = "\xEF\xBB\xBF|files.v2|\r\n";
    std::ofstream(project.snapshotFn, std::ios::binary) << old;
    server.HoldReplies(true);
    SnapshotJob job(project, ui);
    job.Start();
    ASSERT_TRUE(server.WaitUntilHeld(10s)) << server.Logs();
    EXPECT_TRUE(job.Running());
    job.Cancel();
    const SnapshotOutcome outcome = job.Wait();
    // The reply is held back for 30 s: the request ended by the stop, not by a reply.
    EXPECT_TRUE(outcome.requestStopped);
    EXPECT_TRUE(outcome.canceled);
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_TRUE(ui.Texts("notify").empty());
    EXPECT_EQ(Read(project.snapshotFn), old);
}

}  // namespace
}  // namespace pellwick::remote
