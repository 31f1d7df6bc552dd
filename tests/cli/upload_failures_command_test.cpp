// pellwick-cli upload when files fail: a server that stays down or comes back, Ctrl-C while a retry waits,
// and local files that cannot be read, are deleted or change during their upload, each named on standard
// error; against the agent under php -S and nginx + php-fpm.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/exit_codes.h"
#include "cli_agent_fixture.h"
#include "serverlink/agent_script.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/pushing_back_server.h"
#include "support/started_program.h"
#include "support/stopped_agent.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"

namespace pellwick::cli {
namespace {

using namespace std::chrono_literals;
constexpr int kChunkSize = 65536;
const std::string kCli = PELLWICK_CLI_FOLDER "/pellwick-cli";

std::string Varied(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 777;
    for (char& c : bytes) {
        state = state * 1103515245U + 12345U;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class UploadFailureCommandTest : public ::testing::TestWithParam<testing::WebServerKind> {
  protected:
    UploadFailureCommandTest()
        : server_(GetParam(), *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret")),
          remoteRoot_(server_.BaseFolder() + "site/") {
        std::filesystem::create_directories(remoteRoot_);
        data_.WriteFile(project_ + ".synch",
                        testing::AgentProjectFile(
                            site_.Path(), remoteRoot_, server_.Url(),
                            "[edUploadChunkSize.Value]\r\n" + std::to_string(kChunkSize) + ".00000\r\n"));
    }

    // The program in a process of its own, its output and errors in log_; `wrapper` runs it (setpriv).
    std::unique_ptr<testing::StartedProgram> Start(const std::vector<std::string>& args,
                                                   const std::vector<std::string>& wrapper = {}) {
        std::vector<std::string> all(wrapper.begin() + (wrapper.empty() ? 0 : 1), wrapper.end());
        if (!wrapper.empty()) {
            all.push_back(kCli);
        }
        all.insert(all.end(), args.begin(), args.end());
        return std::make_unique<testing::StartedProgram>(
            wrapper.empty() ? kCli : wrapper.front(), all,
            testing::StartedProgram::Environment{{"PELLWICK_DATA_DIR", data_.Path()}},
            logs_.Path() + "cli.log");
    }
    std::string Log() const { return ReadFileBytes(logs_.Path() + "cli.log"); }
    // The queue as `queue` prints it.
    std::string Queue() {
        return testing::RunCliCaught({"queue", project_}, testing::TestFolders(data_)).out;
    }

    testing::AgentServer server_;
    std::string remoteRoot_;
    testing::TempFolder data_;
    testing::TempFolder site_;
    testing::TempFolder logs_;
    const std::string project_ = testing::TestProjectName("upf_");
};

TEST_P(UploadFailureCommandTest, AServerLeftDownEndsTheUploadWithTheLastErrorAndExit1) {
    const std::string page = site_.WriteFile("page.html", "<p>page</p>");
    server_.Stop();
    const auto cli = Start({"--yes", "upload", project_, "--retry-for", "3", "--no-snapshot"});
    const std::optional<int> code = cli->WaitForExit(90s);
    ASSERT_EQ(code, std::optional<int>(kExitFailed)) << Log();
    EXPECT_NE(Log().find("*** error: " + page +
                         " was not uploaded: the server did not answer for 3 s (last error: "),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("failed: 1"), std::string::npos) << Log();
    EXPECT_NE(Queue().find("page.html\t"), std::string::npos) << "the file stays queued";
}

TEST_P(UploadFailureCommandTest, AServerBackWithinTheRetryTimeCompletesTheUpload) {
    const std::string bytes = Varied(3 * kChunkSize + 7);
    site_.WriteFile("big.bin", bytes);
    server_.Stop();
    const auto cli = Start({"--yes", "upload", project_, "--retry-for", "60", "--no-snapshot"});
    std::this_thread::sleep_for(2s);
    server_.Restart();
    const std::optional<int> code = cli->WaitForExit(120s);
    ASSERT_EQ(code, std::optional<int>(kExitDone)) << Log();
    EXPECT_NE(Log().find("*** exception: IN winHttp1.Post: "), std::string::npos) << Log();
    EXPECT_TRUE(ReadFileBytes(remoteRoot_ + "big.bin") == bytes);
    EXPECT_EQ(Queue().find("big.bin\t"), std::string::npos);
}

// A rate limiter that refuses every request: each wait is what it asked, until the retry time is used up.
TEST_P(UploadFailureCommandTest, AServerThatKeepsAskingToWaitFailsTheFileAtTheRetryLimitAndExit1) {
    const std::string page = site_.WriteFile("page.html", "<p>page</p>");
    const std::string agent = server_.WebRoot() + server_.Url().substr(server_.Url().rfind('/') + 1);
    const std::string state = server_.BaseFolder() + "server/limiter";
    std::ofstream(server_.WebRoot() + "limited.php")
        << testing::AgentBehindARateLimiter(agent, state, 1000, 429, testing::RetryAfterForm::Seconds, 1);
    data_.WriteFile(project_ + ".synch",
                    testing::AgentProjectFile(site_.Path(), remoteRoot_,
                                              testing::UrlBeside(server_.Url(), "limited.php"), ""));
    const auto cli = Start({"--yes", "upload", project_, "--retry-for", "3", "--no-snapshot"});
    const std::optional<int> code = cli->WaitForExit(60s);
    ASSERT_EQ(code, std::optional<int>(kExitFailed)) << Log();
    EXPECT_NE(
        Log().find("*** error: " + page +
                   " was not uploaded: the server asks to wait (429 Too Many Requests) beyond the retry "
                   "time of 3 s"),
        std::string::npos)
        << Log();
    EXPECT_NE(Log().find("failed: 1"), std::string::npos) << Log();
    EXPECT_EQ(testing::EarlyRequests(ReadFileBytes(state)), 0) << Log();
    EXPECT_FALSE(std::filesystem::exists(remoteRoot_ + "page.html"));
    EXPECT_NE(Queue().find("page.html\t"), std::string::npos) << "the file stays queued";
}

TEST_P(UploadFailureCommandTest, CtrlCWhileARetryWaitsEndsTheUpload) {
    site_.WriteFile("page.html", "<p>page</p>");
    server_.Stop();
    const auto cli = Start({"--yes", "upload", project_, "--retry-for", "600", "--no-snapshot"});
    // Attempts at 0, 0.5, 1.5 and 3.5 s: after the fourth the wait is 4 s long.
    bool fourth = false;
    for (int i = 0; i < 300 && !fourth && cli->Running(); ++i) {
        std::this_thread::sleep_for(50ms);
        fourth = Count(Log(), "*** exception: IN winHttp1.Post: ") >= 4;
    }
    ASSERT_TRUE(fourth) << Log();
    std::this_thread::sleep_for(200ms);
    cli->Interrupt();
    const std::optional<int> code = cli->WaitForExit(3s);
    ASSERT_EQ(code, std::optional<int>(kExitFailed)) << "still waiting after Ctrl-C\n" << Log();
    EXPECT_EQ(Count(Log(), "*** exception: IN winHttp1.Post: "), 4u) << Log();
    EXPECT_NE(Log().find("The upload was interrupted"), std::string::npos) << Log();
}

// Root reads any file whatever its mode, so as root the program runs without that power.
TEST_P(UploadFailureCommandTest, AnUnreadableFileIsNamedWithTheSystemsReason) {
    const std::string locked = site_.WriteFile("locked.html", "<p>secret</p>");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    std::vector<std::string> wrapper;
    if (geteuid() == 0) {
        wrapper = {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
                   "--bounding-set=-dac_override,-dac_read_search", "--"};
    }
    const auto cli = Start({"--yes", "upload", project_, "--no-snapshot"}, wrapper);
    const std::optional<int> code = cli->WaitForExit(60s);
    ASSERT_EQ(code, std::optional<int>(kExitFailed)) << Log();
    EXPECT_NE(Log().find("*** error: " + locked + " could not be read: Permission denied"), std::string::npos)
        << Log();
    EXPECT_FALSE(std::filesystem::exists(remoteRoot_ + "locked.html"));
}

TEST_P(UploadFailureCommandTest, TheAgentsRefusalNamesTheFile) {
    // A file on the server where the upload needs a folder: the agent cannot create the folder.
    std::ofstream(remoteRoot_ + "blocked", std::ios::binary) << "a file, not a folder";
    const std::string failing = site_.WriteFile("blocked/page.html", "<p>page</p>");
    const auto cli = Start({"--yes", "upload", project_, "--no-snapshot"});
    const std::optional<int> code = cli->WaitForExit(60s);
    ASSERT_EQ(code, std::optional<int>(kExitFailed)) << Log();
    EXPECT_NE(Log().find("*** error: (CheckServerReply): " + failing + ": "), std::string::npos) << Log();
}

struct LocalChangeCase {
    const char* name;
    // How often the file grows while its upload is held: once, or once in each of its two passes.
    int growths;
    std::optional<int> code;
    // On standard error after the file's path; a file sent again says so in the log only.
    const char* said;
};

// The agent holds the second chunk of each pass while the test deletes or grows the file.
TEST_P(UploadFailureCommandTest, AFileDeletedOrGrownDuringItsUploadIsNamedWithWhatHappened) {
    const LocalChangeCase cases[] = {
        {"deleted", 0, kExitFailed, " was deleted during the upload"},
        {"grown_once", 1, kExitDone, nullptr},
        {"grown_twice", 2, kExitFailed, ": the file changed while it was being uploaded; it stays queued"},
    };
    for (const LocalChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".bin";
        // An older server copy: a request that claimed a local time of 0 would be told of a conflict.
        std::ofstream(remoteRoot_ + name, std::ios::binary) << "the server copy";
        const std::string local = site_.WriteFile(name, Varied(std::size_t{4} * kChunkSize));
        server_.HoldRepliesAfter(1);
        const auto cli = Start({"--yes", "upload", project_, name, "--no-snapshot"});
        ASSERT_TRUE(server_.WaitUntilHeld(30s)) << Log();
        if (c.growths == 0) {
            std::filesystem::remove(local);
            server_.HoldReplies(false);
        }
        for (int growth = 1; growth <= c.growths; ++growth) {
            std::ofstream(local, std::ios::binary | std::ios::app) << "grown " << growth;
            if (growth < c.growths) {
                server_.HoldRepliesAfter(1);
                ASSERT_TRUE(server_.WaitUntilHeld(30s)) << Log();
            } else {
                server_.HoldReplies(false);
            }
        }
        const std::optional<int> code = cli->WaitForExit(60s);
        const std::string log = Log();
        ASSERT_EQ(code, c.code) << log;
        if (c.said != nullptr) {
            EXPECT_NE(log.find(local + c.said), std::string::npos) << log;
        }
        EXPECT_EQ(log.find("Do you want to upload the file?"), std::string::npos) << log;
        EXPECT_EQ(log.find("CURRENT_UPLOAD_current_chunk_idx"), std::string::npos) << log;
        if (c.code == kExitDone) {
            EXPECT_TRUE(ReadFileBytes(remoteRoot_ + name) == ReadFileBytes(local))
                << "the server holds the file as it is now";
        } else {
            EXPECT_EQ(ReadFileBytes(remoteRoot_ + name), "the server copy");
        }
        std::filesystem::remove(local);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadFailureCommandTest, testing::RealWebServers(),
                         testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::cli
