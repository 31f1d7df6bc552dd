// Folder mode through the window against the agent under php -S: a folder that holds only folders is
// reached by double-clicks, folder rows mark the differences below them, and "identical" unticked hides the
// folders in which nothing differs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <chrono>

#include "agent_window_fixture.h"
#include "core/view_colours.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;

// news/ and news/2026/ hold no file of their own; feb.html differs, everything in docs/ is the same.
class FolderModeWindowTest : public AgentWindowTest {
  protected:
    FolderModeWindowTest() {
        const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(2);
        for (const std::string& base : {site_, local_.Path()}) {
            WriteFile(base + "news/2026/jan/jan.html", "january", earlier);
            WriteFile(base + "docs/a.txt", "same", earlier);
        }
        WriteFile(site_ + "news/2026/feb/feb.html", "february, server", earlier);
        WriteFile(local_.Path() + "news/2026/feb/feb.html", "february", earlier);
    }

    // The listed rows' keys in list order.
    std::vector<std::string> Listed() {
        std::vector<std::string> keys;
        for (std::int32_t entry : Page().Model().Rows()->Items()) {
            keys.push_back(Page().Model().Rows()->SelectionKey(entry));
        }
        return keys;
    }
    void DoubleClick(const std::string& key) {
        const QRect rect = Page().List()->visualRect(Page().Model().index(ListRow(key), kColLocalFile));
        ASSERT_TRUE(rect.isValid()) << key;
        QTest::mouseClick(Page().List()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(Page().List()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    bool Marked(const std::string& key) {
        return Page()
            .Model()
            .index(ListRow(key), kColLocalFile)
            .data(ComparisonModel::kDiffersBelowRole)
            .toBool();
    }
    // The colour painted 7 pixels from the right end of the row's local file cell, where the mark sits.
    QRgb MarkPixel(const std::string& key) {
        const QRect rect = Page().List()->visualRect(Page().Model().index(ListRow(key), kColLocalFile));
        return Page().List()->viewport()->grab().toImage().pixel(rect.right() - 7, rect.center().y()) &
               0xFFFFFF;
    }
};

TEST_F(FolderModeWindowTest, AFolderHoldingOnlyFoldersIsReachedAndMarked) {
    ASSERT_TRUE(OpenWindow()) << server_.Logs();
    ComparisonPage& page = Page();
    ASSERT_FALSE(page.cbFlatView->isChecked());
    const std::vector<std::string> root = Listed();
    ASSERT_EQ(std::vector<std::string>(root.begin(), root.begin() + 2),
              (std::vector<std::string>{"docs/", "news/"}));

    // The difference lies two folders below news/; nothing in docs/ differs.
    EXPECT_TRUE(Marked("news/"));
    EXPECT_FALSE(Marked("docs/"));
    EXPECT_EQ(MarkPixel("news/"), kDifferenceMark);
    EXPECT_NE(MarkPixel("docs/"), kDifferenceMark);
    EXPECT_FALSE(
        page.Model().index(ListRow("news/"), kColLocalFile).data(Qt::ToolTipRole).toString().isEmpty());

    ASSERT_NO_FATAL_FAILURE(DoubleClick("news/"));
    EXPECT_EQ(page.edPath->text(), "news/");
    EXPECT_EQ(Listed(), std::vector<std::string>{"news/2026/"});
    ASSERT_NO_FATAL_FAILURE(DoubleClick("news/2026/"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"news/2026/feb/", "news/2026/jan/"}));
    EXPECT_TRUE(Marked("news/2026/feb/"));
    EXPECT_FALSE(Marked("news/2026/jan/"));
    ASSERT_NO_FATAL_FAILURE(DoubleClick("news/2026/feb/"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"news/2026/feb/feb.html"});

    // Without "identical" only the folders on the way to a difference are left.
    QTest::mouseClick(page.bDirectoryLevelUp, Qt::LeftButton);
    page.cbShowIdentical->click();
    EXPECT_EQ(page.edPath->text(), "news/2026/");
    EXPECT_EQ(Listed(), std::vector<std::string>{"news/2026/feb/"});
    QTest::mouseClick(page.bDirectoryLevelUp, Qt::LeftButton);
    QTest::mouseClick(page.bDirectoryLevelUp, Qt::LeftButton);
    EXPECT_EQ(page.edPath->text(), "");
    const std::vector<std::string> differing = Listed();
    EXPECT_EQ(std::count(differing.begin(), differing.end(), "docs/"), 0);
    EXPECT_EQ(std::count(differing.begin(), differing.end(), "news/"), 1);
}

}  // namespace
}  // namespace pellwick::gui
