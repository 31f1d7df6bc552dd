// The connection settings closed with OK reload the project; the comparison row selected before is selected
// again after the comparison that follows.
#include <QPushButton>
#include <QTest>

#include "agent_window_fixture.h"
#include "gui/settings_dialog.h"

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

}  // namespace
}  // namespace pellwick::gui
