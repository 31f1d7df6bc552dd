// The rename command: the new name asked for, the file renamed in its folder on either side.
#include "app/file_rename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "agent_site_fixture.h"

namespace pellwick::app {
namespace {

namespace fs = std::filesystem;

// The question and the local side need no server.
class LocalFileRenameTest : public ::testing::Test {
  protected:
    testing::TempFolder local;
    testing::RecordingUi ui;
};

using FileRenameTest = AgentSiteTest;

TEST_F(LocalFileRenameTest, OnlyANewNameIsANewName) {
    struct Case {
        const char* name;
        std::optional<std::string> typed;
        std::optional<std::string> wanted;
    };
    const std::vector<Case> cases = {
        {"cancelled", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt},
        {"unchanged", "page.html", std::nullopt},
        {"new", "index.html", "index.html"},
    };
    for (const Case& c : cases) {
        ui.ScriptInput(c.typed);
        EXPECT_EQ(AskNewName("page.html", ui), c.wanted) << c.name;
    }
    EXPECT_EQ(ui.Texts("input"), std::vector<std::string>(cases.size(), "Rename:"));
}

TEST_F(LocalFileRenameTest, TheLocalFileKeepsItsFolder) {
    const std::string path = local.WriteFile("sub/page.html", "local");
    EXPECT_TRUE(RenameLocalFile(path, "index.html"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(local.ReadFile("sub/index.html"), "local");

    // A folder of that name, with a file in it, is not replaced.
    local.WriteFile("sub/taken/inside.txt", "x");
    const std::string other = local.WriteFile("sub/other.html", "other");
    const Status refused = RenameLocalFile(other, "taken");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Could not rename " + other);
    EXPECT_EQ(local.ReadFile("sub/other.html"), "other");
}

TEST_P(FileRenameTest, TheServerFileKeepsItsFolder) {
    const std::string path = ServerFile("sub/page.html", "server");
    EXPECT_EQ(Text(RenameRemoteFile(client, project, Row("sub/page.html"), "index.html")), "")
        << server.Logs();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Read(site + "sub/index.html"), "server");

    // By its path below the remote root, as the command line names it.
    const Result<std::string> renamed = RenameServerFile(client, project, "sub/index.html", "home.html");
    ASSERT_TRUE(renamed) << renamed.error().text;
    EXPECT_EQ(*renamed, site + "sub/index.html");
    EXPECT_EQ(Read(site + "sub/home.html"), "server");

    const Result<std::string> missing = RenameServerFile(client, project, "sub/gone.html", "x.html");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(fs::exists(site + "sub/x.html"));
}

INSTANTIATE_TEST_SUITE_P(Servers, FileRenameTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::app
