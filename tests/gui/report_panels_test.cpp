// The download panel, the files list and the bulk report panel against the agent under php -S, driven
// through the window: progress and Cancel, the panels' buttons, and the listing rebuild of the debug page.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

#include "agent_window_fixture.h"
#include "gui/widgets/debug_panel.h"
#include "gui/widgets/download_panel.h"
#include "gui/widgets/keyword_filter_edit.h"
#include "gui/widgets/report_panels.h"
#include "serverlink/agent_request.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;

// Two-digit numbering and the "file_0" keyword rest on this count. The files run from 00 to 39, so
// exactly ten names start with file_0. The bulk test also has the total of 43 rows, these 40 and
// three more, written out in its status text, so a new value here needs a new text there.
constexpr int kBulkFiles = 40;

// Pads a one-digit number, so 7 gives bulk/file_07.txt and 12 gives bulk/file_12.txt. Up to 99 the
// alphabetical order of the names is then their numeric order, and a list built by counting up can
// be compared with the sorted result of FilesBelow.
std::string BulkName(int i) {
    return "bulk/file_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
}

// Blank lines are dropped and the rest is sorted, so a comparison depends neither on a line break
// at the end of the memo nor on the order in which the panel wrote its rows.
std::vector<std::string> Lines(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        lines.push_back(line.toStdString());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The files below a folder, relative to it.
std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ignored;
    // With the error code passed in, a folder that does not exist gives the end iterator instead
    // of an exception. The result is then an empty list, which a comparison reports as a normal
    // test failure.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class ReportPanelsTest : public AgentWindowTest {
  protected:
    // Shows every status, in one flat list, narrowed by the keywords.
    void ShowAll(const QString& keywords) {
        // A click toggles the box, so it is clicked only while unchecked. The bulk test calls this
        // helper three times, and an unconditional click would switch the view off again on the
        // second call.
        if (!Page().cbShowServer->isChecked()) {
            Page().cbShowServer->click();
        }
        if (!Page().cbFlatView->isChecked()) {
            Page().cbFlatView->click();
        }
        Page().edCompareTreesFilter->setText(keywords);
        // The rebuild runs when the keyword timer fires.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().edCompareTreesFilter->Timer().isActive(); }, 5000));
    }
    // A disabled widget ignores mouse events, so the click would pass without effect and the test
    // would fail much later. The two checks name the button at once. They end only this helper,
    // though; the calling test goes on after a failure here.
    static void Click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The paths keep the order of the rows, so an index into the result is also the row number in
    // the panel's list. The bulk test uses this to get from a path to the size in column 1.
    std::vector<std::string> ReportPaths() {
        std::vector<std::string> paths;
        QTreeWidget& list = *Files().BulkReport()->list;
        paths.reserve(static_cast<std::size_t>(list.topLevelItemCount()));
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            paths.push_back(list.topLevelItem(i)->text(0).toStdString());
        }
        return paths;
    }
    // Ends in a slash, so a relative name can be appended directly. The opener is expected to
    // receive exactly this string, slash included.
    std::string ServerFiles() const { return local_.Path() + "server_files/"; }
};

TEST_F(ReportPanelsTest, DownloadPanelShowsTheProgressAndCancelStopsTheDownload) {
    // 11 chunks; the server answers three of them and holds the fourth.
    const std::int64_t size = 10 * kDownloadChunkSize + 1000;
    WriteFile(site_ + "big.bin", std::string(static_cast<std::size_t>(size), 'b'),
              fs::file_time_type::clock::now());
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    Page().cbShowServer->click();
    Select("big.bin", false);
    Files().UpdateItems();
    // Armed only after the window has opened and just before the download starts, so that the
    // three answered requests are chunks of big.bin and not requests made while opening.
    server_.HoldRepliesAfter(3);
    Files().Item(PopupId::DownloadTemp)->trigger();
    DownloadPanel& panel = *Files().Downloads();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.labelFile->text().toStdString(), site_ + "big.bin");
    // The held request shows only that the fourth chunk has been asked for. The label is waited
    // for separately, because qWaitFor keeps the event loop running while the panel catches up.
    ASSERT_TRUE(server_.WaitUntilHeld(std::chrono::seconds(20))) << server_.Logs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.labelChunk->text() == "Chunk 3 of 11"; }, 5000))
        << panel.labelChunk->text().toStdString();
    EXPECT_TRUE(panel.labelChunk->isVisible());
    // Three chunks make 768 KB, so the text holds for a chunk of 256 KB. The total is then 10 *
    // 262144 + 1000 = 2622440 bytes, which rounds to 2.50 MB. Another chunk size needs new texts
    // here.
    EXPECT_EQ(panel.labelProgress->text(), "Downloaded 768.00KB of 2.50MB");
    // The product is formed in 64 bits and divided last, so it cannot overflow an int and is cut
    // off only once. A maximum of 100 would give 100 * 786432 / 2622440 = 29.
    EXPECT_EQ(panel.progressBar->value(),
              static_cast<int>(std::int64_t{panel.progressBar->maximum()} * 3 * kDownloadChunkSize / size));

    Click(panel.bCancel);
    // The outcome is stored and the server released before it is asserted. A failed ASSERT leaves
    // the test at once, and the reply would otherwise stay held during teardown.
    const bool ended = QTest::qWaitFor([&] { return !Files().Task().Running(); }, 10000);
    server_.HoldReplies(false);
    ASSERT_TRUE(ended) << "Cancel did not end the download";
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(fs::exists(temp_ + "downloaded_files/big.bin"));
    EXPECT_TRUE(Page().bStartCompareTrees->isEnabled());
    EXPECT_TRUE(Recorded("file-manager").empty()) << "a cancelled copy is not shown";
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui_.Texts("error").empty())
        << "the user's Cancel is no error: " << ui_.Texts("error").front();
}

TEST_F(ReportPanelsTest, FilesListShowsThePathsOfTheListedRows) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    Page().cbShowServer->click();
    Select("same.txt", true);
    Files().UpdateItems();
    Files().Item(PopupId::FilesList)->trigger();
    FilesListPanel& panel = *Files().FilesList();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.width(), Window().width() * 8 / 10);
    EXPECT_EQ(panel.height(), Window().height() / 2);
    // The panel is already filled when it opens, without a press of bGetReport, and starts with
    // full server paths. The file local_only.txt is absent because it has no server path.
    EXPECT_EQ(
        Lines(panel.Memo1->toPlainText()),
        (std::vector<std::string>{site_ + "changed.txt", site_ + "same.txt", site_ + "server_only.txt"}));

    panel.cbReportRelativePaths->setChecked(true);
    Click(panel.bGetReport);
    EXPECT_EQ(Lines(panel.Memo1->toPlainText()),
              (std::vector<std::string>{"changed.txt", "same.txt", "server_only.txt"}));
    // The listed rows are the same as before; only the side changes. Now server_only.txt drops out
    // and local_only.txt comes in, while the two files present on both sides stay.
    panel.rbLocalFiles->setChecked(true);
    Click(panel.bGetReport);
    EXPECT_EQ(Lines(panel.Memo1->toPlainText()),
              (std::vector<std::string>{"changed.txt", "local_only.txt", "same.txt"}));

    Click(panel.findChild<QToolButton*>("bClosePanel"));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(panel.Memo1->toPlainText().isEmpty());
}

TEST_F(ReportPanelsTest, BulkDownloadWithRefreshOpenFolderAndCancel) {
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < kBulkFiles; ++i) {
        WriteFile(site_ + BulkName(i), "bulk file " + std::to_string(i), earlier);
    }
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    ShowAll("");
    Select("same.txt", false);
    Files().UpdateItems();
    Files().Item(PopupId::DownloadAll)->trigger();
    BulkReportPanel& panel = *Files().BulkReport();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.bDownload->isVisible());
    EXPECT_FALSE(panel.bDeleteRemoteFiles->isVisible());
    EXPECT_FALSE(panel.bCancelDownload->isVisible());
    // Every listed row with a server file, with its size.
    EXPECT_EQ(panel.list->topLevelItemCount(), kBulkFiles + 3);
    const std::vector<std::string> all = ReportPaths();
    const auto seventh = std::find(all.begin(), all.end(), BulkName(7));
    ASSERT_NE(seventh, all.end());
    // The row holds "bulk file 7", which is 11 bytes long.
    EXPECT_EQ(panel.list->topLevelItem(static_cast<int>(seventh - all.begin()))->text(1), "11");

    // Refresh takes the rows the list shows now.
    ShowAll("file_0");
    Click(panel.bPrepareDownloadList);
    // The keyword matches file_00 to file_09. Names such as file_10 or file_20 have another digit
    // after the underscore and are left out.
    ASSERT_EQ(panel.list->topLevelItemCount(), 10);
    Click(panel.bDownload);
    ASSERT_TRUE(WaitUntilIdle());
    std::vector<std::string> expected;
    expected.reserve(10);
    for (int i = 0; i < 10; ++i) {
        expected.push_back(BulkName(i));
    }
    EXPECT_EQ(FilesBelow(ServerFiles()), expected);
    EXPECT_EQ(ReadFile(ServerFiles() + BulkName(3)), "bulk file 3");
    // The run opens the folder by itself when it ends, which is the first record. The button
    // pressed below adds the second, so the two indexes tell the two causes apart.
    ASSERT_TRUE(WaitForRecorded("opener", 1));
    EXPECT_EQ(Recorded("opener")[0], ServerFiles());
    EXPECT_TRUE(panel.status->text().isEmpty());

    Click(panel.bOpenDownloadFolder);
    ASSERT_TRUE(WaitForRecorded("opener", 2));
    EXPECT_EQ(Recorded("opener")[1], ServerFiles());

    // Cancel while the server holds a reply: the run stops before the end of the list.
    fs::remove_all(ServerFiles());
    ShowAll("");
    Click(panel.bPrepareDownloadList);
    ASSERT_EQ(panel.list->topLevelItemCount(), kBulkFiles + 3);
    // One request a file: the server answers five and holds the sixth.
    server_.HoldRepliesAfter(5);
    Click(panel.bDownload);
    ASSERT_TRUE(server_.WaitUntilHeld(std::chrono::seconds(20))) << server_.Logs();
    // The number in the status counts from one and names the file in progress: with five answered,
    // it is the sixth of the 40 bulk files and the three other server files.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel.status->text().startsWith("downloading file 6 of 43: "); }, 5000))
        << panel.status->text().toStdString();
    EXPECT_TRUE(panel.bCancelDownload->isVisible());
    EXPECT_FALSE(panel.bDownload->isEnabled());
    EXPECT_FALSE(panel.bPrepareDownloadList->isEnabled());
    Click(panel.bCancelDownload);
    const bool ended = QTest::qWaitFor([&] { return !Files().Task().Running(); }, 10000);
    server_.HoldReplies(false);
    ASSERT_TRUE(ended) << "Cancel did not end the run";
    // The five answered files; the sixth was stopped, and no other was asked for.
    EXPECT_EQ(FilesBelow(ServerFiles()).size(), 5U);
    EXPECT_FALSE(panel.bCancelDownload->isVisible());
    EXPECT_TRUE(panel.bDownload->isEnabled());
    EXPECT_TRUE(panel.bPrepareDownloadList->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.status->text().isEmpty(); }, 5000));
    EXPECT_TRUE(ui_.Texts("errormessage").empty())
        << "the stopped file is no failure: " << ui_.Texts("errormessage").front();
}

TEST_F(ReportPanelsTest, BulkDeleteAsksAndDeletesTheListedServerFiles) {
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"old/a.txt", "old/b.txt", "old/c.txt"}) {
        WriteFile(site_ + name, name, earlier);
    }
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    // The keyword keeps the other server files out of the report, so the delete can reach only the
    // three made here. The check on same.txt at the end confirms it.
    ShowAll("old/");
    Select("old/a.txt", false);
    Files().UpdateItems();
    Files().Item(PopupId::DeleteRemoteFiles)->trigger();
    BulkReportPanel& panel = *Files().BulkReport();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.bDeleteRemoteFiles->isVisible());
    EXPECT_FALSE(panel.bDownload->isVisible());
    EXPECT_EQ(ReportPaths(), (std::vector<std::string>{"old/a.txt", "old/b.txt", "old/c.txt"}));

    ui_.ScriptYesNoCancel(Answer::No);
    Click(panel.bDeleteRemoteFiles);
    // Waiting is needed after No as well: a delete that started in spite of the answer would
    // otherwise still be running when the file is looked for.
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(fs::exists(site_ + "old/a.txt"));

    ui_.ScriptYesNoCancel(Answer::Yes);
    Click(panel.bDeleteRemoteFiles);
    ASSERT_TRUE(WaitUntilIdle());
    // The recorder is not cleared between the two presses, so this is the whole history of the
    // test: the snapshot question comes up once and the delete question twice.
    EXPECT_EQ(ui_.Texts("yesnocancel"),
              (std::vector<std::string>{"Do you want to generate a snapshot of the remote files structure?",
                                        "Are you sure you want to delete 3 REMOTE files?",
                                        "Are you sure you want to delete 3 REMOTE files?"}));
    for (const char* name : {"old/a.txt", "old/b.txt", "old/c.txt"}) {
        EXPECT_FALSE(fs::exists(site_ + name)) << name;
    }
    EXPECT_TRUE(fs::exists(site_ + "same.txt"));
    EXPECT_TRUE(panel.bDeleteRemoteFiles->isEnabled());
    EXPECT_FALSE(panel.bCancelDownload->isVisible());
    EXPECT_TRUE(ui_.Texts("error").empty()) << ui_.Texts("error").front();
}

TEST_F(ReportPanelsTest, ListingRebuildFromTheDebugPage) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    app::Session& session = Window().Binding()->Session();
    const std::string recordsFile = session.Context().remoteFilesFn;
    // Both the records file and the records in memory are dropped first. Whatever is found
    // afterwards must come from the new listing and not from the one made when the window opened.
    fs::remove(recordsFile);
    session.RemoteFiles().Clear();
    Window().ShowDebug();
    Click(Window().Debug()->getHttpList);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(ui_.Texts("error").empty()) << ui_.Texts("error").front();
    ASSERT_TRUE(fs::exists(recordsFile));
    for (const char* name : {"same.txt", "changed.txt", "server_only.txt"}) {
        // FindRemoteFile gives an index, so zero or more means found and a negative number means
        // absent.
        EXPECT_GE(session.RemoteFiles().FindRemoteFile(name), 0) << name;
    }
    EXPECT_LT(session.RemoteFiles().FindRemoteFile("local_only.txt"), 0);

    // A remote root the agent cannot list: its whole reply is shown and the records stay.
    fs::rename(site_, server_.BaseFolder() + "moved/");
    Click(Window().Debug()->getHttpList);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(ui_.Texts("error").size(), 1U);
    EXPECT_NE(ui_.Texts("error")[0].find("error:"), std::string::npos) << ui_.Texts("error")[0];
    // These are the records of the successful rebuild above. The failed one must leave them in
    // memory rather than clear them before its reply is known to be good.
    EXPECT_GE(session.RemoteFiles().FindRemoteFile("same.txt"), 0);
}

}  // namespace
}  // namespace pellwick::gui
