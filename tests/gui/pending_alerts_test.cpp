// Notices while a full-screen program is in front: the decision, and the lines of "pending_alerts.log".
#include "gui/port/pending_alerts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "gui/dialogs/notice_window.h"
#include "gui/port/qt_ui.h"
#include "support/temp_folder.h"

namespace pellwick::gui {
namespace {

using platform::ForegroundWindow;

// A notice goes one of two ways: it is shown as a window, or, while a full-screen program is in
// front, it is appended to a file. The tests check the decision on given rectangles, then the file
// format, then both ways through QtUi::Notify with a foreground query that returns a fixed answer.
// Notices are counted among the application's top-level widgets, so a test that shows one has to
// close it before the next count.
constexpr const char* kBom = "\xEF\xBB\xBF";

// The screen is fixed at 1280 x 800, so the cases below differ only in the frame and the two
// flags.
ForegroundWindow Window(platform::ScreenRect frame, bool desktop = false, bool fullScreenState = false) {
    return ForegroundWindow{frame, 1280, 800, desktop, fullScreenState};
}

TEST(PendingAlerts, FullScreenDecision) {
    struct Case {
        const char* name;
        ForegroundWindow window;
        bool expected;
    };
    // A frame counts when left and top are at most 0, right is at least 1279 and bottom at least
    // 799: one pixel may be missing at the far edges, none at the near ones. The full-screen state
    // counts whatever the frame is, and being the desktop overrules both.
    const Case cases[] = {
        {"covers the screen", Window({0, 0, 1280, 800}), true},
        {"one pixel short still counts", Window({0, 0, 1279, 799}), true},
        {"beyond the edges", Window({-8, -8, 1288, 808}), true},
        {"two pixels short on the right", Window({0, 0, 1278, 800}), false},
        {"two pixels short at the bottom", Window({0, 0, 1280, 798}), false},
        {"left edge inside", Window({1, 0, 1280, 800}), false},
        {"top edge inside", Window({0, 1, 1280, 800}), false},
        {"maximized above a panel", Window({0, 0, 1280, 770}), false},
        {"the desktop", Window({0, 0, 1280, 800}, true), false},
        {"full-screen state on a second monitor", Window({1280, 0, 2560, 1024}, false, true), true},
        {"the desktop in full-screen state", Window({0, 0, 1280, 800}, true, true), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFullScreenInFront(c.window), c.expected) << c.name;
    }
}

TEST(PendingAlerts, AppendsStampedLinesInUtf8WithByteOrderMark) {
    testing::TempFolder folder;
    const std::string path = folder.Path() + kPendingAlertsFileName;
    AppendPendingAlert(path, EncodeDateTime(2024, 5, 1, 10, 0, 7), "Snapshot saved");
    AppendPendingAlert(path, EncodeDateTime(2024, 5, 1, 10, 1, 0), "Upload finished: ä.php");
    EXPECT_EQ(folder.ReadFile(kPendingAlertsFileName), std::string(kBom) +
                                                           "2024-05-01 10:00:07: Snapshot saved\r\n"
                                                           "2024-05-01 10:01:00: Upload finished: ä.php\r\n");
}

// Gives the same answer at each call, so the result does not depend on the windows open on the
// machine running the tests.
class FixedForeground final : public platform::ForegroundWindowQuery {
  public:
    explicit FixedForeground(std::optional<ForegroundWindow> window) : window_(window) {}
    std::optional<ForegroundWindow> Query() override { return window_; }

  private:
    std::optional<ForegroundWindow> window_;
};

// Hidden notices are left out, so a notice that was created but not shown does not count.
int VisibleNotices() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<NoticeWindow*>(widget) && widget->isVisible()) {
            ++count;
        }
    }
    return count;
}

// topLevelWidgets returns a list of its own, so deleting widgets inside the loop does not disturb
// the iteration. Without this, a notice from one case would be counted in the next.
void CloseNotices() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<NoticeWindow*>(widget)) {
            delete widget;
        }
    }
}

TEST(PendingAlerts, NotifyWritesTheFileInsteadOfShowingWhileAFullScreenWindowIsInFront) {
    testing::TempFolder folder;
    QtUi ui(nullptr, folder.Path() + kPendingAlertsFileName,
            std::make_unique<FixedForeground>(Window({0, 0, 1280, 800})));
    // The line is stamped to the second and the clock may tick during the call, so the time is
    // taken on both sides and either is accepted: a call begun at 10:00:07 may be stamped
    // 10:00:08.
    const std::string before = FormatDateTimeSec(Now());
    ui.Notify("Snapshot saved");
    const std::string after = FormatDateTimeSec(Now());
    EXPECT_EQ(VisibleNotices(), 0);
    const std::string content = folder.ReadFile(kPendingAlertsFileName);
    EXPECT_TRUE(content == std::string(kBom) + before + ": Snapshot saved\r\n" ||
                content == std::string(kBom) + after + ": Snapshot saved\r\n")
        << content;
}

// An empty answer is treated like an ordinary window: when the window system cannot tell, the
// notice is shown rather than kept back.
TEST(PendingAlerts, NotifyShowsTheNoticeWhenNoFullScreenWindowIsInFrontOrNoneCanBeTold) {
    struct Case {
        const char* name;
        std::optional<ForegroundWindow> window;
    };
    const Case cases[] = {
        {"an ordinary window", Window({100, 100, 900, 700})},
        {"the desktop", Window({0, 0, 1280, 800}, true)},
        {"the window system cannot tell", std::nullopt},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps lines written in one from reaching another.
        testing::TempFolder folder;
        QtUi ui(nullptr, folder.Path() + kPendingAlertsFileName, std::make_unique<FixedForeground>(c.window));
        ui.Notify("Snapshot saved");
        EXPECT_EQ(VisibleNotices(), 1) << c.name;
        // The two ways exclude each other: a notice that was shown leaves no line in the file.
        EXPECT_EQ(folder.ReadFile(kPendingAlertsFileName), "") << c.name;
        CloseNotices();
    }
}

}  // namespace
}  // namespace pellwick::gui
