// The Generate command's caption panel, its Cancel against a server that never answers, and the age label.
#include "gui/controllers/snapshot_controller.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui/pages/comparison_page.h"
#include "gui/widgets/main_window.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// A loopback port that takes connections (the kernel completes them) but never reads or answers.
class SilentServer {
  public:
    // The port in the address stays 0 from the value initialisation, so bind lets the kernel pick
    // a free one and tests running side by side do not collide.
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: getsockname can tell the chosen port only after bind, and listen lets
        // clients connect though accept is never called. The first call that fails skips the rest
        // and ends in the exception.
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no loopback socket");
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    int Port() const { return port_; }

  private:
    int socket_ = -1;
    int port_ = 0;
};

class SnapshotControllerTest : public ::testing::Test {
  protected:
    // The members are initialised before this body runs, so the port and both folders are already
    // known when the project file is written. Each value stands on its own line after a ">".
    SnapshotControllerTest() {
        data_.WriteFile(
            project_ + ".synch",
            "[edLocalRootDirectory.Text]\r\n>" + local_.Path() +
                "\r\n[edRemoteRootDirectory.Text]\r\n>/var/www/site\r\n[edApplicationURL.Text]\r\n>"
                "http://127.0.0.1:" +
                std::to_string(server_.Port()) +
                "/pellwick_482915736.php\r\n[edApplicationSecurityCode.Text]\r\n>482915736"
                "\r\n[rbConnectMethod.ItemIndex]\r\n>0\r\n");
    }

    // Named after the running test, for example "snapshot_AgeOfTheStoredSnapshot"; the stored
    // snapshot is looked for under this name plus ".snapshot".
    const std::string project_ =
        std::string("snapshot_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    SilentServer server_;
    TempFolder data_;
    TempFolder local_;
    RecordingUi ui_;
    // Declared last because it is built from data_ and ui_, which must exist before it and outlive
    // it.
    Context context_ = testing::MakeTestContext(data_, ui_);
};

TEST_F(SnapshotControllerTest, CancelStopsTheRunningRequestAndSkipsTheRefresh) {
    ui_.ScriptYesNoCancel(Answer::No);
    MainWindow window;
    window.AttachSession(context_, {project_});
    int refreshes = 0;
    // Set before the event loop first runs in qWaitFor, so the refresh at load is counted as
    // number 1.
    window.Binding()->RefreshRun().afterRefresh = [&] { ++refreshes; };
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes == 1; }, 10000));
    ComparisonPage& page = *window.Comparison();
    // The Refresh emptied the age, as there is no snapshot to tell it of.
    EXPECT_EQ(page.labelSnapshotAge->text(), "");

    SnapshotController& snapshots = window.Binding()->Snapshots();
    page.bGetRemoteSnapshot->click();
    ASSERT_TRUE(snapshots.Running());
    EXPECT_FALSE(page.bGetRemoteSnapshot->isEnabled());
    EXPECT_TRUE(snapshots.Panel()->isVisible());
    // The project file gives the folder as /var/www/site; the panel shows it with a slash at the
    // end.
    EXPECT_EQ(snapshots.Panel()->labelSnapshotStatus->text(), "/var/www/site/");
    // The request is under way and would wait for the server's answer much longer than this test does.
    QTest::qWait(300);
    ASSERT_TRUE(snapshots.Running());
    snapshots.Panel()->bCancelSnapshot->click();
    // The request may end some time after the click, so the loop has to run before the panel and
    // the button are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snapshots.Running(); }, 5000));
    EXPECT_FALSE(snapshots.Panel()->isVisible());
    EXPECT_TRUE(page.bGetRemoteSnapshot->isEnabled());
    // A cancelled Generate runs no Refresh and updates no age.
    QTest::qWait(100);
    // Still the one refresh from the load; the wait before gave a second one time to show up.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(page.labelSnapshotAge->text(), "");
    EXPECT_FALSE(std::filesystem::exists(data_.Path() + project_ + ".snapshot"));
}

TEST_F(SnapshotControllerTest, AgeOfTheStoredSnapshot) {
    ui_.ScriptYesNoCancel(Answer::No);
    MainWindow window;
    window.AttachSession(context_, {project_});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 10000));
    const std::string fn = data_.Path() + project_ + ".snapshot";
    // The temporary stream closes at the end of this statement, so no later write can replace the
    // date set next. The file is empty: the expected age comes from its date alone.
    std::ofstream(fn) << "";
    std::filesystem::last_write_time(fn,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    window.Comparison()->bQuerySnapshotAge2->click();
    // Slightly more than one hour has passed since the date set above, which is shown as "1h". The
    // label is read without a wait, so the click must fill it before returning.
    EXPECT_EQ(window.Comparison()->labelSnapshotAge->text(), "1h");
}

}  // namespace
}  // namespace pellwick::gui
