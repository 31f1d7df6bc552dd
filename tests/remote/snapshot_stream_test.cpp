// The streamed snapshot end to end on the real web servers: stored as it arrives, a cut-off reply never
// taken for a whole one, a large tree within a host's memory limit, and the reply of an older agent.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "common/files.h"
#include "remote/snapshot_service.h"
#include "serverlink/agent_client.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "serverlink/server_reply.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/web_servers.h"

namespace pellwick::remote {
namespace {

using testing::WebServerKind;

const AgentLogin kLogin{"owner", "ENC-secret"};
const std::string kPreviousSnapshot =
    "\xEF\xBB\xBF|files.v2|\r\n|/previous/\r\nkept.txt|1|2020-01-01 00:00:00|2020-01-01 00:00:00|0\r\n";

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string CurrentAgent() {
    return ConfigureAgentScript(EmbeddedAgentScript(), kLogin.username, kLogin.password).value();
}

// The agent as it was before the streamed snapshot: it knows no snapshot_stream field.
std::string AgentBeforeStreaming() {
    std::string script = Replaced(CurrentAgent(), "pw_field('snapshot_stream') === '1'", "false");
    return Replaced(script, "'" + std::string(kAgentScriptVersion) + "'", "'1.0.0.35'");
}

// Empty files, which are quick to make: count of them in each of the folders.
void MakeTree(const std::string& root, int folders, int filesPerFolder) {
    for (int folder = 0; folder < folders; ++folder) {
        const std::string dir = root + "d" + std::to_string(folder) + "/";
        std::filesystem::create_directories(dir);
        for (int file = 0; file < filesPerFolder; ++file) {
            std::ofstream(dir + "file-" + std::to_string(file) + ".txt");
        }
    }
}

std::string Read(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

class SnapshotStreamTest : public ::testing::TestWithParam<WebServerKind> {
  protected:
    void Serve(const std::string& script, const testing::PhpHost& host = {}) {
        server_ = std::make_unique<testing::AgentServer>(GetParam(), script, host);
        site_ = server_->BaseFolder() + "site/";
        std::filesystem::create_directories(site_);
        project_.agentUrl = server_->Url();
        project_.login = kLogin;
        project_.remoteRootDirectory = site_;
        project_.remoteRootDir = site_;
        project_.localRootDir = local_.Path();
        project_.snapshotFn = data_.Path() + "site.snapshot";
        project_.tempFolder = temp_.Path();
        project_.lastReplyFn = LastReplyFn(data_.Path());
        std::ofstream(project_.snapshotFn, std::ios::binary) << kPreviousSnapshot;
    }

    SnapshotAttempt Request() {
        const std::atomic<bool> canceled{false};
        return RequestSnapshotOnce(client_, project_, true, canceled, ui_);
    }

    std::string ErrorText(const SnapshotAttempt& attempt) const {
        return attempt.error ? attempt.error->text : std::string();
    }

    void ExpectPreviousSnapshotKept(const SnapshotAttempt& attempt) {
        EXPECT_EQ(attempt.result, SnapshotAttemptResult::Failed);
        EXPECT_NE(ErrorText(attempt).find("the stored snapshot was kept"), std::string::npos)
            << ErrorText(attempt);
        std::cout << "the reason given: " << ErrorText(attempt) << "\n";
        EXPECT_EQ(Read(project_.snapshotFn), kPreviousSnapshot);
        EXPECT_FALSE(std::filesystem::exists(project_.snapshotFn + ".incoming"));
    }

    std::unique_ptr<testing::AgentServer> server_;
    std::string site_;
    testing::TempFolder local_;
    testing::TempFolder data_;
    testing::TempFolder temp_;
    RemoteProject project_;
    testing::RecordingUi ui_;
    ScopedUi installed_{ui_};
    AgentClient client_;
};

TEST_P(SnapshotStreamTest, AStreamedSnapshotIsStoredAsAnOlderAgentsReplyIs) {
    // One tree for both agents, so that both read its folders in the same order.
    const testing::TempFolder tree;
    MakeTree(tree.Path(), 3, 400);
    std::ofstream(tree.Path() + "top.txt") << "top";
    std::string stored[2];
    const std::string scripts[2] = {CurrentAgent(), AgentBeforeStreaming()};
    for (int agent = 0; agent < 2; ++agent) {
        Serve(scripts[agent]);
        project_.remoteRootDirectory = tree.Path();
        project_.remoteRootDir = tree.Path();
        const SnapshotAttempt attempt = Request();
        ASSERT_EQ(attempt.result, SnapshotAttemptResult::Stored) << ErrorText(attempt);
        stored[agent] = Read(project_.snapshotFn);
        EXPECT_FALSE(std::filesystem::exists(project_.snapshotFn + ".incoming"));
        EXPECT_EQ(Read(project_.snapshotFn + ".agent").substr(0, 11),
                  "\xEF\xBB\xBF" + std::string(agent == 0 ? kAgentScriptVersion : "1.0.0.35"));
    }
    EXPECT_EQ(stored[0], stored[1]);
    EXPECT_EQ(stored[0].find("[snapshot"), std::string::npos);
    EXPECT_EQ(stored[0].find(" entries"), std::string::npos);
    EXPECT_NE(stored[0].find("|" + tree.Path() + "d2/\r\n"), std::string::npos);
    EXPECT_NE(stored[0].find("file-399.txt|0|"), std::string::npos);
}

TEST_P(SnapshotStreamTest, AFatalErrorInTheMiddleKeepsThePreviousSnapshot) {
    // The first folder goes out before the walk reaches the second, whose file list alone is more than
    // PHP may hold.
    Serve(CurrentAgent(), testing::PhpHost{{{"memory_limit", "4M"}}});
    MakeTree(site_ + "a/", 1, 3000);
    MakeTree(site_ + "b/", 1, 40000);
    const SnapshotAttempt attempt = Request();
    ExpectPreviousSnapshotKept(attempt);
    // PHP's own words, which the agent puts in the stream in place of the end line.
    EXPECT_NE(ErrorText(attempt).find("Allowed memory size"), std::string::npos) << ErrorText(attempt);
}

TEST_P(SnapshotStreamTest, AServerStoppedInTheMiddleKeepsThePreviousSnapshot) {
    Serve(CurrentAgent());
    MakeTree(site_, 50, 2000);
    SnapshotAttempt attempt;
    std::thread request([&] { attempt = Request(); });
    // Stopped once the snapshot has begun to arrive, long before its walk ends.
    for (int wait = 0; wait < 3000 && !std::filesystem::exists(project_.snapshotFn + ".incoming"); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    server_->Stop();
    request.join();
    ExpectPreviousSnapshotKept(attempt);
}

// A host's usual memory limit and a tree whose whole snapshot text alone would take a third of it.
TEST(SnapshotStreamLarge, TwoHundredThousandFilesFitInAMemoryLimitOf32M) {
    testing::TempFolder data;
    testing::AgentServer server(WebServerKind::NginxPhpFpm, CurrentAgent(),
                                testing::PhpHost{{{"memory_limit", "32M"}}});
    const std::string site = server.BaseFolder() + "site/";
    MakeTree(site, 200, 1000);
    RemoteProject project;
    project.agentUrl = server.Url();
    project.login = kLogin;
    project.remoteRootDirectory = site;
    project.remoteRootDir = site;
    project.snapshotFn = data.Path() + "site.snapshot";
    project.lastReplyFn = LastReplyFn(data.Path());
    testing::RecordingUi ui;
    const ScopedUi installed(ui);
    AgentClient client;
    const std::atomic<bool> canceled{false};
    const SnapshotAttempt attempt = RequestSnapshotOnce(client, project, true, canceled, ui);
    ASSERT_EQ(attempt.result, SnapshotAttemptResult::Stored) << (attempt.error ? attempt.error->text : "");
    const std::string stored = Read(project.snapshotFn);
    EXPECT_NE(stored.find("|" + site + "d199/\r\n"), std::string::npos);
    EXPECT_NE(stored.find("file-999.txt|0|"), std::string::npos);
    // The format line, 201 folder lines and the files.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), 1 + 201 + 200000);
    // The agent's own figure, for the record.
    const std::string reply = Read(project.lastReplyFn);
    const std::size_t peak = reply.find("[peak memory]");
    ASSERT_NE(peak, std::string::npos) << reply;
    const long long peakBytes = std::stoll(reply.substr(peak + 15));
    std::cout << "agent's memory_get_peak_usage: " << peakBytes << " bytes\n";
    // The whole snapshot's text alone is 10 MB; the agent holds a piece and a folder at a time.
    EXPECT_LT(peakBytes, 4LL << 20);
}

INSTANTIATE_TEST_SUITE_P(Servers, SnapshotStreamTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::remote
