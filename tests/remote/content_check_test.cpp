// Content comparison against the real agent on every test server: by hashes with the current agent,
// by downloads without a word to the user with agents that do not know the hash request.
#include "remote/content_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/text.h"
#include "remote/download_commands.h"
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

// Compares local files with their copies on a running test server and checks the verdicts, the
// method used and what the user gets to see. AgentText prepares the server script, either as it is
// or cut back to an older behaviour, and the fixture starts one server per test with it. Pair
// writes both sides directly to disk, and Check passes them to CheckContents. The same login goes
// into the script and into the project, so the two match until a test changes one of them.
const AgentLogin kLogin{"owner", "ENC-secret"};

// The order is also the index into the names in AgentName, so a new kind has to be added in the
// same place there.
enum class AgentKind { Current, UnknownMode, IgnoresUnknownModes };

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // Replaces the first match. A text that is not found is reported as a test failure, as the
    // script would otherwise stay unchanged and the test would run against the wrong kind of agent
    // without a sign.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The deployed agent, or the agent as it was before the hash request: 1.0.0.27 answers an unknown mode
// with an error, the first agents answered it with their version alone.
std::string AgentText(AgentKind kind) {
    std::string script = *ConfigureAgentScript(EmbeddedAgentScript(), kLogin.username, kLogin.password);
    if (kind == AgentKind::Current) {
        return script;
    }
    // Cuts from the label of the hash request up to the label of the download request. The two
    // cases have to stay next to each other in the script: a case placed between them would be
    // removed as well.
    const std::size_t from = script.find("    case 'get_file_hashes':");
    const std::size_t to = script.find("    case 'file_download':");
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
    script.erase(from, to - from);
    // The quotes are part of the search, so the version is matched as a complete string literal.
    // The client then sees an old version together with the missing mode.
    script = Replaced(script, "'" + std::string(kAgentScriptVersion) + "'", "'1.0.0.27'");
    if (kind == AgentKind::IgnoresUnknownModes) {
        // With the error call replaced by break, an unknown mode leaves the switch without an
        // error, so the client has to notice from the reply that no hashes came.
        script = Replaced(script, "pw_fail('error: unknown mode ' . $mode);", "break;");
    }
    return script;
}

void Write(const std::string& path, const std::string& bytes) {
    // The relative names include subfolders, which have to exist before the stream can open the
    // file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Setup {
    WebServerKind server;
    AgentKind agent;
};

const char* AgentName(AgentKind kind) {
    const char* names[] = {"CurrentAgent", "AgentWithoutHashMode", "AgentIgnoringUnknownModes"};
    return names[static_cast<int>(kind)];
}

// GoogleTest finds this through the type's namespace and uses it to describe the parameter in its
// messages.
void PrintTo(const Setup& setup, std::ostream* os) {
    *os << testing::WebServerName(setup.server) << " " << AgentName(setup.agent);
}

class ContentCheckTest : public ::testing::TestWithParam<Setup> {
  protected:
    void SetUp() override {
        // Each test gets its own server with the script of its parameter, so nothing carries over
        // from one agent kind to the next.
        server_ = std::make_unique<testing::AgentServer>(GetParam().server, AgentText(GetParam().agent));
        site_ = server_->BaseFolder() + "site/";
        std::filesystem::create_directories(site_);
        project_.agentUrl = server_->Url();
        project_.login = kLogin;
        // The server runs on this machine, so the remote root is an ordinary local folder and Pair
        // can put the server's copies there without an upload.
        project_.remoteRootDirectory = site_;
        project_.remoteRootDir = site_;
        project_.localRootDir = local_.Path();
        project_.tempFolder = temp_.Path();
        project_.lastReplyFn = LastReplyFn(data_.Path());
    }

    // A pair of the given contents; an empty text leaves that side without the file.
    ContentPair Pair(const std::string& relative, const std::string& localBytes,
                     const std::string& serverBytes) {
        if (!localBytes.empty()) {
            Write(local_.Path() + relative, localBytes);
        }
        if (!serverBytes.empty()) {
            Write(site_ + relative, serverBytes);
        }
        // The size is that of the local text, so it is 0 for a pair without a local file. Leaving
        // a side out means not writing it; a file already there is not deleted.
        return {local_.Path() + relative, relative, static_cast<std::int64_t>(localBytes.size())};
    }

    ContentCheck Check(const std::vector<ContentPair>& pairs, const ContentCheckOptions& options = {}) {
        return CheckContents(client_, project_, pairs, cancel_, ui_, options);
    }

    std::unique_ptr<testing::AgentServer> server_;
    testing::TempFolder local_;
    testing::TempFolder temp_;
    testing::TempFolder data_;
    std::string site_;
    RemoteProject project_;
    testing::RecordingUi ui_;
    AgentClient client_;
    std::atomic<bool> cancel_{false};
};

// Reduces the outcomes to a list in the order of the pairs, so one comparison covers both the
// number and the order of the verdicts.
std::vector<ContentVerdict> Verdicts(const ContentCheck& check) {
    std::vector<ContentVerdict> verdicts;
    for (const PairOutcome& outcome : check.outcomes) {
        verdicts.push_back(outcome.verdict);
    }
    return verdicts;
}

TEST_P(ContentCheckTest, SameSizePairsAreToldApartWithoutAnyErrorShown) {
    const std::string big(300000, 'x');
    // Both sides of each pair have the same length, so the size gives nothing away. "content" and
    // "CONTENT" differ in case alone, and the big pair differs in its last byte alone, which a
    // comparison that stops early would miss.
    const std::vector<ContentPair> pairs = {
        Pair("same.txt", "content", "content"),
        Pair("sub/differs.txt", "content", "CONTENT"),
        Pair("big.bin", big, big),
        Pair("sub/big-differs.bin", big, big.substr(0, big.size() - 1) + "y"),
        Pair("with space.html", "<p>x</p>", "<p>x</p>"),
    };
    const ContentCheck check = Check(pairs);
    ASSERT_TRUE(check.status) << check.status.error().text;
    EXPECT_FALSE(check.canceled);
    EXPECT_EQ(Verdicts(check),
              (std::vector<ContentVerdict>{ContentVerdict::Identical, ContentVerdict::Different,
                                           ContentVerdict::Identical, ContentVerdict::Different,
                                           ContentVerdict::Identical}));
    EXPECT_EQ(check.method,
              GetParam().agent == AgentKind::Current ? ContentMethod::Hashes : ContentMethod::Downloads);
    // With an older agent the hash request fails before the downloads take over, and that failure
    // must not reach the user.
    EXPECT_TRUE(ui_.Texts("error").empty());
    EXPECT_TRUE(ui_.Texts("errormessage").empty());
    EXPECT_TRUE(std::filesystem::is_empty(temp_.Path())) << "downloaded copies are removed";
}

TEST_P(ContentCheckTest, MissingFilesOnEitherSideFailOnlyTheirPair) {
    const std::vector<ContentPair> pairs = {
        Pair("no-server.txt", "content", ""),
        Pair("no-local.txt", "", "content"),
        Pair("same.txt", "content", "content"),
    };
    const ContentCheck check = Check(pairs);
    ASSERT_TRUE(check.status) << check.status.error().text;
    // The hash reply can say that a file is missing on the server; a download that fails cannot
    // tell that from other causes, so the verdict is the general one.
    const ContentVerdict serverMissing =
        GetParam().agent == AgentKind::Current ? ContentVerdict::ServerMissing : ContentVerdict::Failed;
    // The third pair still gets its verdict, which shows that a failed pair does not end the run.
    EXPECT_EQ(Verdicts(check), (std::vector<ContentVerdict>{serverMissing, ContentVerdict::Failed,
                                                            ContentVerdict::Identical}));
    EXPECT_EQ(check.outcomes[1].reason, "Could not read " + local_.Path() + "no-local.txt");
    EXPECT_TRUE(ui_.Texts("error").empty());
}

TEST_P(ContentCheckTest, WrongLoginStopsTheRunWithTheAgentsReason) {
    // Changes the project's side alone, as the server already runs with the right password in its
    // script. This runs for the older agents too, so a refused login must not be mistaken for an
    // agent without hashes, which would start the downloads.
    project_.login.password = "ENC-wrong";
    const ContentCheck check = Check({Pair("same.txt", "content", "content")});
    ASSERT_FALSE(check.status);
    EXPECT_EQ(check.status.error().text, "error: login failed: wrong user name or password");
    EXPECT_EQ(Verdicts(check), std::vector<ContentVerdict>{ContentVerdict::NotChecked});
}

TEST_P(ContentCheckTest, ACancelBeforeTheFirstRequestComparesNothing) {
    // Set before the call, so the run has to look at the flag before it sends anything; the pair
    // then stays NotChecked and is not reported as failed.
    cancel_ = true;
    const ContentCheck check = Check({Pair("same.txt", "content", "content")});
    EXPECT_TRUE(check.canceled);
    EXPECT_EQ(Verdicts(check), std::vector<ContentVerdict>{ContentVerdict::NotChecked});
}

// "Compare and update stats" records the same outcome whichever way the agent allows.
TEST_P(ContentCheckTest, CompareAndUpdateStatsRecordsTheOutcomeWithOrWithoutHashes) {
    project_.remoteFilesFn = data_.Path() + "site.remote_files";
    // The second pass writes other bytes over the same server file, while the records are created
    // anew, so a mark from the first pass cannot satisfy the second.
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "same" : "different");
        const ContentPair pair = Pair("sub/a.txt", "content", same ? "content" : "CONTENT");
        RowFiles row;
        row.localPath = pair.localPath;
        row.remoteFolder = site_ + "sub/";
        row.fileName = "a.txt";
        row.hasRemote = true;
        // Both "content" and "CONTENT" are 7 bytes long, so the size matches in both passes and
        // the contents have to decide.
        row.remoteSize = 7;
        row.remoteModified = EncodeDateTime(2020, 1, 2, 3, 4, 5);
        RemoteFileRecords remotes;
        // The two roots let the records relate a local path to its remote one, which
        // FindRemoteFileOfLocal needs further down.
        remotes.SetProjectValues(project_.localRootDir, project_.remoteRootDir, 0);
        UploadRecords uploads;
        const ContentComparison result =
            CompareAndUpdateStats(client_, project_, row, remotes, uploads, {}, ui_);
        ASSERT_TRUE(result.status) << result.status.error().text;
        EXPECT_EQ(result.identical, same);
        EXPECT_EQ(result.copyFn.empty(), GetParam().agent == AgentKind::Current)
            << "only an agent without hashes needs the download";
        const int index = remotes.FindRemoteFileOfLocal(pair.localPath);
        ASSERT_GE(index, 0);
        const TRemoteFileStatRecord& record = remotes.Records()[static_cast<std::size_t>(index)];
        // An unset mark is 0 and a present-day date is above 40000 days, so 100 separates the two
        // without depending on the clock. Just one of the two marks may be set, whichever matches
        // the outcome.
        EXPECT_EQ(record.IdenticalWithLocalDt > 100, same);
        EXPECT_EQ(record.DifferentThanLocalDt > 100, !same);
    }
    EXPECT_TRUE(ui_.Texts("error").empty());
}

std::string SetupName(const ::testing::TestParamInfo<Setup>& row) {
    // Joined without a space, unlike PrintTo, because GoogleTest accepts letters, digits and
    // underscores in test names; the names must also differ from each other.
    return testing::WebServerName(row.param.server) + AgentName(row.param.agent);
}

// Every server with the current agent and with one that lacks the hash mode; the agent that ignores unknown
// modes on one server.
std::vector<Setup> Setups() {
    std::vector<Setup> setups;
    for (const WebServerKind server : testing::kRealWebServers) {
        setups.push_back({server, AgentKind::Current});
        setups.push_back({server, AgentKind::UnknownMode});
    }
    setups.push_back({WebServerKind::PhpBuiltIn, AgentKind::IgnoresUnknownModes});
    return setups;
}

INSTANTIATE_TEST_SUITE_P(Agents, ContentCheckTest, ::testing::ValuesIn(Setups()), SetupName);

// Many pairs go in more than one request, each reported.
TEST(ContentCheckBatches, MoreNamesThanOneRequestTakesGoInSeveral) {
    const std::string script = AgentText(AgentKind::Current);
    testing::AgentServer server(WebServerKind::PhpBuiltIn, script);
    testing::TempFolder local;
    testing::TempFolder temp;
    RemoteProject project;
    project.agentUrl = server.Url();
    project.login = kLogin;
    project.remoteRootDir = server.WebRoot();
    project.localRootDir = local.Path();
    project.tempFolder = temp.Path();
    project.lastReplyFn = LastReplyFn(temp.Path());
    std::vector<ContentPair> pairs;
    // One more than a request can take is the smallest number that forces a second request.
    for (std::size_t i = 0; i < kHashBatchNames + 1; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        Write(local.Path() + name, "same " + std::to_string(i));
        // File 7 gets the text of file 8, "same 8" instead of "same 7": the same length with other
        // content, so one pair in the first batch must stand out.
        Write(server.WebRoot() + name, "same " + std::to_string(i == 7 ? 8 : i));
        pairs.push_back({local.Path() + name, name, 6});
    }
    std::vector<std::size_t> progress;
    ContentCheckOptions options;
    // Keeps the running number of finished pairs; the second argument is not needed here.
    options.onProgress = [&](std::size_t done, std::size_t) { progress.push_back(done); };
    AgentClient client;
    testing::RecordingUi ui;
    const std::atomic<bool> cancel{false};
    const ContentCheck check = CheckContents(client, project, pairs, cancel, ui, options);
    ASSERT_TRUE(check.status) << check.status.error().text;
    EXPECT_EQ(check.method, ContentMethod::Hashes);
    // Exactly two reports, the full batch and then the total, show that the count runs on across
    // requests and does not start again with the second.
    EXPECT_EQ(progress, (std::vector<std::size_t>{kHashBatchNames, kHashBatchNames + 1}));
    // Checks by position, so the outcomes have to follow the order of the pairs even though they
    // come from two replies.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(check.outcomes[i].verdict, i == 7 ? ContentVerdict::Different : ContentVerdict::Identical)
            << i;
    }
}

}  // namespace
}  // namespace pellwick::remote
