// The comparison page against the agent under php -S, driven through the window: the snapshot question, the
// coloured differences, overwriting a local file from the server and deleting a server-only file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/files.h"
#include "gui/controllers/file_commands.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/main_window.h"
#include "serverlink/agent_script.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// Takes a refresh, a download and a remote deletion the whole way from the question box to the
// files on disk, with a real window and a PHP server. Files are written with chosen times to build
// a local and a server tree that differ in known ways. A test scripts its answers, attaches the
// project, counts refreshes through a callback and waits for the count and for an idle window
// before it reads rows, statuses or painted colours. A derived fixture adds a server folder that
// PHP may not open.
void Write(const std::string& path, const std::string& bytes, fs::file_time_type time) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    // The stream above is a temporary and is closed by now; a write that was flushed later would
    // replace this time.
    fs::last_write_time(path, time);
}

class ComparisonEndToEndTest : public ::testing::Test {
  protected:
    // Hands over to the second constructor, so that a derived fixture can choose another PHP host
    // and still get the same trees.
    ComparisonEndToEndTest() : ComparisonEndToEndTest(testing::PhpHost{}) {}
    explicit ComparisonEndToEndTest(const testing::PhpHost& host)
        : server_(testing::WebServerKind::PhpBuiltIn,
                  *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret"), host),
          site_(server_.BaseFolder() + "site/") {
        const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(2);
        Write(site_ + "same.txt", "same bytes", earlier);
        Write(local_.Path() + "same.txt", "same bytes", earlier);
        // The pair differs in both respects: 23 bytes from two hours ago on the server, 10 bytes
        // from three hours ago locally.
        Write(site_ + "changed.txt", "the server's newer text", earlier);
        Write(local_.Path() + "changed.txt", "local text", earlier - std::chrono::hours(1));
        Write(site_ + "server_only.txt", "only there", earlier);
        Write(local_.Path() + "local_only.txt", "only here", earlier);
        data_.WriteFile(project_ + ".synch", testing::AgentProjectFile(local_.Path(), site_, server_.Url()));
    }

    // Work can be under way in any of four places, and while one of them is busy the rows may
    // still change.
    bool Idle(MainWindow& window) const {
        SessionBinding& binding = *window.Binding();
        return binding.StartTimerDone() && !binding.RefreshRun().Running() &&
               !binding.Snapshots().Running() && !binding.Files().Task().Running();
    }
    // Waits until the window has refreshed `count` times in all and nothing runs.
    bool WaitForRefreshes(MainWindow& window, int count) {
        // The count alone is not enough, because it can be reached while a file task is still
        // finishing.
        return QTest::qWaitFor([&] { return refreshes_ >= count && Idle(window); }, 30000);
    }
    // Gives -1 for a key that is not listed, which a test can also use to show that a row has
    // gone.
    static std::int32_t ListRow(ComparisonPage& page, const std::string& key) {
        const auto position = page.Model().Rows()->FindSelection(key);
        return position ? static_cast<std::int32_t>(*position) : -1;
    }
    static void Select(ComparisonPage& page, const std::string& key) {
        page.List()->selectionModel()->setCurrentIndex(
            page.Model().index(ListRow(page, key), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Samples the painted list 2 pixels inside the ID cell's left edge at half height. The mask
    // drops the alpha byte, so an opaque 0xFFFFDDDD compares equal to 0xFFDDDD.
    static QRgb Colour(ComparisonPage& page, const std::string& key) {
        const QRect rect = page.List()->visualRect(page.Model().index(ListRow(page, key), kColId));
        return page.List()->viewport()->grab().toImage().pixel(rect.left() + 2, rect.center().y()) & 0xFFFFFF;
    }
    std::string Status(ComparisonPage& page, const std::string& key) const {
        // The list position is first turned into an index into the merged rows. A negative index
        // gives an empty name and never reaches the vector.
        const std::int32_t row = page.Model().MergedRowAt(ListRow(page, key));
        return row < 0 ? ""
                       : std::string(CompareStatusName(
                             page.Model().State()->MergedRows[static_cast<std::size_t>(row)].Status));
    }

    const std::string project_ =
        std::string("e2e_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    testing::AgentServer server_;
    // Initialised from server_, so it has to stay declared after it.
    std::string site_;
    TempFolder data_;
    TempFolder local_;
    RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    int refreshes_ = 0;
};

TEST_F(ComparisonEndToEndTest, RefreshOverwriteAndDeleteThroughTheWindow) {
    ui_.ScriptYesNoCancel(Answer::Yes);  // generate the missing snapshot
    MainWindow window;
    window.resize(1400, 700);
    window.AttachSession(context_, {project_});
    // Set before the window is shown, so that the first refresh is counted too.
    window.Binding()->RefreshRun().afterRefresh = [this] { ++refreshes_; };
    window.show();
    ASSERT_TRUE(WaitForRefreshes(window, 1)) << server_.Logs();
    ComparisonPage& page = *window.Comparison();
    ASSERT_EQ(ui_.Texts("yesnocancel"),
              std::vector<std::string>{"Do you want to generate a snapshot of the remote files structure?"});
    ASSERT_TRUE(fs::exists(data_.Path() + project_ + ".snapshot"));

    // Server-only files are hidden until this box is ticked. Then all four names are listed: same,
    // changed, server_only and local_only.
    page.cbShowServer->click();
    ASSERT_EQ(page.Model().rowCount(), 4);
    EXPECT_EQ(Status(page, "same.txt"), "ID_0_identical");
    EXPECT_EQ(Colour(page, "same.txt"), 0xFFFFFFU);
    EXPECT_EQ(Colour(page, "changed.txt"), 0xFFDDDDU);      // sizes differ
    EXPECT_EQ(Colour(page, "local_only.txt"), 0xDDDDFFU);   // no server file
    EXPECT_EQ(Colour(page, "server_only.txt"), 0xFFDDDDU);  // no local file

    // Download and overwrite the local file from the server's right half of the row.
    ui_.ScriptYesNoCancel(Answer::Yes);
    Select(page, "changed.txt");
    page.SetLocalSideActive(false);
    FileCommands& files = window.Binding()->Files();
    // The menu items follow the selection and the active side, so they are brought up to date
    // after both are set and before they are looked at.
    files.UpdateItems();
    ASSERT_TRUE(files.Item(PopupId::DownloadOverwrite)->isVisible());
    ASSERT_TRUE(files.Item(PopupId::DownloadOverwrite)->isEnabled());
    files.Item(PopupId::DownloadOverwrite)->trigger();
    // The count runs on through the test: 1 was the first refresh, 2 is the one after the
    // download.
    ASSERT_TRUE(WaitForRefreshes(window, 2)) << server_.Logs();
    EXPECT_EQ(ui_.Texts("yesnocancel").back(),
              "Are you sure you want to overwrite file " + local_.Path() + "changed.txt?");
    EXPECT_EQ(ReadWholeFile(local_.Path() + "changed.txt"), "the server's newer text");
    // The local file now has the server's bytes, so the pink of differing sizes is gone.
    EXPECT_EQ(Colour(page, "changed.txt"), 0xFFFFFFU) << Status(page, "changed.txt");
    EXPECT_NE(Status(page, "changed.txt"), "ID_4_updated");

    // Delete the server-only file on the server side: the new snapshot no longer has it.
    ui_.ScriptYesNoCancel(Answer::Yes);
    Select(page, "server_only.txt");
    // The active side decides which file is meant; the question below accordingly speaks of the
    // REMOTE file.
    page.SetLocalSideActive(false);
    files.UpdateItems();
    ASSERT_TRUE(files.Item(PopupId::DeleteFile)->isEnabled());
    files.Item(PopupId::DeleteFile)->trigger();
    ASSERT_TRUE(WaitForRefreshes(window, 3)) << server_.Logs();
    EXPECT_EQ(ui_.Texts("yesnocancel").back(),
              "Are you sure you want to delete the REMOTE file \"" + site_ + "server_only.txt\"?");
    EXPECT_FALSE(fs::exists(site_ + "server_only.txt"));
    EXPECT_EQ(ListRow(page, "server_only.txt"), -1);
    // Left: the three local files and the overwritten file's old copy, kept as a timestamped ".bak".
    std::vector<std::string> keys;
    for (std::int32_t row : page.Model().Rows()->Items()) {
        keys.push_back(page.Model().Rows()->SelectionKey(row));
    }
    // After sorting, the positions no longer depend on the view's order. "changed.txt" comes
    // before "changed_..." because "." sorts before "_".
    std::sort(keys.begin(), keys.end());
    // Stops the test before keys[0] to keys[3] are read from a shorter list.
    ASSERT_EQ(keys.size(), 4U);
    EXPECT_EQ(keys[0], "changed.txt");
    EXPECT_TRUE(keys[1].starts_with("changed_") && keys[1].ends_with(".txt.bak")) << keys[1];
    EXPECT_EQ(keys[2], "local_only.txt");
    EXPECT_EQ(keys[3], "same.txt");
    for (const std::string kind : {"error", "information"}) {
        // The message is only put together when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(ui_.Texts(kind).empty()) << kind << ": " << ui_.Texts(kind).front();
    }
}

// PHP runs as an unprivileged user that may not open one server folder.
class ServerUnreadableWindowTest : public ComparisonEndToEndTest {
  protected:
    ServerUnreadableWindowTest() : ComparisonEndToEndTest(NobodysHost()) {
        const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(2);
        Write(site_ + "secret/data.txt", "data", earlier);
        Write(local_.Path() + "secret/data.txt", "data", earlier);
        // Comes last, because an ordinary user could no longer create the file below the folder
        // afterwards.
        fs::permissions(site_ + "secret", fs::perms::none);
    }
    // Runs before the base fixture's members are destroyed, so the server's folder can be entered
    // again by the time it is cleaned up.
    ~ServerUnreadableWindowTest() override { fs::permissions(site_ + "secret", fs::perms(0755)); }
    // Static because its result is an argument of the base constructor, when the object does not
    // exist yet.
    static testing::PhpHost NobodysHost() {
        testing::PhpHost host;
        host.user = "nobody";
        return host;
    }
};

TEST_F(ServerUnreadableWindowTest, TheSnapshotWarnsAndTheLocalFilesBelowTheFolderAreNotLocalOnly) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "PHP is run as another user, which needs root";
    }
    ui_.ScriptYesNoCancel(Answer::Yes);  // generate the missing snapshot
    MainWindow window;
    window.resize(1400, 700);
    window.AttachSession(context_, {project_});
    window.Binding()->RefreshRun().afterRefresh = [this] { ++refreshes_; };
    window.show();
    ASSERT_TRUE(WaitForRefreshes(window, 1)) << server_.Logs();
    ComparisonPage& page = *window.Comparison();
    ASSERT_TRUE(fs::exists(data_.Path() + project_ + ".snapshot"));
    const std::string warning =
        "Warning: the server could not read the folder " + site_ + "secret/; the snapshot lacks its files";
    EXPECT_EQ(ui_.Texts("error"), std::vector<std::string>{warning});
    const std::vector<std::string> messages = ui_.Texts("errormessage");
    // The same warning has to reach the message list as well as the error box. Other messages may
    // stand beside it, so it is searched for.
    EXPECT_NE(std::find(messages.begin(), messages.end(), warning), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "The server could not read the folder " + site_ +
                            "secret/ when the snapshot was made: the local files below it are \"server "
                            "unreadable\""),
              messages.end());
    // The counterpart: a local file outside the unreadable folder still counts as local only.
    EXPECT_EQ(Status(page, "local_only.txt"), "ID_1_right_only_new");
    ASSERT_GE(ListRow(page, "secret/"), 0);
    // Outside flat view a file below a folder is listed only once that folder is open.
    page.OpenFolderRow(ListRow(page, "secret/"));
    EXPECT_EQ(Status(page, "secret/data.txt"), "ID_13_server_unreadable");
    // Differs from the 0xDDDDFF of local-only rows, so the user can tell the two cases apart.
    EXPECT_EQ(Colour(page, "secret/data.txt"), 0xFFE4C4U);
}

}  // namespace
}  // namespace pellwick::gui
