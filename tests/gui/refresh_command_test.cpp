// The Refresh command in the window: the snapshot question, the progress window and its Cancel, closing it
// by its title-bar button, and a completed run.
#include "gui/controllers/refresh_command.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "gui/dialogs/please_wait_window.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/main_window.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// Runs the Refresh command in a real MainWindow over a project written to a temporary folder, with
// a RecordingUi giving scripted answers. Once Open has attached the session, the window starts the
// first run by itself, and the tests pump events until Idle holds, most of them also until
// afterRefreshRuns_ has reached the expected count. To act in the middle of a run, a test parks
// the worker with HoldAtRemotePhase, waits for held_, does its step and then sets release_. The
// last test needs none of this and drives a PleaseWaitWindow alone.
class RefreshCommandTest : public ::testing::Test {
  protected:
    RefreshCommandTest() {
        std::filesystem::create_directories(local_.Path() + "img");
        // The text is 11 bytes long, and the totals label is later checked for 11b.
        std::ofstream(local_.Path() + "index.php") << "local index";
        std::ofstream(local_.Path() + "img/logo.png") << "png";
        data_.WriteFile(project_ + ".synch",
                        "[edLocalRootDirectory.Text]\r\n>" + local_.Path() +
                            "\r\n[edRemoteRootDirectory.Text]\r\n>/var/www/site"
                            "\r\n[edApplicationURL.Text]\r\n>http://127.0.0.1:1/pellwick_482915736.php"
                            "\r\n[edApplicationSecurityCode.Text]\r\n>482915736\r\n[rbConnectMethod."
                            "ItemIndex]\r\n>0\r\n");
    }
    ~RefreshCommandTest() override { release_ = true; }

    std::string SnapshotFn() const { return data_.Path() + project_ + ".snapshot"; }
    // A snapshot of an empty server: every local file is local-only.
    void WriteEmptySnapshot() const { std::ofstream(SnapshotFn(), std::ios::binary) << "\xEF\xBB\xBF"; }
    // The comparison's worker waits at the remote phase until the test lets it go (10 s at most).
    void HoldAtRemotePhase(MainWindow& window) {
        window.Binding()->Session().Comparison().Progress.SetListener([this](const std::string& text) {
            // Other progress texts pass straight through; only this exact one stops the worker.
            if (text != "Processing remote snapshot...") {
                return;
            }
            // Raised before the wait begins, so the test can act while the worker stands still.
            held_ = true;
            for (int i = 0; i < 1000 && !release_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void Open(MainWindow& window) {
        // The session has to be attached first, since the binding used on the next line and in
        // HoldAtRemotePhase belongs to it. The callback is set before events are processed, so the
        // first run is counted too.
        window.AttachSession(context_, {project_});
        window.Binding()->RefreshRun().afterRefresh = [this] { ++afterRefreshRuns_; };
    }
    static bool Idle(MainWindow& window) {
        // Running() alone is not enough: it is also false before the start timer has fired, and a
        // wait would then end before the first run began.
        return window.Binding()->StartTimerDone() && !window.Binding()->RefreshRun().Running();
    }

    // Taken from the running test's name, so each test has its own project and snapshot file
    // names.
    const std::string project_ =
        std::string("refresh_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    TempFolder data_;
    TempFolder local_;
    RecordingUi ui_;
    // Made from data_ and ui_, so it must be declared after both.
    Context context_ = testing::MakeTestContext(data_, ui_);
    // Set on the worker and read by the test, while release_ goes the other way; hence both are
    // atomic.
    std::atomic<bool> held_{false};
    std::atomic<bool> release_{false};
    int afterRefreshRuns_ = 0;
};

TEST_F(RefreshCommandTest, WithoutSnapshotAskAndOnNoReportTheMissingFile) {
    // Scripted before the window exists, because the question comes from the run that starts by
    // itself.
    ui_.ScriptYesNoCancel(Answer::No);
    MainWindow window;
    Open(window);
    window.show();
    // The after-refresh step is expected even though this run ends without a snapshot and lists no
    // rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(window) && afterRefreshRuns_ == 1; }, 10000));
    EXPECT_EQ(ui_.Texts("yesnocancel"), std::vector<std::string>{kSnapshotQuestion});
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>{"Snapshot not found: " + SnapshotFn()});
    EXPECT_TRUE(window.Comparison()->bStartCompareTrees->isEnabled());
    EXPECT_EQ(window.Comparison()->Model().rowCount(), 0);
    EXPECT_EQ(window.Binding()->RefreshRun().ProgressWindow(), nullptr);
}

TEST_F(RefreshCommandTest, CompletedRunListsTheRowsAndRunsTheAfterRefreshStep) {
    WriteEmptySnapshot();
    MainWindow window;
    Open(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(window) && afterRefreshRuns_ == 1; }, 10000));
    ComparisonPage& page = *window.Comparison();
    // The root: the folder row img/ first, then index.php; both local-only.
    EXPECT_EQ(page.Model().rowCount(), 2);
    EXPECT_EQ(page.Model().data(page.Model().index(1, kColLocalFile), Qt::DisplayRole).toString(),
              "index.php");
    // Only index.php counts here: the 3 bytes of img/logo.png are not in the total of the root.
    EXPECT_TRUE(
        page.LabelLocalRemoteFilesTotals->text().startsWith("Total files (Local): 1, total size: 11b,"));
    EXPECT_TRUE(ui_.Texts("yesnocancel").empty());
    EXPECT_EQ(page.labelSnapshotAge->text(), "0s");

    // F5 runs it again, and the page keeps the selected row.
    page.List()->selectionModel()->setCurrentIndex(
        page.Model().index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window.actionRefresh->trigger();
    // Waiting for the count of 2 makes sure that the second run has finished, not that the first
    // one is still idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(window) && afterRefreshRuns_ == 2; }, 10000));
    EXPECT_EQ(page.Selection().localPath, local_.Path() + "index.php");
}

TEST_F(RefreshCommandTest, ARefusedRefreshKeepsTheListAsItWas) {
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> breakInput;
        std::string refusal;
    };
    const std::string movedRoot = data_.Path() + "moved_root";
    const std::vector<Case> cases = {
        {"snapshot_gone",
         [this](MainWindow&) {
             std::filesystem::remove(SnapshotFn());
             ui_.ScriptYesNoCancel(Answer::No);
         },
         "Snapshot not found: " + SnapshotFn()},
        // The settings check would stop at a missing root first; without it the comparison's own check
        // refuses.
        {"local_root_gone",
         [&](MainWindow& window) {
             std::filesystem::rename(local_.Path(), movedRoot);
             window.Binding()->RefreshRun().validateSettings = {};
         },
         "Path not found: " + local_.Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteEmptySnapshot();
        ui_.Clear();
        afterRefreshRuns_ = 0;
        MainWindow window;
        Open(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(window) && afterRefreshRuns_ == 1; }, 10000));
        ComparisonPage& page = *window.Comparison();
        ASSERT_EQ(page.Model().rowCount(), 2);
        const QString totals = page.LabelLocalRemoteFilesTotals->text();

        c.breakInput(window);
        page.bStartCompareTrees->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(window) && afterRefreshRuns_ == 2; }, 10000));
        EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>{c.refusal});
        EXPECT_EQ(page.Model().rowCount(), 2);
        EXPECT_EQ(page.Model().data(page.Model().index(1, kColLocalFile), Qt::DisplayRole).toString(),
                  "index.php");
        EXPECT_EQ(page.LabelLocalRemoteFilesTotals->text(), totals);
        EXPECT_TRUE(page.bStartCompareTrees->isEnabled());
    }
    std::filesystem::rename(movedRoot, local_.Path());
}

TEST_F(RefreshCommandTest, CancelInTheProgressWindowEndsTheRunWithoutRows) {
    WriteEmptySnapshot();
    MainWindow window;
    Open(window);
    // Called after Open, which makes the binding, and before events are processed, so the first
    // run cannot slip past the listener.
    HoldAtRemotePhase(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held_.load(); }, 10000));
    PleaseWaitWindow* progress = window.Binding()->RefreshRun().ProgressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), "Please wait");
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(window.Comparison()->bStartCompareTrees->isEnabled());
    QTest::mouseClick(progress->bCancel, Qt::LeftButton);
    // The button goes dead at once, while the run itself is still held.
    EXPECT_FALSE(progress->bCancel->isEnabled());
    // Let go only after the click, so the worker finds the cancel already requested when it moves
    // on.
    release_ = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(window); }, 10000));
    EXPECT_EQ(window.Binding()->RefreshRun().ProgressWindow(), nullptr);
    EXPECT_EQ(window.Comparison()->Model().rowCount(), 0);
    EXPECT_TRUE(window.Comparison()->bStartCompareTrees->isEnabled());
    // A cancelled run ends silently, without an information box.
    EXPECT_TRUE(ui_.Texts("information").empty());
}

TEST_F(RefreshCommandTest, ClosingTheProgressWindowEndsTheRunInOrder) {
    WriteEmptySnapshot();
    MainWindow window;
    Open(window);
    HoldAtRemotePhase(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held_.load(); }, 10000));
    PleaseWaitWindow* progress = window.Binding()->RefreshRun().ProgressWindow();
    ASSERT_NE(progress, nullptr);
    // Closing by the title bar has to work as a cancel; the window disappears at once but the run
    // does not.
    progress->close();
    EXPECT_FALSE(progress->isVisible());
    // The run is still going until its worker has seen the cancel.
    EXPECT_TRUE(window.Binding()->RefreshRun().Running());
    release_ = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(window); }, 10000));
    EXPECT_EQ(window.Binding()->RefreshRun().ProgressWindow(), nullptr);
    EXPECT_EQ(window.Comparison()->Model().rowCount(), 0);
    // The next Refresh starts from scratch and completes.
    window.Binding()->Session().Comparison().Progress.SetListener({});
    window.Comparison()->bStartCompareTrees->click();
    // A count of 2 means that the closed run went through the after-refresh step as well, and this
    // one is the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(window) && afterRefreshRuns_ == 2; }, 10000));
    EXPECT_EQ(window.Comparison()->Model().rowCount(), 2);
}

TEST(PleaseWaitWindow, SpinnerStepsRoundAndCancelDisablesItself) {
    PleaseWaitWindow window(nullptr);
    EXPECT_EQ(window.Label1->text(), "Working");
    EXPECT_EQ(window.Label2->text(), "/");
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        window.StepIt();
        seen += window.Label2->text().toStdString();
    }
    EXPECT_EQ(seen, "-\\|/");
    int cancels = 0;
    QObject::connect(&window, &PleaseWaitWindow::cancelRequested, [&] { ++cancels; });
    window.bCancel->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(window.bCancel->isEnabled());
    // The cancel has already been requested by the button, so closing afterwards must not signal
    // it a second time.
    window.close();
    EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace pellwick::gui
