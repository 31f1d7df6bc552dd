// Cell texts, row colours and cell backgrounds of the comparison view.
#include "core/view_cells.h"

#include <gtest/gtest.h>

#include "common/user_locale.h"
#include "core/view_colours.h"
#include "core/view_state.h"

namespace pellwick {
namespace {

// Checks the functions that turn a merged row and a column number into a cell's text, a column's
// caption and width, a row colour or a cell background. The text tests build two file lists, let
// the comparison state merge them and look rows up by path. The colour tests fill in merged
// records by hand, so each case reaches one rule without a comparison. Most expectations sit in
// tables walked by a loop, with a name or path in the failure message.
const DateTime kDay = EncodeDateTime(2024, 3, 1, 12, 0, 0);
// DateTime counts in days, so one second is 1/86400 and offsets can be added to kDay directly.
constexpr DateTime kSecond = 1.0 / 86400.0;

// Each row of the fixture serves certain cells: index.php is larger and newer on the local side,
// small.txt is smaller and older there, img/logo.png is equal, and the last two exist on one side
// only.
class ViewCellsTest : public ::testing::Test {
  protected:
    ViewCellsTest() {
        SetUserLocale("en_US");
        // The first list is the local side, the second the server. 3661 seconds are 1h 1m 1s, so
        // the age text of index.php needs all three units; the 90 seconds of small.txt have the
        // opposite sign.
        site.Build({{"index.php", 100, kDay},
                    {"img/logo.png", 50, kDay},
                    {"small.txt", 50, kDay},
                    {"only_local.txt", 2048, kDay}},
                   {{"index.php", 50, kDay - 3661 * kSecond},
                    {"img/logo.png", 50, kDay},
                    {"small.txt", 100, kDay + 90 * kSecond},
                    {"only_server.txt", 7, kDay}});
        // A fixed "now" keeps the cell texts independent of the day on which the test runs.
        options.now = EncodeDateTime(2025, 1, 1);
    }
    // Reads options at the time of the call, so a test can change them between two checks.
    std::string Cell(const std::string& path, int column) const {
        return CellText(site.state, site.Row(path), column, options);
    }

    testing::ViewState site;
    CellOptions options;
};

TEST_F(ViewCellsTest, TextsByColumn) {
    struct Case {
        const char* path;
        int column;
        const char* text;
    };
    // Differences are local minus server, and the percentage is relative to the server size:
    // index.php gives (100 - 50) / 50 = +100%, small.txt (50 - 100) / 100 = -50%. A negative
    // difference or age is written with " (-) " and the absolute value, while the percentage keeps
    // its sign. Equal or one-sided rows leave these cells empty.
    const Case cases[] = {
        {"img/logo.png", kColLocalFile, "img/ logo.png"},
        {"img/logo.png", kColRemoteFile, "img/ logo.png"},
        {"img/logo.png", kColLocalSize, "50b"},
        {"img/logo.png", kColLocalDate, "2024-03-01 12:00:00"},
        {"img/", kColLocalFile, "<DIR>img/"},
        {"img/", kColRemoteSize, "0b"},
        {"only_server.txt", kColLocalFile, ""},
        {"only_server.txt", kColLocalSize, ""},
        {"only_server.txt", kColLocalDate, ""},
        {"only_local.txt", kColLocalSize, "2.00KB"},
        {"index.php", kColStatus, "ID_4_updated"},
        {"index.php", kColDifference, "50b"},
        {"index.php", kColPercentDifference, "+100.00%"},
        {"small.txt", kColDifference, " (-) 50b"},
        {"small.txt", kColPercentDifference, "-50.00%"},
        {"img/logo.png", kColDifference, ""},
        {"img/logo.png", kColPercentDifference, ""},
        {"only_local.txt", kColPercentDifference, ""},
        {"index.php", kColAgeDifference, "1h 1m 1s"},
        {"small.txt", kColAgeDifference, " (-) 1m 30s"},
        {"img/logo.png", kColAgeDifference, ""},
        {"only_server.txt", kColAgeDifference, ""},
        {"index.php", kColThresholdDate, "---"},
        {"index.php", kColLocalDate2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cell(c.path, c.column), c.text) << c.path << " column " << c.column;
    }
    // The ID is the row's index in the merged rows, which depends on the merge order, so it is
    // looked up instead of written into the table.
    EXPECT_EQ(Cell("index.php", kColId), std::to_string(site.Row("index.php")));
    // The same 2048 bytes gave "2.00KB" above; with this option the size is written in full with
    // the locale's thousands separator.
    options.sizeInBytes = true;
    EXPECT_EQ(Cell("only_local.txt", kColLocalSize), "2,048");
}

TEST_F(ViewCellsTest, MovedRowTellsItsReference) {
    TMergedFileRecord& row = site.state.MergedRows[static_cast<std::size_t>(site.Row("only_server.txt"))];
    // The comparison made this a server-only row; status and reference are set by hand to get a
    // moved one.
    row.Status = TCompareStatus::ID_3_moved;
    // The reference shows up in the text as the same number, without an offset.
    row.ReferenceIdx = 4;
    EXPECT_EQ(Cell("only_server.txt", kColLocalFile), " <moved> (row 4)");
}

TEST(ViewColumns, CaptionsWidthsAndDebugColumns) {
    // The position in both arrays is the column number, so a column that is added or reordered
    // needs the same change in both, or the loop compares the wrong entries.
    const char* captions[] = {"ID",          "Local file",   "Local size",    "Local date",
                              "Remote file", "Remote size",  "Remote date",   "Status",
                              "Local date2", "Remote date2", "Uploaded date", "Threshold date",
                              "difference",  "% difference", "Age difference"};
    const int widths[] = {50, 200, 80, 120, 200, 80, 120, 140, 120, 120, 120, 120, 120, 80, 120};
    for (int column = 0; column < kViewColumnCount; ++column) {
        EXPECT_EQ(ColumnInfo(column).caption, captions[column]);
        EXPECT_EQ(ColumnInfo(column).width, widths[column]);
        // Columns 7 to 11 run from "Status" to "Threshold date"; the three difference columns
        // after them are ordinary ones.
        EXPECT_EQ(IsDebugColumn(column), column >= 7 && column <= 11) << column;
    }
    EXPECT_TRUE(ColumnInfo(kColLocalSize).rightAligned && ColumnInfo(kColLocalSize).numeric);
    EXPECT_FALSE(ColumnInfo(kColLocalFile).numeric);
}

// Checks the order of the colour rules as well as the colours, because several rows satisfy more
// than one rule.
TEST(ViewColours, RowColourFirstRuleThatHolds) {
    struct Case {
        const char* name;
        TMergedFileRecord row;
        std::uint32_t colour;
    };
    // File indexes follow the merged record: 0 is a file in the list, -1 a missing side, -2 a
    // directory.
    const auto row = [](std::int32_t local, std::int32_t remote, std::int64_t sizeL, std::int64_t sizeR,
                        DateTime dateL, DateTime dateR, TCompareStatus status) {
        TMergedFileRecord r;
        r.FileLocal = local;
        r.FileRemote = remote;
        r.sizeLocal = sizeL;
        r.sizeRemote = sizeR;
        r.DateModifiedLocal = dateL;
        r.DateModifiedRemote = dateR;
        r.Status = status;
        return r;
    };
    using S = TCompareStatus;
    // The moved row also lacks its local side, yet grey wins over the server-only colour. The
    // identical rows stay white although their times are 0.1 day, or 2.4 hours, apart, so the
    // status decides before the times. With an updated status, 5 seconds give yellow but exactly
    // 3600 seconds give white.
    const Case cases[] = {
        {"moved", row(-1, 0, 0, 1, 0, kDay, S::ID_3_moved), 0xCFCFCF},
        {"server-only", row(-1, 0, 0, 1, 0, kDay, S::ID_2_left_only_deleted), 0xFFDDDD},
        {"local-only", row(0, -1, 1, 0, kDay, 0, S::ID_1_right_only_new), 0xDDDDFF},
        {"sizes differ", row(0, 0, 1, 2, kDay, kDay, S::ID_4_updated), 0xFFDDDD},
        {"identical", row(0, 0, 1, 1, kDay, kDay + 0.1, S::ID_0_identical), 0xFFFFFF},
        {"identical by the wizard", row(0, 0, 1, 1, kDay, kDay + 0.1, S::ID_10_identical_wizard), 0xFFFFFF},
        {"different by the wizard", row(0, 0, 1, 1, kDay, kDay, S::ID_11_different_wizard), 0xFFDDDD},
        {"times differ", row(0, 0, 1, 1, kDay, kDay + 5 * kSecond, S::ID_4_updated), 0xFFFFCC},
        {"an hour apart", row(0, 0, 1, 1, kDay, kDay + 3600 * kSecond, S::ID_4_updated), 0xFFFFFF},
        {"directory on both sides", row(-2, -2, 0, 0, 0, 0, S::ID_0_identical), 0xFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowColour(c.row), c.colour) << c.name;
    }
}

TEST(ViewColours, CellBackgrounds) {
    // Its row colour is 0xFFDDDD, the base for most of the expected backgrounds below.
    TMergedFileRecord serverOnly;
    serverOnly.FileLocal = -1;
    serverOnly.FileRemote = 0;
    serverOnly.sizeRemote = 5;
    serverOnly.Status = TCompareStatus::ID_2_left_only_deleted;
    TMergedFileRecord uploaded;
    uploaded.FileLocal = 0;
    uploaded.FileRemote = 0;
    uploaded.DateModifiedLocal = kDay;
    uploaded.DateModifiedRemote = kDay;
    // The file's time is kDay on both sides. The recorded upload lies 5 seconds before it, the
    // recorded local time equals it, and the recorded server time is 10 seconds earlier.
    RowRecordDates recorded;
    recorded.ActualUploadedDt = kDay - 5 * kSecond;
    recorded.IdenticalWithLocalDt = kDay;
    recorded.RemoteDtLocalTimezone = kDay - 10 * kSecond;
    // The row only points to the recorded dates, so they have to live as long as the row is
    // painted.
    uploaded.RecordDates = &recorded;

    struct Case {
        const char* name;
        // A reference, so the table refers to the two rows above instead of copying them.
        const TMergedFileRecord& row;
        int column;
        CellPaintContext context;
        CellPaint paint;
    };
    // The flags are, in order: row selected, local side active, list focused, debug columns shown.
    const CellPaintContext plain{false, true, true, true};
    const CellPaintContext selectedFocused{true, true, true, true};
    const CellPaintContext selectedUnfocused{true, true, false, true};
    const CellPaintContext selectedRemote{true, false, true, true};
    const CellPaintContext hiddenDebug{false, true, true, false};
    // A selected row is navy or grey in the active group. The other group gets the row colour less
    // 0x33 in each channel, so 0xFFDDDD becomes 0xCCAAAA; this also holds for the missing local
    // side, which is white while unselected.
    const Case cases[] = {
        {"id takes the row colour", serverOnly, kColId, plain, {true, 0xFFDDDD, false}},
        {"missing side is white", serverOnly, kColLocalFile, plain, {true, 0xFFFFFF, false}},
        {"present side takes the row colour", serverOnly, kColRemoteSize, plain, {true, 0xFFDDDD, false}},
        {"active group navy with focus", serverOnly, kColLocalDate, selectedFocused, {true, 0x000080, true}},
        {"active group grey without focus",
         serverOnly,
         kColLocalFile,
         selectedUnfocused,
         {true, 0xAAAAAA, true}},
        {"other group darker", serverOnly, kColRemoteFile, selectedFocused, {true, 0xCCAAAA, true}},
        {"remote side active", serverOnly, kColRemoteFile, selectedRemote, {true, 0x000080, true}},
        {"local group when remote is active",
         serverOnly,
         kColLocalFile,
         selectedRemote,
         {true, 0xCCAAAA, true}},
        {"collapsed debug column unpainted", serverOnly, kColStatus, hiddenDebug, {false, 0xFFFFFF, false}},
        {"status column takes the row colour", serverOnly, kColStatus, plain, {true, 0xFFDDDD, false}},
        {"local date2 same time", uploaded, kColLocalDate2, plain, {true, 0xFFFFFF, false}},
        {"remote date2 ten seconds apart", uploaded, kColRemoteDate2, plain, {true, 0xFFAAAA, false}},
        {"changed after its upload", uploaded, kColUploadedDate, plain, {true, 0xFFAAAA, false}},
        {"difference takes the row colour", uploaded, kColDifference, plain, {true, 0xFFFFFF, false}},
    };
    for (const Case& c : cases) {
        const CellPaint paint = PaintCell(c.row, c.column, c.context);
        // Compared field by field, so a failure names the property that is off; the unpainted cell
        // is also held to its white background and dark text.
        EXPECT_EQ(paint.painted, c.paint.painted) << c.name;
        EXPECT_EQ(paint.background, c.paint.background) << c.name;
        EXPECT_EQ(paint.whiteText, c.paint.whiteText) << c.name;
    }
}

}  // namespace
}  // namespace pellwick
