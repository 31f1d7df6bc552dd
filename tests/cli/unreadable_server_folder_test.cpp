// A server folder that PHP may not open, through snapshot, compare and download-all with the real agent run
// as an unprivileged user; under php -S and nginx + php-fpm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli_agent_fixture.h"
#include "serverlink/agent_script.h"
#include "support/agent_server.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"

namespace pellwick::cli {
namespace {

using testing::WebServerKind;

// Closes one folder of the remote root to the user PHP runs as, then checks that snapshot, compare
// and download-all each name that folder, still deliver what could be read, and exit with a
// failure. SetUp gives both sides the same files, adds one that is local only, and takes the
// rights from the server's secret folder; TearDown gives them back. The test needs root, since it
// starts PHP as another user.
class UnreadableServerFolderTest : public ::testing::TestWithParam<WebServerKind> {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once: the test body is not run, but TearDown still is,
        // with server_ and remoteRoot_ unset.
        if (geteuid() != 0) {
            GTEST_SKIP() << "PHP is run as another user, which needs root";
        }
        testing::PhpHost host;
        // Mode bits do not hold back root, so PHP running as root would read the closed folder and
        // nothing would be reported.
        host.user = "nobody";
        server_ = std::make_unique<testing::AgentServer>(
            GetParam(), *ConfigureAgentScript(EmbeddedAgentScript(), "reader", "ENC-5EC2"), host);
        remoteRoot_ = server_->WebRoot() + "site/";
        for (const std::string& root : {remoteRoot_, local_.Path()}) {
            WriteFileBytes(root + "index.html", "<h1>home</h1>");
            WriteFileBytes(root + "secret/data.txt", "data");
            WriteFileBytes(root + "secret/deep/x.txt", "x");
        }
        WriteFileBytes(local_.Path() + "new.txt", "new");
        // Only the server's copy is closed. The local secret folder stays readable, so compare has
        // local files to match against a folder it knows nothing about.
        std::filesystem::permissions(remoteRoot_ + "secret", std::filesystem::perms::none);
        testing::WriteAgentProject(data_, project_,
                                   {local_.Path(), remoteRoot_, server_->Url(), "reader", "ENC-5EC2"});
    }
    void TearDown() override {
        // Empty when SetUp skipped; there is no folder then, and this form of permissions throws
        // on a missing path.
        if (!remoteRoot_.empty()) {
            std::filesystem::permissions(remoteRoot_ + "secret", std::filesystem::perms(0755));
        }
    }

    CliRun Run(const std::vector<std::string>& args) {
        return testing::RunCliCaught(args, testing::TestFolders(data_));
    }

    testing::TempFolder data_;
    testing::TempFolder local_;
    std::unique_ptr<testing::AgentServer> server_;
    std::string remoteRoot_;
    const std::string project_ = testing::TestProjectName("unread_");
};

TEST_P(UnreadableServerFolderTest, IsNamedBySnapshotCompareAndDownloadAllAndItsLocalFilesAreNotLocalOnly) {
    const std::string folder = remoteRoot_ + "secret/";
    const CliRun snapshot = Run({"snapshot", project_});
    EXPECT_EQ(snapshot.code, kExitFailed) << snapshot.err;
    EXPECT_NE(snapshot.err.find("Warning: the server could not read the folder " + folder +
                                "; the snapshot lacks its files"),
              std::string::npos)
        << snapshot.err;
    const std::string stored = ReadFileBytes(data_.Path() + project_ + ".snapshot");
    // 13 is the length of the home page: 4 for the opening tag, 4 for the word, 5 for the closing
    // tag.
    EXPECT_NE(stored.find("index.html|13|"), std::string::npos) << "the snapshot is stored all the same";
    EXPECT_EQ(stored.find("data.txt"), std::string::npos);

    const CliRun compare = Run({"compare", "--project", project_, "--json"});
    EXPECT_EQ(compare.code, kExitFailed) << compare.err;
    EXPECT_NE(compare.err.find("The server could not read the folder " + folder), std::string::npos)
        << compare.err;
    // Maps a file's path to its status text and id; folder rows are left out. A path with no row
    // reads as two empty strings, so the comparisons below fail instead of crashing.
    std::map<std::string, std::pair<std::string, std::string>> rows;
    const nlohmann::json document = nlohmann::json::parse(compare.out);
    for (const nlohmann::json& row : document["rows"]) {
        if (!row["directory"].get<bool>()) {
            rows[row["path"].get<std::string>()] = {row["status"].get<std::string>(),
                                                    row["statusId"].get<std::string>()};
        }
    }
    const std::pair<std::string, std::string> unknown{"server unreadable", "ID_13_server_unreadable"};
    EXPECT_EQ(rows["secret/data.txt"], unknown);
    EXPECT_EQ(rows["secret/deep/x.txt"], unknown);
    EXPECT_EQ(rows["new.txt"].first, "local only");
    // Equality with a one-element array also shows that secret/deep/ gets no entry of its own.
    EXPECT_EQ(document["serverUnreadable"], nlohmann::json::array({{{"path", folder}}}));

    const CliRun download = Run({"download-all", project_});
    EXPECT_EQ(download.code, kExitFailed) << download.err;
    // The one done is index.html; the one failed is the folder, counted once and not once for each
    // file in it.
    EXPECT_EQ(download.out, "1 done, 0 skipped, 1 failed\n");
    EXPECT_NE(download.err.find("Not downloaded: the server could not read the folder " + folder),
              std::string::npos)
        << download.err;
    EXPECT_EQ(ReadFileBytes(local_.Path() + "server_files/index.html"), "<h1>home</h1>");
}

INSTANTIATE_TEST_SUITE_P(Servers, UnreadableServerFolderTest, testing::RealWebServers(),
                         testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::cli
