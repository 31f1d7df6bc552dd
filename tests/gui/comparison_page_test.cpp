// The comparison page on a merged state: filters, folders, flat mode, sorting, painting, the selection
// side, the debug columns and the kept selection.
#include "gui/pages/comparison_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/user_locale.h"
#include "core/view_state.h"
#include "gui/widgets/keyword_filter_edit.h"
#include "gui/widgets/path_fields_bar.h"

namespace pellwick::gui {
namespace {

// Checks the comparison page by itself, without a session or a server. The fixture merges two
// small trees in memory, attaches the state and reports a finished comparison, which fills the
// list. Tests then click, type, drag and press keys on the page's own widgets, and read back the
// listed keys, column widths or pixels of the painted list. Rows are looked up by key because
// filters and sorting move them. Where focus, painting or geometry counts, the page is shown first
// and the test waits until the window system has caught up.
const DateTime kDay = EncodeDateTime(2024, 3, 1, 12, 0, 0);
// A DateTime counts in days, so an hour is 1/24. Half of it puts the local img/thumb.png at 12:30
// against 12:00 on the server.
constexpr DateTime kHour = 1.0 / 24.0;

class ComparisonPageTest : public ::testing::Test {
  protected:
    ComparisonPageTest() {
        // Fixes how numbers and dates are written, whatever the machine's own locale is.
        SetUserLocale("en_US");
        // The local tree comes first, the server tree second. Of the files on both sides,
        // index.php differs in size (100 against 50) and img/thumb.png only in date; the others
        // are equal.
        site.Build(
            {
                {"index.php", 100, kDay},
                {"about.html", 10, kDay},
                {"only_local.txt", 7, kDay},
                {"img/logo.png", 50, kDay},
                {"img/thumb.png", 20, kDay + kHour / 2},
                {"img/icons/a.png", 5, kDay},
                {"server_files/copy.txt", 3, kDay},
            },
            {
                {"index.php", 50, kDay},
                {"about.html", 10, kDay},
                {"only_server.txt", 900, kDay},
                {"img/logo.png", 50, kDay},
                {"img/thumb.png", 20, kDay},
                {"img/icons/a.png", 5, kDay},
            });
        page.resize(1200, 500);
        page.Attach(site.state);
        // Has to follow Attach: the rows are built from the attached state.
        page.ComparisonEnded(true);
    }

    // The listed rows by their keys.
    std::vector<std::string> Listed() const {
        std::vector<std::string> keys;
        // The items come in the order shown, after filtering and sorting, with folder rows among
        // them.
        for (std::int32_t row : page.Model().Rows()->Items()) {
            keys.push_back(page.Model().Rows()->SelectionKey(row));
        }
        return keys;
    }
    // An unlisted key gives -1, for which the model has no valid index.
    int ListRowOf(const std::string& key) const {
        const auto position = page.Model().Rows()->FindSelection(key);
        return position ? static_cast<int>(*position) : -1;
    }
    // Replaces an earlier selection and takes the whole row, so exactly one row is selected
    // afterwards.
    void Select(const std::string& key) {
        const QModelIndex index = page.Model().index(ListRowOf(key), kColLocalFile);
        page.List()->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The painted colour near the right end of a cell, clear of its text.
    QRgb PaintedColour(const std::string& key, int column) {
        const QModelIndex index = page.Model().index(ListRowOf(key), column);
        const QRect rect = page.List()->visualRect(index);
        const QImage image = page.List()->viewport()->grab().toImage();
        // The mask removes the alpha byte, so the result can be compared with a plain 0xRRGGBB
        // value.
        return image.pixel(rect.right() - 1, rect.center().y()) & 0xFFFFFF;
    }

    // Declared before the page, so the state the page is attached to is destroyed after it.
    testing::ViewState site;
    ComparisonPage page;
};

using Keys = std::vector<std::string>;

TEST_F(ComparisonPageTest, StartStateOfTheControls) {
    EXPECT_TRUE(page.cbShowIdentical->isChecked());
    EXPECT_TRUE(page.cbShowLocal->isChecked());
    EXPECT_FALSE(page.cbShowServer->isChecked());
    EXPECT_TRUE(page.cbShowModified->isChecked());
    EXPECT_FALSE(page.cbShowMoved->isChecked());
    // isHidden is true only for a widget hidden on purpose. isVisible would not tell, being false
    // for every widget of a page not yet shown.
    EXPECT_TRUE(page.cbShowMoved->isHidden());
    EXPECT_FALSE(page.cbFlatView->isChecked());
    EXPECT_EQ(page.cbFlatView->text(), "FLAT VIEW");
    EXPECT_EQ(page.bStartCompareTrees->text(), "Refresh");
    EXPECT_EQ(page.bDirectoryLevelUp->text(), "up");
    EXPECT_TRUE(page.edPath->isReadOnly());
    EXPECT_EQ(page.edCompareTreesFilter->HelpIcon()->toolTip().toStdString(), KeywordFilterEdit::kHint);
    // The count includes the debug columns, which are narrowed and blanked but stay in the model.
    EXPECT_EQ(page.Model().columnCount(), 15);
}

TEST_F(ComparisonPageTest, StatusBoxesRebuildWhenClicked) {
    // Folders come first, then files by name. only_server.txt is missing because its box starts
    // unticked.
    EXPECT_EQ(Listed(), (Keys{"img/", "server_files/", "about.html", "index.php", "only_local.txt"}));
    page.cbShowServer->click();
    EXPECT_EQ(Listed(), (Keys{"img/", "server_files/", "about.html", "index.php", "only_local.txt",
                              "only_server.txt"}));
    page.cbShowIdentical->click();
    page.cbShowLocal->click();
    // Folder rows pass no other test in folder mode, but with "identical" unticked only those in which a
    // shown status differs stay: the download folder lists nothing.
    EXPECT_EQ(Listed(), (Keys{"img/", "index.php", "only_server.txt"}));
    // Asked relative to the page, since the page itself is not shown in this test.
    EXPECT_TRUE(page.LabelLocalRemoteFilesTotals->isVisibleTo(&page));
    // Folder rows do not count. Locally only index.php is left with 100 bytes; on the server
    // index.php with 50 and only_server.txt with 900 make 950.
    EXPECT_EQ(page.LabelLocalRemoteFilesTotals->text().toStdString(),
              "Total files (Local): 1, total size: 100b," + std::string(25, ' ') +
                  "Total files (Remote): 2, total size: 950b");
}

TEST_F(ComparisonPageTest, DoubleClickOpensAFolderAndUpGoesBack) {
    // A file row is no folder to open, so the path stays empty.
    page.OpenFolderRow(ListRowOf("index.php"));
    EXPECT_EQ(page.edPath->text(), "");
    page.OpenFolderRow(ListRowOf("img/"));
    EXPECT_EQ(page.edPath->text(), "img/");
    EXPECT_EQ(Listed(), (Keys{"img/icons/", "img/logo.png", "img/thumb.png"}));
    page.OpenFolderRow(ListRowOf("img/icons/"));
    EXPECT_EQ(Listed(), (Keys{"img/icons/a.png"}));
    page.bDirectoryLevelUp->click();
    EXPECT_EQ(page.edPath->text(), "img/");
    page.bDirectoryLevelUp->click();
    // The click before has already reached the root, and one more must leave it there.
    page.bDirectoryLevelUp->click();
    EXPECT_EQ(page.edPath->text(), "");
    // The download folder's files never show, in either mode.
    page.OpenFolderRow(ListRowOf("server_files/"));
    EXPECT_TRUE(Listed().empty());
}

TEST_F(ComparisonPageTest, FlatViewListsEverythingAndIgnoresDoubleClicks) {
    page.cbFlatView->click();
    // Six files and three folder rows, nine in all. Files come before folders here, those of the
    // root first and then those of each folder below it. server_files/copy.txt is left out.
    EXPECT_EQ(Listed(), (Keys{"about.html", "index.php", "only_local.txt", "img/logo.png", "img/thumb.png",
                              "img/icons/a.png", "img/", "img/icons/", "server_files/"}));
    page.OpenFolderRow(ListRowOf("img/"));
    EXPECT_EQ(page.edPath->text(), "");
}

TEST_F(ComparisonPageTest, KeywordsApplyHalfASecondAfterTheLastChange) {
    page.cbFlatView->click();
    // "img" has to occur in the key, while the minus sign drops keys that contain "thumb".
    QTest::keyClicks(page.edCompareTreesFilter, "img -thumb");
    EXPECT_TRUE(page.edCompareTreesFilter->Timer().isActive());
    EXPECT_EQ(page.edCompareTreesFilter->Timer().interval(), 500);
    // While the timer runs the list is still unfiltered, with all nine rows of the flat view.
    EXPECT_EQ(Listed().size(), 9U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.edCompareTreesFilter->Timer().isActive(); }, 3000));
    // Five of the nine keys contain "img", and img/thumb.png is dropped from them. Folder rows are
    // tested by the keywords as well.
    EXPECT_EQ(Listed(), (Keys{"img/logo.png", "img/icons/a.png", "img/", "img/icons/"}));
}

TEST_F(ComparisonPageTest, HeaderClicksSortAndShowTheSortImage) {
    page.cbShowServer->click();
    QHeaderView* header = page.List()->horizontalHeader();
    // The signal is emitted directly, so the test does not depend on where the header section is
    // painted. A size column sorts from large to small at first: 100, 10, 7.
    emit header->sectionClicked(kColLocalSize);
    // Equal sizes fall through to the name; rows without a local file have no local folder and come first.
    EXPECT_EQ(Listed(), (Keys{"index.php", "about.html", "only_local.txt", "img/", "only_server.txt",
                              "server_files/"}));
    EXPECT_EQ(header->sortIndicatorSection(), kColLocalSize);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    emit header->sectionClicked(kColLocalSize);
    // The second click on the same column turns the whole order round, so the last row becomes the
    // first.
    EXPECT_EQ(Listed().front(), "server_files/");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    emit header->sectionClicked(kColLocalFile);
    // A name column starts ascending, unlike a size column, and takes nothing over from the sort
    // before.
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(Listed().front(), "img/");
    // A rebuild keeps the order.
    page.cbShowServer->click();
    // Unticking the box removes only_server.txt, and the rest stays sorted by local name as chosen
    // last.
    EXPECT_EQ(Listed(), (Keys{"img/", "server_files/", "about.html", "index.php", "only_local.txt"}));
}

TEST_F(ComparisonPageTest, RowColoursAndTheSelectedRowsGroups) {
    page.show();
    page.activateWindow();
    // The list can only get the keyboard focus in an active window, and the selection is checked
    // with the focus on the list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.cbShowServer->click();
    EXPECT_EQ(PaintedColour("index.php", kColId), 0xFFDDDDU);        // sizes differ
    EXPECT_EQ(PaintedColour("only_local.txt", kColId), 0xDDDDFFU);   // no server side
    EXPECT_EQ(PaintedColour("only_server.txt", kColId), 0xFFDDDDU);  // no local side
    // The colour marks the side that has the file: the local half of this row stays white.
    EXPECT_EQ(PaintedColour("only_server.txt", kColLocalSize), 0xFFFFFFU);
    EXPECT_EQ(PaintedColour("about.html", kColId), 0xFFFFFFU);
    page.OpenFolderRow(ListRowOf("img/"));
    // Both files have 20 bytes, so this yellow comes from the date alone.
    EXPECT_EQ(PaintedColour("img/thumb.png", kColId), 0xFFFFCCU);  // half an hour apart

    page.List()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.List()->hasFocus(); }, 2000));
    Select("img/thumb.png");
    // The half on the active side is painted dark blue.
    EXPECT_EQ(PaintedColour("img/thumb.png", kColLocalSize), 0x000080U);
    // The other half gets a darker shade of the row's own colour: 0xFFFFCC less 0x33 in each
    // channel is 0xCCCC99.
    EXPECT_EQ(PaintedColour("img/thumb.png", kColRemoteSize), 0xCCCC99U);
    page.SetLocalSideActive(false);
    // Changing the side swaps the two colours, while the selected row stays the same.
    EXPECT_EQ(PaintedColour("img/thumb.png", kColLocalSize), 0xCCCC99U);
    EXPECT_EQ(PaintedColour("img/thumb.png", kColRemoteSize), 0x000080U);
}

TEST_F(ComparisonPageTest, TabSwitchesTheSideOnlyFromTheListOrAPathField) {
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.List()->setFocus();
    // The Tab action is enabled only after the list has received the focus, which may take a
    // moment, so a key sent earlier could miss it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.actionTab->isEnabled(); }, 2000));
    EXPECT_TRUE(page.LocalSideActive());
    QTest::keyClick(page.List(), Qt::Key_Tab);
    EXPECT_FALSE(page.LocalSideActive());
    EXPECT_TRUE(page.List()->hasFocus());
    QTest::keyClick(page.List(), Qt::Key_Tab);
    EXPECT_TRUE(page.LocalSideActive());

    // Elsewhere Tab moves the focus as usual and leaves the side alone.
    page.edCompareTreesFilter->setFocus();
    // The action must be off before the key is sent, or it would take the Tab away from the normal
    // focus change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.actionTab->isEnabled(); }, 2000));
    QTest::keyClick(page.edCompareTreesFilter, Qt::Key_Tab);
    EXPECT_TRUE(page.LocalSideActive());
    EXPECT_FALSE(page.edCompareTreesFilter->hasFocus());

    // Entering the remote path field chooses the remote side and hands the focus to the list.
    page.PathFields()->edRemotePath->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.List()->hasFocus(); }, 2000));
    EXPECT_FALSE(page.LocalSideActive());
}

TEST_F(ComparisonPageTest, MousePressChoosesTheSideByTheHalfOfTheRow) {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // visualRect answers in viewport coordinates, so the clicks below go to the viewport and not
    // to the list widget around it.
    const QRect remoteCell = page.List()->visualRect(page.Model().index(0, kColRemoteFile));
    QTest::mouseClick(page.List()->viewport(), Qt::LeftButton, {}, remoteCell.center());
    EXPECT_FALSE(page.LocalSideActive());
    // A date column this time: any column of the local half chooses the local side, not just the
    // file name.
    const QRect localCell = page.List()->visualRect(page.Model().index(0, kColLocalDate));
    QTest::mouseClick(page.List()->viewport(), Qt::LeftButton, {}, localCell.center());
    EXPECT_TRUE(page.LocalSideActive());
}

TEST_F(ComparisonPageTest, CtrlHTwiceRestoresTheDebugColumns) {
    QHeaderView* header = page.List()->horizontalHeader();
    // Collapsed from the start.
    EXPECT_FALSE(page.DebugColumnsShown());
    // Relies on the debug columns standing next to each other in the column numbering, from the
    // status to the threshold date.
    for (int column = kColStatus; column <= kColThresholdDate; ++column) {
        EXPECT_EQ(header->sectionSize(column), 5) << column;
        EXPECT_EQ(page.Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), "") << column;
    }
    page.ToggleDebugColumns();
    EXPECT_EQ(header->sectionSize(kColStatus), 140);
    EXPECT_EQ(header->sectionSize(kColThresholdDate), 120);
    EXPECT_EQ(page.Model().headerData(kColStatus, Qt::Horizontal, Qt::DisplayRole).toString(), "Status");
    // A width other than the default shows whether the user's own width survives: 170 is narrowed
    // to 5 and must come back as 170, not 120.
    header->resizeSection(kColLocalDate2, 170);
    page.ToggleDebugColumns();
    EXPECT_EQ(header->sectionSize(kColLocalDate2), 5);
    page.ToggleDebugColumns();
    EXPECT_EQ(header->sectionSize(kColLocalDate2), 170);
    EXPECT_EQ(page.Model().headerData(kColLocalDate2, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Local date2");
    // A column that was not resized comes back with its default width.
    EXPECT_EQ(header->sectionSize(kColDifference), 120);
}

TEST_F(ComparisonPageTest, ColumnGroupsKeepSizeAndDateWidths) {
    QHeaderView* header = page.List()->horizontalHeader();
    // Widens the date column by 30, from 120 to 150.
    header->resizeSection(kColLocalDate, 150);
    page.NormalizeColumnGroups();
    // The date column returns to 120 and the local file column takes the 30 pixels: 200 + 30 =
    // 230. The remote group is not touched and keeps its 200.
    EXPECT_EQ(header->sectionSize(kColLocalDate), 120);
    EXPECT_EQ(header->sectionSize(kColLocalFile), 230);
    EXPECT_EQ(header->sectionSize(kColRemoteFile), 200);
    // The local path field spans the local group, the remote one starts 5 pixels after it.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.PathFields()->Align();
    const QRect local = page.PathFields()->edLocalPath->geometry();
    const QRect remote = page.PathFields()->edRemotePath->geometry();
    // Field and handle together cover file, size and date column: 230 + 80 + 120 = 430.
    EXPECT_EQ(local.width() + PathFieldsBar::kHandleWidth, 230 + 80 + 120);
    // The remote field begins 430 + 5 = 435 pixels after the local field's left edge.
    EXPECT_EQ(remote.left(), local.left() + 230 + 80 + 120 + 5);
    // The remote group is 200 + 80 + 120 = 400 wide, and its field with the handle ends 6 pixels
    // short of that, at 394.
    EXPECT_EQ(remote.width() + PathFieldsBar::kHandleWidth, 200 + 80 + 120 - 6);
}

TEST_F(ComparisonPageTest, SelectionKeptAcrossRebuildsAndPublished) {
    page.cbShowServer->click();
    Select("only_server.txt");
    RowSelection selection = page.Selection();
    EXPECT_FALSE(selection.hasLocal);
    EXPECT_TRUE(selection.hasRemote);
    EXPECT_EQ(selection.remotePath, "/var/www/site/only_server.txt");
    // With no local file the local path holds just the relative key, without the root folder. Code
    // that uses it has to look at hasLocal first.
    EXPECT_EQ(selection.localPath, "only_server.txt");

    Select("index.php");
    page.cbFlatView->click();
    // The flat view and the new sort order both rebuild the list and may move the row, so the
    // selection has to be found again by its key.
    emit page.List()->horizontalHeader()->sectionClicked(kColRemoteSize);
    ASSERT_TRUE(page.List()->selectionModel()->hasSelection());
    selection = page.Selection();
    EXPECT_EQ(selection.localPath, "/home/u/site/index.php");
    EXPECT_TRUE(selection.hasLocal && selection.hasRemote);
    // The current index must move along with the selection, or keyboard moves would start from
    // another row.
    EXPECT_EQ(page.List()->currentIndex().row(), ListRowOf("index.php"));

    // A new comparison of the same trees keeps it too.
    const std::string remembered = page.RememberSelection();
    // The selection has to be remembered before this call, because no row is left to take it from
    // afterwards.
    page.ClearRows();
    EXPECT_EQ(page.Model().rowCount(), 0);
    page.ComparisonEnded(true);
    // Only now do the rows exist again, so the remembered key can be found.
    page.RestoreSelection(remembered);
    EXPECT_EQ(page.Selection().localPath, "/home/u/site/index.php");
}

TEST_F(ComparisonPageTest, EveryFileRowGetsAnIconOnceTheWorkerHasLookedItsTypeUp) {
    // Brings the files below img/ into the list without opening the folder.
    page.cbFlatView->click();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Paints at once, so that the visible rows ask for their icons before the wait begins.
    page.List()->viewport()->repaint();
    // .php, .html, .txt, .png: one lookup per extension, whatever the number of files.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Icons().CachedCount() == 4; }, 5000));
    const QImage image = page.List()->viewport()->grab().toImage();
    for (const std::string key :
         {"about.html", "index.php", "only_local.txt", "img/logo.png", "img/thumb.png"}) {
        const QRect cell = page.List()->visualRect(page.Model().index(ListRowOf(key), kColLocalFile));
        // Taken from the far end of the same cell, since rows differ in their background colour.
        const QRgb background = image.pixel(cell.right() - 1, cell.center().y());
        int differing = 0;
        // Looks at a strip 16 pixels wide, from left + 3 to left + 18, where the icon is drawn.
        for (int x = cell.left() + 3; x < cell.left() + 19; ++x) {
            for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
                differing += image.pixel(x, y) != background ? 1 : 0;
            }
        }
        // More than ten pixels that differ from the background count as an icon; what it looks
        // like depends on the system.
        EXPECT_GT(differing, 10) << key;
    }
}

TEST_F(ComparisonPageTest, DraggingADividerWidensItsFileColumn) {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QHeaderView* header = page.List()->horizontalHeader();
    SplitterHandle* handle = page.PathFields()->panelSplitter2;
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // The 40 pixels are measured from the point where the handle was pressed.
    QTest::mouseMove(handle, start + QPoint(40, 0));
    // The handle has followed the pointer, so the pointer is at the same place on it again.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start);
    // The drag of 40 pixels goes to the remote file column alone: 200 + 40 = 240.
    EXPECT_EQ(header->sectionSize(kColRemoteFile), 240);
    EXPECT_EQ(header->sectionSize(kColLocalFile), 200);
    // The path field follows the wider column: 240 + 80 + 120 - 6 = 434 with its handle.
    EXPECT_EQ(page.PathFields()->edRemotePath->width() + PathFieldsBar::kHandleWidth, 240 + 80 + 120 - 6);
}

TEST_F(ComparisonPageTest, ADividerShowsNearAGroupEdgeAndDraggingItWidensTheFileColumn) {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QWidget* viewport = page.List()->viewport();
    QHeaderView* header = page.List()->horizontalHeader();
    // A group ends with its date column, so its edge is that column's left position plus its
    // width, in viewport coordinates.
    const int localEdge = header->sectionViewportPosition(kColLocalDate) + header->sectionSize(kColLocalDate);
    const int remoteEdge =
        header->sectionViewportPosition(kColRemoteDate) + header->sectionSize(kColRemoteDate);
    const int y = viewport->height() / 2;
    // One pointer position, with the visibility expected of the local and of the remote divider.
    struct Case {
        const char* name;
        int x;
        bool local;
        bool remote;
    };
    // The cases run in this order on one page, so a position just out of reach also shows that a
    // divider hides again: it is visible at +2 and gone at +3.
    const Case cases[] = {
        {"far from both edges", localEdge - 40, false, false},
        {"2 pixels left of the local edge", localEdge - 2, true, false},
        {"2 pixels right of the local edge", localEdge + 2, true, false},
        {"3 pixels right of the local edge", localEdge + 3, false, false},
        {"on the remote edge", remoteEdge, false, true},
        {"3 pixels left of the remote edge", remoteEdge - 3, false, false},
    };
    // On a window system the pointer's move reaches the list a moment later.
    const auto shownAfterMove = [&](int x, bool local, bool remote) {
        QTest::mouseMove(viewport, QPoint(x, y));
        return QTest::qWaitFor(
            [&] {
                // Both dividers are checked together, so reaching one edge must not bring up the
                // other edge's divider.
                return page.ListDivider(0)->isVisible() == local &&
                       page.ListDivider(1)->isVisible() == remote;
            },
            2000);
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(shownAfterMove(c.x, c.local, c.remote)) << c.name;
    }

    // The last case left both dividers hidden, and only a visible one can be dragged.
    ASSERT_TRUE(shownAfterMove(localEdge + 1, true, false));
    SplitterHandle* divider = page.ListDivider(0);
    // Starts 2 pixels left of the edge and is as high as the viewport, so it can be grabbed beside
    // any row.
    EXPECT_EQ(divider->geometry(), QRect(localEdge - 2, 0, PathFieldsBar::kHandleWidth, viewport->height()));
    const QPoint start = divider->rect().center();
    QTest::mousePress(divider, Qt::LeftButton, {}, start);
    QTest::mouseMove(divider, start + QPoint(30, 0));
    QTest::mouseRelease(divider, Qt::LeftButton, {}, start);
    // The local file column takes the whole drag: 200 + 30 = 230.
    EXPECT_EQ(header->sectionSize(kColLocalFile), 230);
    EXPECT_EQ(header->sectionSize(kColRemoteFile), 200);
    // The divider goes away once the button is released, without a further move of the pointer.
    EXPECT_FALSE(divider->isVisible());
    // The path field above the list follows a drag made inside the list: 230 + 80 + 120 = 430.
    EXPECT_EQ(page.PathFields()->edLocalPath->width() + PathFieldsBar::kHandleWidth, 230 + 80 + 120);
}

}  // namespace
}  // namespace pellwick::gui
