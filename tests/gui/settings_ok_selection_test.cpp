// The connection settings closed with OK reload the project; the comparison row selected before is selected
// again after the comparison that follows. Closed with Cancel, the values typed leave no trace.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "agent_window_fixture.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/widgets/main_toolbar.h"

namespace pellwick::gui {
namespace {

using SettingsOkSelectionTest = AgentWindowTest;

TEST_F(SettingsOkSelectionTest, TheSelectedRowIsSelectedAgainAfterOk) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    Select("local_only.txt", true);
    ASSERT_EQ(Page().RememberSelection(), "local_only.txt");
    SessionBinding& binding = *Window().Binding();
    binding.OpenSettingsDialog(SettingsDialog::kConnectionPage, false);
    SettingsDialog& dialog = binding.Dialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 5000));
    QTest::mouseClick(dialog.findChild<QPushButton*>("bOK"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRefreshes(2)) << server_.Logs();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Page().RememberSelection(), "local_only.txt");

    // Apply remembers no row: the reload empties the list, and the comparison after it selects none.
    Select("same.txt", true);
    binding.OpenSettingsDialog(SettingsDialog::kConnectionPage, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 5000));
    QTest::mouseClick(dialog.findChild<QPushButton*>("bApply"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRefreshes(3)) << server_.Logs();
    dialog.reject();
    EXPECT_EQ(Page().RememberSelection(), "");
}

TEST_F(SettingsOkSelectionTest, CancelDiscardsTheTypedValuesAndShowsNoErrorPanelAboutThem) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    SessionBinding& binding = *Window().Binding();
    ASSERT_FALSE(Window().ToolBar()->IsErrorPanelVisible());
    binding.OpenSettingsDialog(SettingsDialog::kMonitorPathsPage, false);
    SettingsDialog& dialog = binding.Dialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 5000));
    auto* remoteRoot = dialog.findChild<QLineEdit*>("edRemoteRootDirectory");
    ASSERT_NE(remoteRoot, nullptr);
    remoteRoot->clear();
    QTest::mouseClick(dialog.findChild<QPushButton*>("bCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(Window().ToolBar()->IsErrorPanelVisible());

    // The project's own settings are the ones checked next: Refresh runs without opening the dialog.
    Page().bStartCompareTrees->click();
    ASSERT_TRUE(WaitForRefreshes(2)) << server_.Logs();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(Window().ToolBar()->IsErrorPanelVisible());
    EXPECT_TRUE(ui_.Texts("information").empty()) << ui_.Texts("information").front();
}

}  // namespace
}  // namespace pellwick::gui
