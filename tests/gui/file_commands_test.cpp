// The popup menu's row commands against the agent under php -S, driven through the window: the temporary
// copy and the backup, the diff tool and "Compare and update stats" (from either page, with the upload
// after it), rename on either side, "View in editor" on either side, a real right-click on each half of
// a row, and the local path above the list opened by a double click.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "agent_window_fixture.h"
#include "common/date_time.h"
#include "core/view_sort.h"
#include "gui/controllers/queue_controller.h"
#include "gui/controllers/upload_runner.h"
#include "gui/models/queue_model.h"
#include "gui/pages/queue_page.h"
#include "gui/pages/upload_options_page.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/path_fields_bar.h"
#include "support/scoped_env.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;

// The files in a folder whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    // The iterator looks at one level only and throws when the folder does not exist, so a call
    // made before a download has created the folder fails the test instead of returning an empty
    // list.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) {
            names.push_back(name);
        }
    }
    // Directory order is unspecified, so the sort is what lets callers index the result: '.'
    // (0x2E) sorts before '_' (0x5F), which puts "changed.txt" ahead of "changed_<stamp>.txt".
    std::sort(names.begin(), names.end());
    return names;
}

// A file's time as the agent under test states it: its clock is UTC.
std::string ServerClockTime(const std::string& path) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(fs::last_write_time(path)));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

class FileCommandsTest : public AgentWindowTest {
  protected:
    // Selects the row on that side and runs the popup item, as the menu would after a right-click there.
    void Run(PopupId item, const std::string& key, bool localSide) {
        Select(key, localSide);
        Files().UpdateItems();
        ASSERT_TRUE(Files().Item(item)->isVisible()) << key;
        ASSERT_TRUE(Files().Item(item)->isEnabled()) << key;
        Files().Item(item)->trigger();
    }
    // Shows the queue page and selects the queued file of that name; false when the queue does not hold it.
    [[nodiscard]] bool SelectQueued(const std::string& name) {
        Window().ToolBar()->viewQueue->trigger();
        const QueueModel& model = Window().Binding()->Queue().Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row, QueueModel::kFilename), Qt::DisplayRole).toString() ==
                QString::fromStdString(name)) {
                Window().Queue()->SelectRow(row);
                return Window().Binding()->Queue().selectedQueueFn() == local_.Path() + name;
            }
        }
        return false;
    }
    // Uploads only the selected queued file, as Shift and Upload do, and waits for the batch's end.
    [[nodiscard]] bool UploadSelectedQueued() {
        UploadRunner& runner = Window().Binding()->Uploads();
        Window().UploadOptions()->cbSkipSnapShotAfterUpload->setChecked(true);
        runner.shiftHeld = [] { return true; };
        ui_.ScriptYesNoCancel(Answer::Yes);
        Window().Queue()->bUploadQueue1->click();
        return QTest::qWaitFor([&] { return !runner.Uploading(); }, 30000);
    }
    void ExpectNoMessages() {
        for (const std::string kind : {"error", "errormessage"}) {
            EXPECT_TRUE(ui_.Texts(kind).empty()) << kind << ": " << ui_.Texts(kind).front();
        }
    }
};

TEST_F(FileCommandsTest, TempCopyAndBackupDownloadTheServerFile) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    const std::string copy = temp_ + "downloaded_files/changed.txt";

    Run(PopupId::DownloadTemp, "changed.txt", false);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(ReadFile(copy), "the server's newer text");
    EXPECT_EQ(ReadFile(local_.Path() + "changed.txt"), "local text");
    ASSERT_TRUE(WaitForRecorded("file-manager", 1));
    EXPECT_TRUE(Recorded("file-manager")[0].ends_with("|array:string:file://" + copy + "|string:"))
        << Recorded("file-manager")[0];
    EXPECT_EQ(refreshes_, 1) << "a temporary copy changes nothing the comparison shows";

    // Again: the first copy is kept under its timestamped name.
    Run(PopupId::DownloadTemp, "changed.txt", false);
    ASSERT_TRUE(WaitUntilIdle());
    const std::vector<std::string> copies = FilesStartingWith(temp_ + "downloaded_files/", "changed");
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0], "changed.txt");
    EXPECT_TRUE(copies[1].starts_with("changed_") && copies[1].ends_with(".txt")) << copies[1];

    Run(PopupId::DownloadBackup, "changed.txt", false);
    ASSERT_TRUE(WaitForRefreshes(2));
    const std::vector<std::string> backups = FilesStartingWith(local_.Path(), "changed.txt.servercopy_");
    ASSERT_EQ(backups.size(), 1U);
    const std::string& backup = backups[0];
    EXPECT_TRUE(backup.ends_with(".txt")) << backup;
    EXPECT_EQ(ReadFile(local_.Path() + backup), "the server's newer text");
    EXPECT_EQ(ReadFile(local_.Path() + "changed.txt"), "local text");
    ASSERT_TRUE(WaitForRecorded("file-manager", 3));
    EXPECT_TRUE(
        Recorded("file-manager")[2].ends_with("|array:string:file://" + local_.Path() + backup + "|string:"))
        << Recorded("file-manager")[2];
    EXPECT_GE(ListRow(backup), 0) << "the refreshed list shows the backup";
    EXPECT_GT(Window().Binding()->Session().Uploads().GetLocalFileDtDuringUpload(local_.Path() + backup), 0)
        << "the backup counts as uploaded";
    ExpectNoMessages();
}

TEST_F(FileCommandsTest, DiffToolAndCompareAndUpdateStats) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    app::Session& session = Window().Binding()->Session();
    session.AppSettings().diffToolPath = RecordingTool("diff");
    const std::string local = local_.Path() + "changed.txt";
    // The diff copy goes directly into the temporary folder, not into the downloaded_files folder
    // that the temporary copy command uses.
    const std::string copy = temp_ + "changed.txt";

    Run(PopupId::CompareWithDiffTool, "changed.txt", false);
    ASSERT_TRUE(WaitForRecorded("diff", 1));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Recorded("diff")[0], local + "|" + copy);
    EXPECT_EQ(ReadFile(copy), "the server's newer text");
    // The second comparison writes to the same path. With the first copy gone, finding the file
    // there later proves that it was downloaded again.
    fs::remove(copy);

    // Identical files: said so, recorded, and no diff tool.
    Run(PopupId::CompareAndUpdateStats, "same.txt", true);
    ASSERT_TRUE(WaitForRefreshes(2));
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>{"Files are identical"});
    // The two times exclude each other: a comparison sets the one that matches its result, and the
    // other reads 0.
    EXPECT_GT(session.RemoteFiles().GetIdenticalWithLocalDt("same.txt"), 0);
    EXPECT_EQ(session.RemoteFiles().GetDifferentThanLocalDt("same.txt"), 0);

    // Different files: recorded, and the diff tool compares the local file with the server's copy.
    Run(PopupId::CompareAndUpdateStats, "changed.txt", true);
    ASSERT_TRUE(WaitForRefreshes(3));
    ASSERT_TRUE(WaitForRecorded("diff", 2));
    // Index 1 also proves that the identical pair started no tool: had it done so, its paths for
    // same.txt would stand here.
    EXPECT_EQ(Recorded("diff")[1], local + "|" + copy);
    EXPECT_EQ(ReadFile(copy), "the server's newer text");
    EXPECT_GT(session.RemoteFiles().GetDifferentThanLocalDt("changed.txt"), 0);
    EXPECT_EQ(session.RemoteFiles().GetIdenticalWithLocalDt("changed.txt"), 0);
    EXPECT_EQ(ui_.Texts("information").size(), 1U);
    ExpectNoMessages();
}

struct RecordedStatCase {
    const char* name;
    bool queuePage;
    // The pair is written after the comparison, so no comparison row knows it.
    bool withoutComparisonRow;
};

// The server file's details that "Compare and update stats" records are the ones the next upload sends as
// the server state it expects: they must be the server file's real size and time, or the upload is refused.
TEST_F(FileCommandsTest, CompareAndUpdateStatsRecordsTheServerFileSoTheNextUploadHasNoConflict) {
    const RecordedStatCase cases[] = {
        {"comparison_page", false, false},
        {"queue_page_with_a_comparison_row", true, false},
        {"queue_page_without_a_comparison_row", true, true},
    };
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const auto writePair = [&](const RecordedStatCase& c) {
        WriteFile(site_ + c.name + ".txt", std::string("the server's text of ") + c.name, earlier);
        WriteFile(local_.Path() + c.name + ".txt", "local text", earlier - std::chrono::hours(1));
    };
    for (const RecordedStatCase& c : cases) {
        if (!c.withoutComparisonRow) {
            writePair(c);
        }
    }
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    app::Session& session = Window().Binding()->Session();
    session.AppSettings().diffToolPath = RecordingTool("diff");
    std::size_t diffs = 0;
    for (const RecordedStatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".txt";
        if (c.withoutComparisonRow) {
            writePair(c);
            Window().ToolBar()->viewQueue->trigger();
            Window().Queue()->bGetFiles->click();
            ASSERT_EQ(ListRow(name), -1);
        }
        if (c.queuePage) {
            ASSERT_TRUE(SelectQueued(name));
            Files().UpdateItems();
            ASSERT_TRUE(Files().Item(PopupId::CompareAndUpdateStats)->isEnabled());
            Files().Item(PopupId::CompareAndUpdateStats)->trigger();
        } else {
            Run(PopupId::CompareAndUpdateStats, name, true);
        }
        ASSERT_TRUE(WaitForRecorded("diff", ++diffs));
        ASSERT_TRUE(WaitUntilIdle());

        const int index = session.RemoteFiles().FindRemoteFile(name);
        ASSERT_GE(index, 0);
        const TRemoteFileStatRecord& record =
            session.RemoteFiles().Records()[static_cast<std::size_t>(index)];
        EXPECT_EQ(record.FileSize, static_cast<std::int64_t>(fs::file_size(site_ + name)));
        EXPECT_EQ(FormatDateTimeSec(record.ModifiedDtServerTimezone), ServerClockTime(site_ + name));
        EXPECT_GT(record.DifferentThanLocalDt, 0);

        ui_.Clear();
        ASSERT_TRUE(SelectQueued(name));
        ASSERT_TRUE(UploadSelectedQueued()) << server_.Logs();
        for (const std::string& question : ui_.Texts("yesnocancel")) {
            EXPECT_EQ(question.find("Conflict Detected"), std::string::npos) << question;
        }
        EXPECT_EQ(ReadFile(site_ + name), "local text");
        ASSERT_TRUE(WaitUntilIdle());
        Window().ToolBar()->localRemoteFiles->trigger();
    }
    ExpectNoMessages();
}

TEST_F(FileCommandsTest, RenameOnEitherSideSelectsTheNewName) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    // The rows that exist only on the server have to be listed before server_only.txt can be
    // selected below.
    Page().cbShowServer->click();

    // The answer must be queued before Run, because the command asks for the name while it is
    // being carried out. One scripted answer serves one question.
    ui_.ScriptInput("renamed_here.txt");
    Run(PopupId::RenameFile, "local_only.txt", true);
    ASSERT_TRUE(WaitForRefreshes(2));
    EXPECT_EQ(ui_.Texts("input"), std::vector<std::string>{"Rename:"});
    EXPECT_FALSE(fs::exists(local_.Path() + "local_only.txt"));
    EXPECT_EQ(ReadFile(local_.Path() + "renamed_here.txt"), "only here");
    EXPECT_EQ(Page().RememberSelection(), "renamed_here.txt");

    // The server side: renamed by the agent, then a new snapshot and the row of the new name selected.
    ui_.ScriptInput("renamed_there.txt");
    Run(PopupId::RenameFile, "server_only.txt", false);
    ASSERT_TRUE(WaitForRefreshes(3)) << server_.Logs();
    EXPECT_FALSE(fs::exists(site_ + "server_only.txt"));
    EXPECT_EQ(ReadFile(site_ + "renamed_there.txt"), "only there");
    // ListRow gives -1 for a key that has no row.
    EXPECT_EQ(ListRow("server_only.txt"), -1);
    EXPECT_EQ(Page().RememberSelection(), "renamed_there.txt");
    EXPECT_EQ(ListedKeys(),
              (std::vector<std::string>{"changed.txt", "renamed_here.txt", "renamed_there.txt", "same.txt"}));

    // A cancelled input renames nothing.
    Run(PopupId::RenameFile, "same.txt", true);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(fs::exists(local_.Path() + "same.txt"));
    // Still the opening and the two successful renames; a cancelled one must not refresh the list.
    EXPECT_EQ(refreshes_, 3);
    ExpectNoMessages();
}

TEST_F(FileCommandsTest, ViewInEditorOpensTheServerCopyOnTheServerSide) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    Window().Binding()->Session().AppSettings().editorPath = RecordingTool("editor");

    Run(PopupId::ViewInEditor, "changed.txt", false);
    ASSERT_TRUE(WaitForRecorded("editor", 1));
    ASSERT_TRUE(WaitUntilIdle());
    const std::string copy = temp_ + "downloaded_files/changed.txt";
    // The editor gets its server copy at the same path that the temporary copy command uses.
    EXPECT_EQ(Recorded("editor")[0], copy);
    EXPECT_EQ(ReadFile(copy), "the server's newer text");

    Run(PopupId::ViewInEditor, "changed.txt", true);
    ASSERT_TRUE(WaitForRecorded("editor", 2));
    // On the local side the editor is handed the working file itself, not a copy.
    EXPECT_EQ(Recorded("editor")[1], local_.Path() + "changed.txt");
    EXPECT_TRUE(Recorded("file-manager").empty()) << "the editor's copy is not shown in the file manager";
    ExpectNoMessages();
}

TEST_F(FileCommandsTest, AProgramThatIsNotInstalledIsNamedWithItsSettingAndPackage) {
    context_.shellTools = {"xdg-open", RecordingTool("file-manager")};
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    app::ApplicationSettings& settings = Window().Binding()->Session().AppSettings();
    settings.diffToolPath = "meld";
    settings.editorPath = "xdg-open";
    // The shell reports its start failures to the process-wide port, as in the program.
    const ScopedUi shellUi(ui_);
    // A search path without any of the programs: none of them is installed.
    fs::create_directories(data_.Path() + "no_programs");
    const testing::ScopedEnv path("PATH", data_.Path() + "no_programs");
    struct Case {
        const char* name;
        PopupId item;
        const char* key;
        bool localSide;
        std::string error;
    };
    const Case cases[] = {
        {"diff tool", PopupId::CompareWithDiffTool, "changed.txt", false,
         "Could not start the diff tool \"meld\" (setting: WinMerge Location in Options): it is not "
         "installed. Install the Debian package \"meld\"."},
        {"file opener", PopupId::ShellOpen, "same.txt", true,
         "Could not start the file opener \"xdg-open\": it is not installed. Install the Debian package "
         "\"xdg-utils\"."},
        {"editor", PopupId::ViewInEditor, "same.txt", true,
         "Could not start the editor \"xdg-open\" (setting: Editor in Options): it is not installed. "
         "Install the Debian package \"xdg-utils\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.Clear();
        Run(c.item, c.key, c.localSide);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui_.Texts("error").empty(); }, 20000));
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(ui_.Texts("error"), std::vector<std::string>{c.error});
    }
}

TEST_F(FileCommandsTest, DoubleClickingTheLocalPathOpensItWithTheSessionsOpenTool) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    QLineEdit& field = *Page().PathFields()->edLocalPath;
    ASSERT_FALSE(field.text().isEmpty());
    QTest::mouseDClick(&field, Qt::LeftButton);
    ASSERT_TRUE(WaitForRecorded("opener", 1));
    EXPECT_EQ(Recorded("opener"), std::vector<std::string>{field.text().toStdString()});
    ExpectNoMessages();
}

TEST_F(FileCommandsTest, RightClickSetsTheSideAndOpensThePopupWithItsItems) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    Page().cbShowServer->click();
    QTableView& list = *Page().List();
    const int row = ListRow("server_only.txt");
    ASSERT_GE(row, 0);
    QMenu& menu = *Files().Menu();
    const auto rightClick = [&](int column) {
        // visualRect answers in viewport coordinates, so the click has to go to the viewport and
        // not to the view, whose origin may differ by the headers.
        const QRect cell = list.visualRect(Page().Model().index(row, column));
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, cell.center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
        EXPECT_EQ(Page().RememberSelection(), "server_only.txt");
    };
    const auto state = [&](PopupId id) {
        // The pair reads visible, then enabled, so (true, false) is an item that is shown but
        // greyed out.
        return std::pair(Files().Item(id)->isVisible(), Files().Item(id)->isEnabled());
    };
    using State = std::pair<bool, bool>;

    // The server half of a server-only row.
    rightClick(kColRemoteFile);
    EXPECT_FALSE(Page().LocalSideActive());
    EXPECT_EQ(state(PopupId::DownloadOverwrite), State(true, true));
    EXPECT_EQ(state(PopupId::DownloadTemp), State(true, true));
    EXPECT_EQ(state(PopupId::DeleteFile), State(true, true));
    EXPECT_EQ(state(PopupId::ViewInEditor), State(true, true));
    // A comparison needs both files and this row has no local one, so the item stays in the menu
    // but greyed out.
    EXPECT_EQ(state(PopupId::CompareWithDiffTool), State(true, false));
    EXPECT_EQ(state(PopupId::DownloadAll), State(true, true));
    EXPECT_FALSE(Files().Item(PopupId::ShellOpen)->isVisible());
    // The menu must be closed before the next click, or the wait in rightClick would succeed at
    // once on the popup still open from this one.
    menu.close();

    // The local half of the same row: no local file to open, delete or view.
    rightClick(kColLocalFile);
    EXPECT_TRUE(Page().LocalSideActive());
    EXPECT_EQ(state(PopupId::ShellOpen), State(true, true));
    EXPECT_EQ(state(PopupId::DeleteFile), State(true, false));
    EXPECT_EQ(state(PopupId::ViewInEditor), State(true, false));
    // Items that belong to the other side are hidden, while items of this side that merely lack a
    // file are greyed out, as the two checks above show.
    EXPECT_FALSE(Files().Item(PopupId::DownloadOverwrite)->isVisible());
    EXPECT_FALSE(Files().Item(PopupId::DownloadAll)->isVisible());
    EXPECT_EQ(state(PopupId::FilesList), State(true, true));
    menu.close();
}

}  // namespace
}  // namespace pellwick::gui
