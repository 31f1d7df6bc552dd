// An agent whose settings name the site's root: no path field of any mode leads out of it, by "..", by an
// absolute path or through a link; inside it every mode works as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "agent_test_fixture.h"
#include "serverlink/agent_script.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_limits.h"

namespace pellwick {
namespace {

using testing::AgentServer;
using testing::AgentTest;
using testing::ConfiguredAgent;
using testing::Exists;
using testing::kLogin;
using testing::Reply;

// Sends agent requests to a web server whose script has a site root in its settings, and compares
// both the refusal text and the files left on disk. Two servers run for each test: the base
// fixture's, without a root, reached through Send, and a second one reached through Ask, whose
// script SetUp rewrites once the site's folder exists. CheckLines keeps the reason of the latest
// failure, so LastServerError has to be read before the next check replaces it.
constexpr const char* kOutside = "error: outside the site root";

class AgentSiteRootTest : public AgentTest {
  protected:
    void SetUp() override {
        AgentTest::SetUp();
        std::ofstream(server_->WebRoot() + "secret.txt") << "outside";
        // The agent's folder holds the site's root and, beside it, a file outside; a link in the site leads
        // out.
        rooted_ = std::make_unique<AgentServer>(GetParam(), ConfiguredAgent());
        // The root's path is known only after the server has made its web folder, so the server
        // starts with a script without a root and gets the final one below.
        web_ = rooted_->WebRoot();
        site_ = web_ + "site/";
        std::filesystem::create_directories(site_ + "docs");
        std::ofstream(site_ + "docs/in.txt") << "inside";
        std::ofstream(web_ + "secret.txt") << "outside";
        // site/out/ is the web folder itself, so site/out/secret.txt and secret.txt beside the
        // site are one file.
        std::filesystem::create_directory_symlink(web_, site_ + "out");
        // The script's file name is what follows the last slash of the URL: agent.php for a URL
        // ending in /agent.php.
        const std::string agentFile = web_ + rooted_->Url().substr(rooted_->Url().rfind('/') + 1);
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before the first request.
        std::ofstream(agentFile, std::ios::trunc) << *SetAgentSiteRoot(ConfiguredAgent(), site_);
    }

    Reply Ask(const AgentRequest& request) const { return SendTo(*rooted_, request); }

    std::unique_ptr<AgentServer> rooted_;
    std::string web_;
    std::string site_;
};

TEST_P(AgentSiteRootTest, EveryPathFieldOfEveryModeIsRefusedOutsideTheRoot) {
    // Each request is built on a folder outside the site, reached in one of three ways.
    using Build = std::function<AgentRequest(const std::string& folder)>;
    // The folder under test goes into one path field per row; the other paths of a row stay inside
    // the site, so a refusal can only come from that field. Rows that need site_ or Upload capture
    // the fixture.
    const struct {
        const char* mode;
        Build request;
    } cases[] = {
        {"verify_path", [](const std::string& p) { return VerifyPathRequest(kLogin, p); }},
        {"verify_path temp",
         [this](const std::string& p) { return VerifyRemoteRootRequest(kLogin, site_, p); }},
        {"get_server_limits", [](const std::string& p) { return ServerLimitsRequest(kLogin, p, ""); }},
        {"get_listing", [](const std::string& p) { return ListingRequest(p, kLogin); }},
        {"get_snapshot", [](const std::string& p) { return SnapshotRequest(p, 0, kLogin); }},
        {"get_file_stat", [](const std::string& p) { return FileStatRequest(p + "secret.txt", kLogin); }},
        {"get_file_hashes",
         [](const std::string& p) { return FileHashesRequest(p, {"secret.txt"}, kLogin); }},
        {"file_download",
         [](const std::string& p) { return DownloadRequest(p + "secret.txt", kLogin, "", 0); }},
        {"file_delete", [](const std::string& p) { return DeleteRequest(p + "secret.txt", kLogin); }},
        {"file_rename from",
         [](const std::string& p) { return RenameRequest(p + "secret.txt", "taken.txt", kLogin); }},
        {"file_upload",
         [this](const std::string& p) { return UploadRequest(Upload(p, "secret.txt", "new")); }},
        {"file_drop_part",
         [this](const std::string& p) { return DropPartRequest(Upload(p, "secret.txt", "")); }},
    };
    for (const auto& c : cases) {
        // By "..", by absolute path and through the link, the three ways all mean the web folder.
        // With twelve rows that makes 36 requests.
        for (const std::string& way : {std::string("site/../"), web_, site_ + "out/"}) {
            SCOPED_TRACE(std::string(c.mode) + " on " + way);
            EXPECT_FALSE(CheckLines(Ask(c.request(way)).lines, rooted_->Url()));
            // A failed check alone would also fit a missing file or a bad login; the exact text
            // shows that the root was the reason.
            EXPECT_EQ(LastServerError(), kOutside);
        }
    }
    // Names relative to a folder of the site lead out by ".." or through the link.
    for (const std::string& name : {std::string("../../secret.txt"), std::string("../out/secret.txt")}) {
        SCOPED_TRACE(name);
        const std::string docs = site_ + "docs/";
        EXPECT_FALSE(CheckLines(Ask(UploadRequest(Upload(docs, name, "new"))).lines, rooted_->Url()));
        EXPECT_EQ(LastServerError(), kOutside);
        EXPECT_FALSE(CheckLines(Ask(DropPartRequest(Upload(docs, name, ""))).lines, rooted_->Url()));
        EXPECT_EQ(LastServerError(), kOutside);
        // Here the source is inside the site and only the new name leads out, the reverse of the
        // rename row in the table.
        EXPECT_FALSE(CheckLines(Ask(RenameRequest(docs + "in.txt", name, kLogin)).lines, rooted_->Url()));
        EXPECT_EQ(LastServerError(), kOutside);
    }
    // An error reply could still follow a change on disk. Read gives an empty text for a missing
    // file, so a delete or a rename that went through fails here as well as an overwrite.
    EXPECT_EQ(Read(web_ + "secret.txt"), "outside");
    EXPECT_EQ(Read(site_ + "docs/in.txt"), "inside");
}

// The steps build on each other: the uploaded file is renamed, then deleted under its new name.
// ASSERT ends the test at the first failing step, as the later ones would fail for lack of the
// file.
TEST_P(AgentSiteRootTest, InsideTheRootEveryModeWorksAndVerifyNamesTheRoot) {
    const Reply verified = Ask(VerifyPathRequest(kLogin, site_ + "docs/"));
    ASSERT_TRUE(CheckLines(verified.lines, rooted_->Url())) << LastServerError();
    EXPECT_EQ(ReadSectionText(verified.lines, "site root"), site_);
    // The root itself counts as inside, not just the folders below it.
    ASSERT_TRUE(CheckLines(Ask(SnapshotRequest(site_, 0, kLogin)).lines, rooted_->Url()))
        << LastServerError();
    ASSERT_TRUE(
        CheckLines(Ask(UploadRequest(Upload(site_ + "docs/", "new.txt", "new"))).lines, rooted_->Url()))
        << LastServerError();
    EXPECT_EQ(Read(site_ + "docs/new.txt"), "new");
    ASSERT_TRUE(
        CheckLines(Ask(RenameRequest(site_ + "docs/new.txt", "newer.txt", kLogin)).lines, rooted_->Url()))
        << LastServerError();
    ASSERT_TRUE(CheckLines(Ask(DeleteRequest(site_ + "docs/newer.txt", kLogin)).lines, rooted_->Url()))
        << LastServerError();
    EXPECT_FALSE(Exists(site_ + "docs/newer.txt"));
}

// The agent as before: without a root in its settings, a path outside the site is served.
TEST_P(AgentSiteRootTest, WithoutARootTheAgentServesAnyPath) {
    // Send goes to the base fixture's server, whose script was never given a root; SetUp put a
    // secret.txt in its web folder too.
    const Reply stat = Send(FileStatRequest(server_->WebRoot() + "secret.txt", kLogin));
    ASSERT_TRUE(Check(stat)) << LastServerError();
    EXPECT_NE(ReadSectionText(stat.lines, "file details"), "");
    EXPECT_EQ(ReadSectionText(Send(VerifyPathRequest(kLogin, "")).lines, "site root"), "");
}

// Runs each test once for every server kind that RealWebServers gives; GetParam in SetUp picks the
// kind to start.
INSTANTIATE_TEST_SUITE_P(Servers, AgentSiteRootTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick
