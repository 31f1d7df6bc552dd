// The window's command-line tasks against the agent under php -S: a snapshot, the view's filters and exit.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "app/download_mutex.h"
#include "common/named_mutex.h"
#include "gui/controllers/file_commands.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/keyword_filter_edit.h"
#include "gui/widgets/main_window.h"
#include "serverlink/agent_script.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;

// Runs the main window with command-line arguments against a live PHP server and checks the files,
// the filter boxes and the recorded messages it leaves behind. The fixture writes a project file
// that ties a local temp folder to the server's site folder, and a test passes that project's name
// first, followed by the tasks. The event loop then runs until the wanted result shows. The
// download mutex outlives the window and is shared by the whole process, so each test gives it
// back at its end.
class CommandLineTasksTest : public ::testing::Test {
  protected:
    // Stands before locks_ because members are built in declaration order: the variable needs this
    // path, and the folder is removed only after the variable is restored.
    testing::TempFolder lockFolder_;
    CommandLineTasksTest()
        : server_(testing::WebServerKind::PhpBuiltIn,
                  *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret")) {
        // Every member is built before this body runs, so project_, local_ and server_ can be used
        // here although they are declared further down.
        const std::string site = server_.BaseFolder() + "site/";
        fs::create_directories(site);
        fs::create_directories(local_.Path());
        // Each setting is a bracketed name and then a value line that starts with ">". No security
        // code is written here.
        data_.WriteFile(project_ + ".synch",
                        "[edLocalRootDirectory.Text]\r\n>" + local_.Path() +
                            "\r\n[edRemoteRootDirectory.Text]\r\n>" + site +
                            "\r\n[edApplicationURL.Text]\r\n>" + server_.Url() +
                            "\r\n[edFtpUsername.Text]\r\n>owner\r\n[edFtpPassword.Text]\r\n>ENC-secret"
                            "\r\n[rbConnectMethod.ItemIndex]\r\n>0\r\n");
    }

    // Locks of the test's own, so runs of other tests cannot hold the download mutex meanwhile.
    const testing::ScopedEnv locks_{"XDG_RUNTIME_DIR", lockFolder_.Path()};
    // Keeps the files of one test apart from those of another, for example
    // "tasks_ASnapshotRunWaitsForTheDownloadMutex.snapshot".
    const std::string project_ =
        std::string("tasks_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    testing::AgentServer server_;
    testing::TempFolder data_;
    testing::TempFolder local_;
    testing::RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
};

TEST_F(CommandLineTasksTest, SnapshotFilterCheckBoxAndExit) {
    MainWindow window;
    window.AttachSession(context_,
                         {project_, "nomutex", "snapshot", "filter=abc", "cb_i=0", "cb_s=yes", "exit"});
    ComparisonPage& page = *window.Comparison();
    // Read before the event loop runs, so the later check finds a change made from here on.
    const bool serverOnlyShown = page.cbShowServer->isChecked();
    window.show();
    // The "exit" task closes the window, which makes its disappearance the sign that the run is
    // over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 30000)) << server_.Logs();
    EXPECT_TRUE(fs::exists(data_.Path() + project_ + ".snapshot"));
    EXPECT_EQ(page.edCompareTreesFilter->text(), "abc");
    EXPECT_FALSE(page.cbShowIdentical->isChecked());
    EXPECT_EQ(page.cbShowServer->isChecked(), serverOnlyShown) << "cb_s=yes changes nothing";
    EXPECT_TRUE(window.Binding()->Session().isCommandLineTask);
    EXPECT_TRUE(MutexExists(std::string(app::kDownloadMutexName)))
        << "a snapshot run keeps the download mutex until its process ends";
    app::ReleaseDownloadMutex();
}

TEST_F(CommandLineTasksTest, ASnapshotRunWaitsForTheDownloadMutex) {
    const std::string mutex(app::kDownloadMutexName);
    // Holding the mutex under the window's own name makes the window wait for this very process.
    ASSERT_TRUE(CreateNamedMutex(mutex));
    // The other run lets go from the event loop the waiting window keeps running.
    bool snapshotWhileHeld = true;
    // Both flags start at the value that fails the test, so a timer that never fires cannot pass
    // it.
    bool windowAnswered = false;
    MainWindow window;
    window.AttachSession(context_, {project_, "nomutex", "snapshot"});
    // With the window as context the lambda cannot run after the window is gone.
    QTimer::singleShot(2000, &window, [&] {
        snapshotWhileHeld = fs::exists(data_.Path() + project_ + ".snapshot");
        windowAnswered = true;
        EXPECT_TRUE(ReleaseNamedMutex(mutex));
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(data_.Path() + project_ + ".snapshot"); }, 30000))
        << server_.Logs();
    EXPECT_TRUE(windowAnswered);
    EXPECT_FALSE(snapshotWhileHeld);
    // The notice names the holder, here this process itself.
    const std::vector<std::string> notices = ui_.Texts("notify");
    // Must hold before notices[0] is read.
    ASSERT_EQ(notices.size(), 1u);
    // Only the beginning is compared, because a time that varies follows "since ".
    EXPECT_TRUE(notices[0].starts_with(std::string(app::kWaitingForDownloadText) +
                                       " (the download lock is held by gui_tests (process " +
                                       std::to_string(getpid()) + ") since "))
        << notices[0];
    EXPECT_TRUE(MutexExists(mutex)) << "the window run keeps it until its process ends";
    app::ReleaseDownloadMutex();
}

TEST_F(CommandLineTasksTest, DeleteRemoteAsksNothingAndClearsItsFlagAfterwards) {
    const std::string site = server_.BaseFolder() + "site/";
    std::ofstream(site + "old.txt") << "old";
    // With the security code the settings are valid, so the snapshot is followed by a comparison.
    std::ofstream(data_.Path() + project_ + ".synch", std::ios::app)
        << "[edApplicationSecurityCode.Text]\r\n>482915736\r\n";
    MainWindow window;
    // old.txt exists only on the server, so its row is listed only with the server box ticked.
    window.AttachSession(context_, {project_, "nomutex", "snapshot", "delete_remote", "flatview", "cb_s=1"});
    window.show();
    // Without "exit" the window stays open, so the end of the start tasks is waited for instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 30000)) << server_.Logs();
    EXPECT_FALSE(fs::exists(site + "old.txt"));
    EXPECT_TRUE(ui_.Texts("yesnocancel").empty());
    // The window lives on after the task, and a flag left set would carry over to later deletions.
    EXPECT_FALSE(window.Binding()->Files().flagDisableDeleteConfirmation);
    EXPECT_TRUE(window.Binding()->Session().isCommandLineTask);
    app::ReleaseDownloadMutex();
}

}  // namespace
}  // namespace pellwick::gui
