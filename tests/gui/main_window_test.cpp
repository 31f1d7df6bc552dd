// The main window's pages, toolbar, menus and status bar.
#include "gui/widgets/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "common/version.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/messages_panel.h"

namespace pellwick::gui {
namespace {

// Each test builds its own main window with no session attached, so what it sees is the state the
// constructor leaves. Widgets are reached through accessors or object names, and actions are
// triggered the way a click would. The toolbar's page buttons and ShowPage lead to the same shown
// page, and the tests check that CurrentPage and the pressed buttons agree whichever way was
// taken.
TEST(MainWindow, TitleAndPagesInOrder) {
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), "Pellwick 1.0");
    auto* pages = window.findChild<QStackedWidget*>("pcMain");
    ASSERT_NE(pages, nullptr);
    const QStringList expected = {"tsCompareSnapshots", "tsUploadQueue", "tsProjectManager", "tsSettings"};
    // The sizes have to match before the loop, which indexes expected by page number.
    ASSERT_EQ(pages->count(), expected.size());
    for (int i = 0; i < pages->count(); ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), expected[i]);
    }
    // The window starts on the third page of the stack, not on the first.
    EXPECT_EQ(window.CurrentPage(), MainWindow::Page::ProjectManager);
    EXPECT_EQ(window.LogList()->parentWidget()->objectName(), "tsUploadQueue");
}

TEST(MainWindow, ToolbarButtonsInOrderWithTheirCaptions) {
    MainWindow window;
    MainToolBar* bar = window.ToolBar();
    QStringList captions;
    // actions() returns the toolbar's entries in display order, with separators and embedded
    // widgets among them.
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        // Buttons of their own are named by their action's caption, embedded widgets by their object name.
        captions << (action->objectName().isEmpty() ? bar->widgetForAction(action)->objectName()
                                                    : action->text());
    }
    // The leading and doubled blanks belong to the captions and are compared as they stand.
    const QStringList expected = {"bConnectionSettings",
                                  "Compare Files Wizard",
                                  "Synchronization  Wizard",
                                  "  Local/Remote files",
                                  "  View Queue",
                                  " Upload",
                                  "cbAutoUpload",
                                  "panelError"};
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(bar->autoUpload->text(), "Auto Upload");
    EXPECT_FALSE(bar->IsErrorPanelVisible());
    QLabel* errorText = bar->errorPanel->findChild<QLabel*>();
    ASSERT_NE(errorText, nullptr);
    // The text is in place while the panel is still hidden; showing the panel does not set it.
    EXPECT_EQ(errorText->text(), "        error: check the project settings");
    bar->SetErrorPanelVisible(true);
    EXPECT_TRUE(bar->IsErrorPanelVisible());
}

TEST(MainWindow, ThePagePairKeepsTheButtonOfTheShownPagePressed) {
    MainWindow window;
    MainToolBar* bar = window.ToolBar();
    // The window opens on the project manager, which belongs to neither button, so both start
    // unpressed.
    EXPECT_FALSE(bar->localRemoteFiles->isChecked());
    EXPECT_FALSE(bar->viewQueue->isChecked());

    bar->viewQueue->trigger();
    EXPECT_EQ(window.CurrentPage(), MainWindow::Page::UploadQueue);
    EXPECT_TRUE(bar->viewQueue->isChecked());
    EXPECT_FALSE(bar->localRemoteFiles->isChecked());

    bar->localRemoteFiles->trigger();
    EXPECT_EQ(window.CurrentPage(), MainWindow::Page::LocalRemoteFiles);
    EXPECT_TRUE(bar->localRemoteFiles->isChecked());
    EXPECT_FALSE(bar->viewQueue->isChecked());

    // Pressing the pressed button again leaves it pressed.
    bar->localRemoteFiles->trigger();
    // A checkable action on its own would switch off at the second trigger, and the toolbar would
    // then show no button for the page in view.
    EXPECT_TRUE(bar->localRemoteFiles->isChecked());

    // Here the page changes without a button, so the toolbar has to follow the page and release
    // both buttons.
    window.ShowPage(MainWindow::Page::ProjectManager);
    EXPECT_FALSE(bar->localRemoteFiles->isChecked());
    EXPECT_FALSE(bar->viewQueue->isChecked());
}

TEST(MainWindow, MessagesPanelClearButtonSits32PixelsInFromTheRight) {
    MainWindow window;
    window.show();
    window.Messages()->AddErrorMessage("upload error: a.php");
    auto* clear = window.Messages()->findChild<QPushButton*>("bClearMessages");
    ASSERT_NE(clear, nullptr);
    // The layout settles only when the window is on the screen; a position read earlier could be
    // that of an unfinished layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A point at x = width lies just past the button's last pixel, so this is its exclusive right
    // edge in panel coordinates. In a panel 800 pixels wide it would have to be 768.
    const int rightEdge = clear->mapTo(window.Messages(), QPoint(clear->width(), 0)).x();
    EXPECT_EQ(window.Messages()->width() - rightEdge, 32);
    clear->click();
    EXPECT_EQ(window.Messages()->MemoText(), "");
    EXPECT_TRUE(window.Messages()->isVisible()) << "Clear empties the memo and leaves the panel open";
}

TEST(MainWindow, MenusAndStatusText) {
    MainWindow window;
    QStringList menus;
    // The order counts as well as the texts, and the "&" before each mnemonic letter is part of
    // the text.
    for (QAction* action : window.menuBar()->actions()) {
        menus << action->text();
    }
    EXPECT_EQ(menus, QStringList({"&File", "&Tools", "&Project", "&View", "&Help"}));
    window.SetStatusText("comparing trees");
    EXPECT_EQ(window.StatusText(), "comparing trees");
}

TEST(MainWindow, CtrlHTogglesTheComparisonListsDebugColumns) {
    MainWindow window;
    // The action works on a fresh window, without an open project or the comparison page in front.
    EXPECT_TRUE(window.actionHideColumns->isEnabled());
    EXPECT_EQ(window.actionHideColumns->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    // The debug columns start hidden. The first trigger shows them and the second hides them, so
    // the action flips the state rather than setting it.
    EXPECT_FALSE(window.Comparison()->DebugColumnsShown());
    window.actionHideColumns->trigger();
    EXPECT_TRUE(window.Comparison()->DebugColumnsShown());
    window.actionHideColumns->trigger();
    EXPECT_FALSE(window.Comparison()->DebugColumnsShown());
}

}  // namespace
}  // namespace pellwick::gui
