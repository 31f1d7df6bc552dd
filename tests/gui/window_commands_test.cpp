// The window's commands: keyboard actions, About, the Help menu's web pages, the Options panel, the debug
// panel, and that no menu item is left enabled without work behind it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QtGlobal>

#include <filesystem>

#include "common/shell.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/options_panel.h"
#include "gui/widgets/debug_panel.h"
#include "gui/widgets/main_window.h"
#include "serverlink/agent_client.h"
#include "serverlink/library_versions.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// Checks the window's commands without a server: each test triggers an action or a control and
// looks at the widgets, the settings or the file that results. Tests that need a session call
// Start() first, while the others only inspect what the window has from its construction. Controls
// inside panels are found by their object names, so renaming one in the program breaks the test
// that looks for it. What a test wants the session to find in pellwick.ini has to be written
// before Start().
class WindowCommandsTest : public ::testing::Test {
  protected:
    void Start() {
        // Attached with an empty list, so no project is opened; the start timer still has to run
        // before the window counts as started.
        window_.AttachSession(context_, {});
        window_.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_.Binding()->StartTimerDone(); }, 5000));
    }
    // Collects one level below the menu bar. An item that opens a submenu is returned itself,
    // without its entries, and each entry of the bar is expected to have a menu.
    static QList<QAction*> MenuItems(QMenuBar* bar) {
        QList<QAction*> items;
        for (QAction* top : bar->actions()) {
            for (QAction* item : top->menu()->actions()) {
                if (!item->isSeparator()) {
                    items << item;
                }
            }
        }
        return items;
    }

    TempFolder data_;
    RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    MainWindow window_;
};

TEST_F(WindowCommandsTest, KeyboardActionsHaveTheirKeys) {
    struct Case {
        QAction* action;
        QList<QKeySequence> keys;
    };
    const Case cases[] = {
        {window_.actionRefresh, {QKeySequence(Qt::Key_F5)}},
        {window_.actionUpload,
         {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::Key_F6)}},
        {window_.actionDebug, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)}},
        {window_.actionHideColumns, {QKeySequence(Qt::CTRL | Qt::Key_H)}},
    };
    for (const Case& c : cases) {
        // Compares the lists in order, and the order matters: Qt takes the first key as the
        // action's primary shortcut.
        EXPECT_EQ(c.action->shortcuts(), c.keys) << c.action->objectName().toStdString();
        // Qt only reacts to a shortcut whose action has been added to a widget, so an action that
        // is in no menu has to belong to the window.
        EXPECT_TRUE(window_.actions().contains(c.action));
    }
    // The action is always there; it does nothing while the Upload button is disabled.
    EXPECT_TRUE(window_.actionUpload->isEnabled());
    EXPECT_EQ(window_.Menu().closeProject->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
}

TEST_F(WindowCommandsTest, DebugActionShowsTheDebugPanelAndTheSettingsPage) {
    Start();
    window_.Debug()->debugMode->setChecked(true);
    EXPECT_TRUE(window_.Binding()->Session().AppSettings().debug);
    window_.actionDebug->trigger();
    EXPECT_TRUE(window_.Debug()->isVisible());
    EXPECT_EQ(window_.CurrentPage(), MainWindow::Page::Settings);
    window_.Debug()->findChild<QPushButton*>("bCloseDebug")->click();
    EXPECT_FALSE(window_.Debug()->isVisible());
}

TEST_F(WindowCommandsTest, AboutNamesTheProgramAndTheLibraryVersions) {
    const QString text = AboutText();
    const LibraryVersions versions = RuntimeLibraryVersions();
    EXPECT_TRUE(text.startsWith("Pellwick 1.0")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("Qt ") + qVersion())) << text.toStdString();
    EXPECT_FALSE(versions.curl.empty());
    EXPECT_FALSE(versions.zlib.empty());
    EXPECT_FALSE(versions.icu.empty());
    EXPECT_TRUE(text.contains(QString::fromStdString("libcurl " + versions.curl)));
    EXPECT_TRUE(text.contains(QString::fromStdString("zlib " + versions.zlib)));
    EXPECT_TRUE(text.contains(QString::fromStdString("ICU " + versions.icu)));
    EXPECT_TRUE(text.contains("Licence"));
}

TEST_F(WindowCommandsTest, HelpPagesOpenTheirSettingsAddressThroughTheShell) {
    data_.WriteFile("pellwick.ini", "[edSupportURL.Text]\r\n>https://forum.example/pellwick\r\n");
    const std::string record = data_.Path() + "opened.txt";
    const std::string tool =
        data_.WriteFile("open-tool.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + record + "'\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    context_.shellTools = {tool, "true"};
    Start();
    const MainMenu& menu = window_.Menu();
    EXPECT_FALSE(menu.feedback->isEnabled());
    EXPECT_EQ(menu.feedback->toolTip(), "No address set: add it to pellwick.ini as [edFeedbackURL.Text]");
    EXPECT_FALSE(menu.checkForUpdates->isEnabled());
    ASSERT_TRUE(menu.supportForums->isEnabled());
    menu.supportForums->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return data_.ReadFile("opened.txt") == "https://forum.example/pellwick"; }, 5000))
        << data_.ReadFile("opened.txt");
}

TEST_F(WindowCommandsTest, OptionsPanelChangesTheSettingsAtOnce) {
    Start();
    app::ApplicationSettings& settings = window_.Binding()->Session().AppSettings();
    window_.Menu().options->trigger();
    OptionsPanel* panel = window_.Options();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry().center().x(), window_.rect().center().x()) << "centred";
    auto* openLast = panel->findChild<QCheckBox*>("cbOpenLastProjectOnStartup");
    ASSERT_NE(openLast, nullptr);
    EXPECT_EQ(openLast->isChecked(), settings.openLastProjectOnStartup);
    openLast->setChecked(!settings.openLastProjectOnStartup);
    EXPECT_EQ(openLast->isChecked(), settings.openLastProjectOnStartup);
    panel->findChild<QRadioButton*>("rbSizeInBytes")->setChecked(true);
    EXPECT_TRUE(settings.sizeInBytes);
    EXPECT_FALSE(settings.sizeInKB);
    auto* stall = panel->findChild<QSpinBox*>("edStallTimeout");
    ASSERT_NE(stall, nullptr);
    EXPECT_EQ(stall->value(), 300);
    const HttpTimeouts before = DefaultHttpTimeouts();
    stall->setValue(90);
    panel->findChild<QSpinBox*>("edConnectTimeout")->setValue(12);
    EXPECT_EQ(settings.stallTimeout, 90);
    EXPECT_EQ(settings.connectTimeout, 12);
    EXPECT_EQ(AgentClientSettings().timeouts.stallMs, 90000)
        << "the next request waits as long as the setting says";
    EXPECT_EQ(AgentClientSettings().timeouts.connectMs, 12000);
    SetDefaultHttpTimeouts(before);
    panel->ShowPage(1);
    panel->findChild<QLineEdit*>("edPHPPath")->setText("/opt/php/bin/php");
    panel->findChild<QCheckBox*>("cbCompilePHPscripts")->setChecked(true);
    EXPECT_EQ(settings.phpPath, "/opt/php/bin/php");
    EXPECT_TRUE(settings.compilePhpScripts);
    panel->findChild<QPushButton*>("bCloseSettings")->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(WindowCommandsTest, EveryMenuItemWorksOrSaysWhyNot) {
    Start();
    const QList<QAction*> items = MenuItems(window_.menuBar());
    // Keeps the loop from passing on an empty or half-built menu.
    ASSERT_GE(items.size(), 14);
    for (QAction* item : items) {
        const std::string name = item->text().toStdString();
        // A QAction without a tool tip of its own reports one made from its text, so a tip equal
        // to the text without its & does not count as a reason.
        EXPECT_TRUE(item->isEnabled() || item->menu() != nullptr ||
                    (!item->toolTip().isEmpty() && item->toolTip() != item->text().remove('&')))
            << name << " is disabled without a reason";
    }
}

}  // namespace
}  // namespace pellwick::gui
