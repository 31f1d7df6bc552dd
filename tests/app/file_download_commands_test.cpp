// The download commands: where each writes, what the front end does next, and the single download of the
// command line.
#include "app/file_download_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "agent_site_fixture.h"
#include "remote/safe_paths.h"

namespace pellwick::app {
namespace {

using FileDownloadTest = AgentSiteTest;

// Runs the four cases against one server file. The bytes \"server\" and \"local\" tell which side
// a file came from, so each check of content also shows the direction of the copy.
TEST_P(FileDownloadTest, EachKindWritesItsFileAndSaysWhatFollows) {
    struct Case {
        const char* name;
        RowDownloadKind kind;
        // The answer to the overwrite question; only overwrite asks.
        std::optional<Answer> answer;
        // The file written, relative to the local root or the temporary folder; empty for none.
        std::string writtenStart;
        bool showInFileManager;
        bool refreshDue;
        std::string localAfter;
    };
    // The accepted overwrite is the one case that changes the local file. A backup also makes a
    // refresh due, because it adds a file to the local folder, while a temporary copy lands
    // outside it and needs none.
    const std::vector<Case> cases = {
        {"temp copy", RowDownloadKind::TempCopy, std::nullopt, temp.Path() + "downloaded_files/page.html",
         true, false, "local"},
        {"backup", RowDownloadKind::Backup, std::nullopt, local.Path() + "sub/page.html.servercopy_", true,
         true, "local"},
        {"overwrite declined", RowDownloadKind::Overwrite, Answer::No, "", false, false, "local"},
        {"overwrite", RowDownloadKind::Overwrite, Answer::Yes, local.Path() + "sub/page.html", false, true,
         "server"},
    };
    ServerFile("sub/page.html", "server");
    remote::RowFiles row = Row("sub/page.html");
    row.remoteStatKnown = true;
    // The size has to agree with the file written above: \"server\" is 6 bytes.
    row.remoteSize = 6;
    for (const Case& c : cases) {
        // Written anew in each round so that every case starts from \"local\", whatever the case
        // before it did to the file.
        LocalFile("sub/page.html", "local");
        // An answer is scripted just for the overwrite cases, since the other kinds ask nothing.
        if (c.answer) {
            ui.ScriptYesNoCancel(*c.answer);
        }
        const RowDownloadResult result = DownloadRow(client, project, row, c.kind, remoteFiles, uploads, ui);
        ASSERT_TRUE(result.status) << c.name << ": " << Text(result.status) << server.Logs();
        // A declined overwrite still has a good status. The empty path is what shows that nothing
        // was written.
        if (c.writtenStart.empty()) {
            EXPECT_EQ(result.path, "") << c.name;
        } else {
            // Only the start is compared because the backup's name goes on after \"servercopy_\",
            // and that ending is not fixed here. The content is then read through the path the
            // result reports.
            EXPECT_TRUE(result.path.starts_with(c.writtenStart)) << c.name << ": " << result.path;
            EXPECT_EQ(Read(result.path), "server") << c.name;
        }
        EXPECT_EQ(result.showInFileManager, c.showInFileManager) << c.name;
        EXPECT_EQ(result.refreshDue, c.refreshDue) << c.name;
        EXPECT_EQ(Read(local.Path() + "sub/page.html"), c.localAfter) << c.name;
    }
    // Four downloads but two questions: one for each overwrite case, none for the temporary copy
    // or the backup.
    EXPECT_EQ(ui.Texts("yesnocancel"),
              std::vector<std::string>(
                  2, "Are you sure you want to overwrite file " + local.Path() + "sub/page.html?"));
    // Read once after the loop, when the accepted overwrite has made both sides equal. The key is
    // the relative path, not the full one.
    EXPECT_GT(remoteFiles.GetIdenticalWithLocalDt("sub/page.html"), 100) << "the overwritten pair is in sync";
}

// The local file exists but no server file was written, so the backup has nothing to fetch. Both
// follow-up flags must stay false, or the front end would show or refresh for a file that never
// arrived.
TEST_P(FileDownloadTest, AFailedDownloadIsAnErrorWithNothingToFollow) {
    LocalFile("gone.html", "local");
    const RowDownloadResult result =
        DownloadRow(client, project, Row("gone.html"), RowDownloadKind::Backup, remoteFiles, uploads, ui);
    EXPECT_FALSE(result.status);
    EXPECT_FALSE(result.showInFileManager);
    EXPECT_FALSE(result.refreshDue);
}

TEST_P(FileDownloadTest, OneServerFileGoesBelowServerFilesOrWhereItIsSent) {
    ServerFile("sub/a.txt", "server a");
    // With an empty target the file goes below server_files/ in the local root and keeps its
    // subfolder, here sub/.
    const Result<ServerFileDownload> below = DownloadServerFile(client, project, "sub/a.txt", "", ui);
    ASSERT_TRUE(below) << below.error().text << server.Logs();
    EXPECT_EQ(below->file, local.Path() + "server_files/sub/a.txt");
    EXPECT_EQ(Read(below->file), "server a");
    // The byte count is that of the content: \"server a\" has 8 characters. The number of requests
    // is left open apart from needing at least one.
    EXPECT_EQ(below->bytes, 8);
    EXPECT_GE(below->requests, 1);

    // The test does not create the \"elsewhere\" folder itself. A given target is used exactly as
    // it stands, without the sub/ of the server path.
    const std::string to = data.Path() + "elsewhere/copy.txt";
    const Result<ServerFileDownload> sent = DownloadServerFile(client, project, "sub/a.txt", to, ui);
    ASSERT_TRUE(sent) << sent.error().text;
    EXPECT_EQ(sent->file, to);
    EXPECT_EQ(Read(to), "server a");
}

TEST_P(FileDownloadTest, OneServerFileIsRefusedOutsideServerFilesAndAMissingOneLeavesTheTarget) {
    // From server_files/ the \"..\" would lead up into the local root, so the path is turned down
    // as a refusal, a kind of its own among the errors.
    const Result<ServerFileDownload> outside = DownloadServerFile(client, project, "../a.txt", "", ui);
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().kind, ErrorKind::Refusal);
    EXPECT_EQ(outside.error().text,
              remote::PathOutsideFolderText("../a.txt", local.Path() + "server_files/"));

    // The target already holds a file, so a download that emptied or replaced it before knowing
    // that the server has the file would fail here.
    const std::string to = LocalFile("kept.txt", "kept");
    EXPECT_FALSE(DownloadServerFile(client, project, "gone.txt", to, ui));
    EXPECT_EQ(Read(to), "kept");
}

INSTANTIATE_TEST_SUITE_P(Servers, FileDownloadTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::app
