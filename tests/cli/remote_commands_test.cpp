// pellwick-cli snapshot, download, download-all, delete-remote, rename-remote and verify on a project whose
// agent runs under php -S.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

#include "app/download_mutex.h"
#include "cli/exit_codes.h"
#include "cli_agent_fixture.h"
#include "common/date_time.h"
#include "common/named_mutex.h"
#include "platform/local_time.h"
#include "serverlink/agent_script.h"
#include "serverlink/http_timeouts.h"
#include "serverlink/loopback_http_server.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/holding_child.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

// Fixture with a running agent and a project that points at it. The folders data and local and the
// Run function come from CliFolders, a base class, so they are ready before the server and the
// project file are made. The agent is configured with a login of its own, and the site it serves
// lies under the server's base folder.
class RemoteCommandsTest : public ::testing::Test, protected testing::CliFolders {
  protected:
    using CliFolders::Run;  // not ::testing::Test::Run

    RemoteCommandsTest()
        : server(testing::WebServerKind::PhpBuiltIn,
                 *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret")),
          site(server.BaseFolder() + "site/") {
        std::filesystem::create_directories(local.Path());
        // These two files are what the server holds at the start of each test. Their lengths
        // matter later: "server index" is 12 bytes, the number expected in the snapshot and in the
        // download's result.
        WriteFileBytes(site + "index.php", "server index");
        WriteFileBytes(site + "sub/page.txt", "page");
        WriteProject(project, server.Url());
    }

    // Writes the project file directly instead of running project new, so these tests do not
    // depend on that command and can point a second project at another address.
    void WriteProject(const std::string& name, const std::string& agentUrl) const {
        data.WriteFile(name + ".synch", testing::AgentProjectFileWithoutCode(local.Path(), site, agentUrl));
    }

    const std::string project = testing::TestProjectName("remote_");
    // Declared before site, because members are built in the order of their declaration and site
    // is made from the server's base folder.
    testing::AgentServer server;
    std::string site;
};

TEST_F(RemoteCommandsTest, SnapshotStoresTheProjectsSnapshot) {
    const CliRun run = Run({"snapshot", project, "--json"});
    ASSERT_EQ(run.code, kExitDone) << run.err;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    // The whole document is compared, so a key that is added, renamed or dropped fails the test,
    // not just a changed value.
    EXPECT_EQ(document, nlohmann::json({{"stored", true},
                                        {"attempts", 1},
                                        {"snapshot", data.Path() + project + ".snapshot"},
                                        {"errors", nlohmann::json::array()},
                                        {"unreadableFolders", nlohmann::json::array()}}));
    const CliRun text = Run({"snapshot", project});
    ASSERT_EQ(text.code, kExitDone) << text.err;
    EXPECT_EQ(text.out, data.Path() + project + ".snapshot\n");
    EXPECT_NE(ReadFileBytes(data.Path() + project + ".snapshot").find("index.php|12|"), std::string::npos);
}

TEST_F(RemoteCommandsTest, SnapshotWaitsWhileAnotherRunHoldsTheDownloadMutex) {
    // Locks of this test's own, so runs of other tests cannot hold the mutex meanwhile.
    const testing::ScopedEnv locks("XDG_RUNTIME_DIR", data.Path());
    // A second handle in this process stands for the window run: the locks are per handle.
    const std::string mutex(app::kDownloadMutexName);
    ASSERT_TRUE(CreateNamedMutex(mutex));
    // The command runs on a thread of its own, since it is expected to block until this thread
    // releases the mutex.
    std::future<CliRun> waiting = std::async(std::launch::async, [&] { return Run({"snapshot", project}); });
    // A time-out is the wanted result here: after 1.5 seconds the command is still waiting, and
    // the next line shows that it has stored nothing meanwhile.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
    EXPECT_FALSE(std::filesystem::exists(data.Path() + project + ".snapshot"));
    ASSERT_TRUE(ReleaseNamedMutex(mutex));
    // The limit turns a command that does not notice the release into a failed check with a clear
    // place.
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const CliRun run = waiting.get();
    ASSERT_EQ(run.code, kExitDone) << run.err;
    EXPECT_NE(run.err.find("Waiting for other download process to exit"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(data.Path() + project + ".snapshot"));
    EXPECT_FALSE(MutexExists(mutex)) << "the command lets go of it when it ends";
}

// Counts matches that do not overlap, as the search goes on behind each one: "aa" is found twice
// in "aaaa". The part must not be empty, or the search would stay where it is.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The time-outs are the program's settings, which a run takes for the whole process.
class DefaultTimeoutsKept {
  public:
    // Restoring in the destructor also covers a test that is left early by a failed ASSERT.
    ~DefaultTimeoutsKept() { SetDefaultHttpTimeouts(kept_); }

  private:
    // Taken when the object is made, so it has to be made before the first command that reads
    // other time-outs from the settings.
    HttpTimeouts kept_ = DefaultHttpTimeouts();
};

TEST_F(RemoteCommandsTest, SnapshotOfAServerThatSaysNothingEndsAtTheStallTimeOut) {
    const testing::ScopedEnv locks("XDG_RUNTIME_DIR", data.Path());
    const DefaultTimeoutsKept keep;
    // Accepts every request and never answers.
    const testing::LoopbackHttpServer silent({{"", true}});
    // The stall time-out of 1 second keeps the test short, as it has to run out once for each
    // attempt. It also has to differ from the connect time-out of 5, so that the message shows
    // which of the two ended the wait.
    data.WriteFile("pellwick.ini",
                   "[edConnectTimeout.Value]\r\n5.00000\r\n[edStallTimeout.Value]\r\n1.00000\r\n");
    const std::string name = project + "_silent";
    WriteProject(name, silent.Url());
    const CliRun run = Run({"snapshot", name});
    EXPECT_EQ(run.code, kExitFailed) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string stalled =
        "Stall time-out: less than a byte a second came from or went to the server for 1 s - URL:" +
        silent.Url();
    // Five attempts are expected, each with its own message, so the command takes about five
    // seconds before it gives up.
    EXPECT_EQ(Occurrences(run.err, stalled), 5u) << "one for each attempt:\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(data.Path() + name + ".snapshot"));
    EXPECT_FALSE(MutexExists(std::string(app::kDownloadMutexName)))
        << "the command lets go of it when it ends";
}

// "held by cli_tests (process N) since T", T between the two times.
bool NamesTheHolder(const std::string& text, pid_t processId, std::time_t from, std::time_t to) {
    // The second in which the lock was taken is not known, just its bounds, so each second from
    // the first to the last is tried, both included. When the bounds are equal there is one try.
    for (std::time_t t = from; t <= to; ++t) {
        const std::string since = FormatDateTimeSec(platform::UnixTimeToLocalDays(static_cast<double>(t)));
        if (text.find("held by cli_tests (process " + std::to_string(processId) + ") since " + since) !=
            std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(RemoteCommandsTest, SnapshotAndDownloadAllGiveUpAfterLockWaitNamingTheHolder) {
    const testing::ScopedEnv locks("XDG_RUNTIME_DIR", data.Path());
    // Read before the child starts and again once it has been made, so the moment it took the lock
    // lies between the two times.
    const std::time_t before = std::time(nullptr);
    // Another process holds the lock and never lets go: a run that hangs.
    testing::HoldingChild other(
        [] { return static_cast<bool>(CreateNamedMutex(std::string(app::kDownloadMutexName))); });
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(other.Took());
    // Ends before the time, which is not known exactly; NamesTheHolder checks that part
    // separately.
    const std::string holder = "held by cli_tests (process " + std::to_string(other.ProcessId()) + ") since ";
    // Both commands wait for the same lock, so one holder is enough to stop either of them.
    for (const char* command : {"snapshot", "download-all"}) {
        const CliRun run = Run({command, project, "--lock-wait", "1"});
        EXPECT_EQ(run.code, kExitFailed) << command << "\n" << run.err;
        EXPECT_NE(run.err.find("Waiting for other download process to exit (the download lock is " + holder),
                  std::string::npos)
            << command << "\n"
            << run.err;
        EXPECT_NE(
            run.err.find("Gave up waiting for the other download process after 1 s: the download lock is " +
                         holder),
            std::string::npos)
            << command << "\n"
            << run.err;
        EXPECT_TRUE(NamesTheHolder(run.err, other.ProcessId(), before, after)) << command << "\n" << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(data.Path() + project + ".snapshot"));
    // The system drops the lock with the process that held it. A wait of 0 seconds is then enough,
    // which shows that the dead holder leaves nothing behind that blocks the next run.
    other.Kill();
    const CliRun free = Run({"snapshot", project, "--lock-wait", "0"});
    EXPECT_EQ(free.code, kExitDone) << free.err;
}

TEST_F(RemoteCommandsTest, DownloadFetchesOneFileAndRefusesAPathOutsideItsFolder) {
    // With --to the path names the file itself, so the server's folder "sub" does not appear in
    // it.
    const CliRun run = Run({"download", project, "sub/page.txt", "--to", local.Path() + "copy.txt"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(local.Path() + "copy.txt"), "page");

    // Without --to the file goes under server_files in the local root, and there it keeps its
    // server path, "sub/page.txt".
    const CliRun plain = Run({"download", project, "sub/page.txt"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(ReadFileBytes(local.Path() + "server_files/sub/page.txt"), "page");

    const CliRun json = Run({"download", project, "index.php", "--json"});
    ASSERT_EQ(json.code, kExitDone) << json.err;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["file"], local.Path() + "server_files/index.php");
    EXPECT_EQ(document["bytes"], 12);

    // The path leads out of the site's folder and straight back to a file that exists, so the
    // refusal is due to the form of the path and not to a file that could not be found.
    const CliRun escaping = Run({"download", project, "../site/index.php"});
    EXPECT_EQ(escaping.code, kExitFailed);
    EXPECT_EQ(escaping.out, "");
    EXPECT_NE(escaping.err.find("Refused \"../site/index.php\""), std::string::npos) << escaping.err;
}

TEST_F(RemoteCommandsTest, DownloadAllFetchesTheServerFilesOfTheComparison) {
    ASSERT_EQ(Run({"snapshot", project}).code, 0);
    // "same length!" and "server index" are both 12 bytes long. With --skip-same-size the file is
    // skipped by its size alone, so these other bytes have to survive the download.
    WriteFileBytes(local.Path() + "all/index.php", "same length!");  // as long as the server's, other bytes
    const CliRun run = Run({"download-all", project, "--to", local.Path() + "all", "--skip-same-size"});
    ASSERT_EQ(run.code, kExitDone) << run.err;
    // index.php is the one skipped and sub/page.txt the one fetched.
    EXPECT_EQ(run.out, "1 done, 1 skipped, 0 failed\n");
    EXPECT_EQ(ReadFileBytes(local.Path() + "all/index.php"), "same length!");
    EXPECT_EQ(ReadFileBytes(local.Path() + "all/sub/page.txt"), "page");
    // Now both files are there in the server's sizes, so a second run has nothing left to fetch: 0
    // done and 2 skipped.
    const CliRun again =
        Run({"download-all", project, "--to", local.Path() + "all", "--skip-same-size", "--json"});
    ASSERT_EQ(again.code, kExitDone) << again.err;
    const nlohmann::json document = nlohmann::json::parse(again.out);
    EXPECT_EQ(document["done"], 0);
    EXPECT_EQ(document["skipped"], 2);
}

TEST_F(RemoteCommandsTest, DeleteRemoteNeedsYesAndDeletesTheMatchingFiles) {
    ASSERT_EQ(Run({"snapshot", project}).code, 0);
    // No terminal and no --yes: the question has no answer, and nothing is deleted.
    const CliRun unanswered = Run({"delete-remote", project, "*.txt", "--json"});
    EXPECT_EQ(unanswered.code, kExitUnansweredQuestion) << unanswered.err;
    EXPECT_NE(unanswered.err.find("--yes"), std::string::npos) << unanswered.err;
    // The JSON document is printed even when the question stays open, so a script can read that
    // nothing was done.
    EXPECT_EQ(nlohmann::json::parse(unanswered.out)["done"], 0);
    EXPECT_TRUE(std::filesystem::exists(site + "sub/page.txt"));

    const CliRun run = Run({"delete-remote", project, "*.txt", "--yes", "--json"});
    ASSERT_EQ(run.code, kExitDone) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json({{"done", 1},
                                                              {"skipped", 0},
                                                              {"canceled", false},
                                                              {"declined", false},
                                                              {"errors", nlohmann::json::array()}}));
    // The mask "*.txt" has no folder in it and still matches a file inside "sub", while index.php
    // stays.
    EXPECT_FALSE(std::filesystem::exists(site + "sub/page.txt"));
    EXPECT_TRUE(std::filesystem::exists(site + "index.php"));
}

TEST_F(RemoteCommandsTest, MasksThatMatchNoServerFileAreRefusedBeforeAnyQuestion) {
    ASSERT_EQ(Run({"snapshot", project}).code, 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string refusal;
    };
    // The first case has no --yes: it must end with the refusal and not with the code for an
    // unanswered question. The second shows how several masks are joined in the message.
    const std::vector<Case> cases = {
        {"delete-remote", {"delete-remote", project, "*.zip"}, "error: No server file matches \"*.zip\""},
        {"delete-remote --yes",
         {"delete-remote", project, "*.zip", "old/*", "--yes", "--json"},
         "error: No server file matches \"*.zip\" or \"old/*\""},
        {"download-all",
         {"download-all", project, "*.zip", "--to", local.Path() + "none"},
         "error: No server file matches \"*.zip\""},
    };
    for (const Case& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.code, kExitFailed) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.name << ": " << run.err;
        // "REMOTE files" are words of the delete question, so their absence shows that the
        // question was not put.
        EXPECT_EQ(run.err.find("REMOTE files"), std::string::npos) << c.name << ": " << run.err;
    }
    EXPECT_TRUE(std::filesystem::exists(site + "index.php"));
    EXPECT_TRUE(std::filesystem::exists(site + "sub/page.txt"));
    // Not even the target folder is made when no file matches.
    EXPECT_FALSE(std::filesystem::exists(local.Path() + "none"));

    // A mask that matches downloads only what it matches.
    const CliRun some = Run({"download-all", project, "*.txt", "--to", local.Path() + "some"});
    ASSERT_EQ(some.code, kExitDone) << some.err;
    EXPECT_EQ(some.out, "1 done, 0 skipped, 0 failed\n");
    EXPECT_EQ(ReadFileBytes(local.Path() + "some/sub/page.txt"), "page");
    EXPECT_FALSE(std::filesystem::exists(local.Path() + "some/index.php"));
}

// The renames build on each other: page.txt becomes renamed.txt and then again.txt, so each step
// needs the name left by the one before.
TEST_F(RemoteCommandsTest, RenameRemoteRenamesInTheSameFolder) {
    const CliRun run = Run({"rename-remote", project, "sub/page.txt", "renamed.txt"});
    ASSERT_EQ(run.code, kExitDone) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(site + "sub/renamed.txt"), "page");
    const CliRun escaping = Run({"rename-remote", project, "sub/renamed.txt", "../up.txt"});
    // A new name with a folder in it is a usage error, found in the arguments themselves, whereas
    // the absent file further down is a failure of the run.
    EXPECT_EQ(escaping.code, kExitUsage);
    EXPECT_NE(escaping.err.find("NEW-NAME is a bare file name: ../up.txt"), std::string::npos)
        << escaping.err;
    EXPECT_TRUE(std::filesystem::exists(site + "sub/renamed.txt"));
    const CliRun json = Run({"rename-remote", project, "sub/renamed.txt", "again.txt", "--json"});
    ASSERT_EQ(json.code, kExitDone) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out)["to"], "again.txt");
    const CliRun missing = Run({"rename-remote", project, "sub/absent.txt", "x.txt"});
    EXPECT_EQ(missing.code, kExitFailed);
    EXPECT_NE(missing.err.find("error: file not found"), std::string::npos) << missing.err;
}

// The files are chosen by size. "same bytes" is equal on both sides, "server!" and "local!!" are 7
// bytes each but differ, and "short" against "much longer" is 5 against 11, so it is no same-size
// pair. The fixture's own two files exist on the server alone and form no pair either.
TEST_F(RemoteCommandsTest, VerifyListsTheSameSizePairsThatDiffer) {
    WriteFileBytes(site + "same.txt", "same bytes");
    WriteFileBytes(site + "sub/differs.txt", "server!");
    WriteFileBytes(site + "other-size.txt", "short");
    WriteFileBytes(local.Path() + "same.txt", "same bytes");
    WriteFileBytes(local.Path() + "sub/differs.txt", "local!!");
    WriteFileBytes(local.Path() + "other-size.txt", "much longer");
    // The snapshot comes after the files are written, because the pairs are chosen from the sizes
    // it records.
    ASSERT_EQ(Run({"snapshot", project}).code, kExitDone);

    const CliRun run = Run({"verify", project});
    ASSERT_EQ(run.code, kExitDone) << run.err;
    EXPECT_EQ(run.out,
              "sub/differs.txt\n2 same-size pairs: 1 identical, 1 different, 0 not compared (by hashes)\n");
    // The run before found the same difference and ended with kExitDone; --exit-code is what turns
    // a difference into a failing code.
    EXPECT_EQ(Run({"verify", project, "--exit-code"}).code, kExitFailed) << "a pair differs";

    // Removed after the snapshot, which still lists the file. It therefore stays a pair, but its
    // content can no longer be compared.
    std::filesystem::remove(site + "same.txt");
    const CliRun json = Run({"verify", project, "--json"});
    // A pair that could not be compared fails the command even without --exit-code, unlike a pair
    // that differs.
    EXPECT_EQ(json.code, kExitFailed) << "a pair was not compared";
    // The counts leave one of the 2 pairs over: 0 identical and 1 different, so 1 was not
    // compared. That pair is listed with a reason, while the one that differs needs none.
    EXPECT_EQ(nlohmann::json::parse(json.out),
              nlohmann::json({{"pairs", 2},
                              {"identical", 0},
                              {"different", 1},
                              {"method", "hashes"},
                              {"files",
                               {{{"path", "same.txt"},
                                 {"result", "missing on the server"},
                                 {"reason", "Not on the server: same.txt"}},
                                {{"path", "sub/differs.txt"}, {"result", "different"}}}}}));
    EXPECT_NE(json.err.find("same.txt: Not on the server: same.txt"), std::string::npos) << json.err;
    EXPECT_EQ(Run({"verify"}).code, kExitUsage);
}

}  // namespace
}  // namespace pellwick::cli
