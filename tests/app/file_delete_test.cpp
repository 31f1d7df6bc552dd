// The delete command on either side: only after a Yes, the exact question, and the reason when it fails.
#include "app/file_delete.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "agent_site_fixture.h"

namespace pellwick::app {
namespace {

namespace fs = std::filesystem;

// The local side needs no server.
class LocalFileDeleteTest : public ::testing::Test {
  protected:
    // Writes the file below the temporary local root and hands back the path that the tests pass
    // to the delete, so the question can be compared with that same text.
    std::string LocalFile(const std::string& relativePath, const std::string& bytes) const {
        return local.WriteFile(relativePath, bytes);
    }

    testing::TempFolder local;
    testing::RecordingUi ui;
};

using FileDeleteTest = AgentSiteTest;

// Declining is not a failure: a No or a Cancel sets declined while the status stays good, so a
// caller can tell a change of mind from an error.
TEST_F(LocalFileDeleteTest, TheLocalFileGoesOnlyAfterAYes) {
    const std::string path = LocalFile("sub/page.html", "local");
    const std::string question = "Are you sure you want to delete \"" + path + "\"?";
    // Both answers run against the same file, so the Cancel round also needs the No round to have
    // left it in place.
    for (const Answer answer : {Answer::No, Answer::Cancel}) {
        ui.ScriptYesNoCancel(answer);
        const FileCommandResult kept = DeleteLocalFile(path, ui);
        EXPECT_TRUE(kept.declined);
        EXPECT_TRUE(kept.status);
        EXPECT_TRUE(fs::exists(path));
    }
    ui.ScriptYesNoCancel(Answer::Yes);
    const FileCommandResult deleted = DeleteLocalFile(path, ui);
    EXPECT_FALSE(deleted.declined);
    EXPECT_TRUE(deleted.status);
    EXPECT_FALSE(fs::exists(path));
    // Two refusals and one Yes make three questions, so an earlier answer is not reused by a later
    // call.
    EXPECT_EQ(ui.Texts("yesnocancel"), std::vector<std::string>(3, question));
}

TEST_F(LocalFileDeleteTest, ALocalFileThatCannotGoIsNamed) {
    // A folder with a file in it is not removed by a file's delete.
    const std::string path = local.Path() + "busy";
    // The file inside is what makes the removal fail. An empty folder might be removed like a
    // file, and the test would lose its error case.
    LocalFile("busy/inside.txt", "x");
    ui.ScriptYesNoCancel(Answer::Yes);
    const FileCommandResult result = DeleteLocalFile(path, ui);
    EXPECT_FALSE(result.declined);
    // This has to stop the test on failure, since the next line reads the error, which exists only
    // in a failed status.
    ASSERT_FALSE(result.status);
    EXPECT_EQ(result.status.error().text, "Could not delete " + path);
    EXPECT_TRUE(fs::exists(path + "/inside.txt"));
}

TEST_P(FileDeleteTest, TheServerFileGoesOnlyAfterAYes) {
    const std::string path = ServerFile("sub/page.html", "server");
    const remote::RowFiles row = Row("sub/page.html");
    ui.ScriptYesNoCancel(Answer::No);
    const FileCommandResult kept = DeleteRemoteFile(client, project, row, ui);
    EXPECT_TRUE(kept.declined);
    EXPECT_TRUE(fs::exists(path));

    ui.ScriptYesNoCancel(Answer::Yes);
    const FileCommandResult deleted = DeleteRemoteFile(client, project, row, ui);
    EXPECT_FALSE(deleted.declined);
    // An empty text stands for success. Comparing the text instead of a flag puts the error itself
    // in the test output, beside the server's logs.
    EXPECT_EQ(Text(deleted.status), "") << server.Logs();
    EXPECT_FALSE(fs::exists(path));
    // The row was made from the relative path, yet the question names the file's full path on the
    // server. One No and one Yes give two questions.
    EXPECT_EQ(
        ui.Texts("yesnocancel"),
        std::vector<std::string>(2, "Are you sure you want to delete the REMOTE file \"" + path + "\"?"));
}

// The Yes is needed to get past the question, so that the failure comes from the delete itself.
// Only the presence of an error text is checked, not its wording.
TEST_P(FileDeleteTest, AServerFileThatIsNotThereIsAnError) {
    ui.ScriptYesNoCancel(Answer::Yes);
    const FileCommandResult result = DeleteRemoteFile(client, project, Row("gone.html"), ui);
    EXPECT_FALSE(result.declined);
    EXPECT_NE(Text(result.status), "");
}

INSTANTIATE_TEST_SUITE_P(Servers, FileDeleteTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::app
