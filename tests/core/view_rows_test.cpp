// The comparison view's row list: folder and flat mode, the filters, the totals, sorting and the selection.
#include "core/view_rows.h"

#include <gtest/gtest.h>

#include "common/user_locale.h"
#include "core/view_state.h"

namespace pellwick {
namespace {

// Checks the row list from a finished comparison to the order on screen. The fixture builds two
// file trees, and the tests then pass a filter to Rebuild, which picks the rows, and click
// columns, which sorts them. Results are read back as relative paths, so both the choice of rows
// and their order are compared. After the merged rows change, Reset has to run before the next
// Rebuild, as the fixture and the tests with their own data do.
const DateTime kDay = EncodeDateTime(2024, 3, 1, 12, 0, 0);
constexpr DateTime kHour = 1.0 / 24.0;

// The trees hold a row for each common case: index.php differs in size, img/thumb.png by half an
// hour, about.html is identical, and two files exist on one side only.
class ViewRowsTest : public ::testing::Test {
  protected:
    ViewRowsTest() : rows(site.state) {
        SetUserLocale("en_US");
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
                {"only_server.txt", 900, kDay - kHour * 5},
                {"img/logo.png", 50, kDay},
                {"img/thumb.png", 20, kDay},
                {"img/icons/a.png", 5, kDay},
            });
        // The list was constructed before the state was filled, so it must take in the merged rows
        // now.
        rows.Reset();
    }

    // The shown rows by their relative paths.
    std::vector<std::string> Shown() const {
        // Keeps the order of the list, so a comparison with the result also checks the sorting.
        std::vector<std::string> names;
        for (std::int32_t index : rows.Items()) {
            names.push_back(rows.SelectionKey(index));
        }
        return names;
    }

    // Declared before rows, because rows is constructed from its state and members are initialised
    // in this order.
    testing::ViewState site;
    ViewRows rows;
};

using Names = std::vector<std::string>;

// Only the direct children of the folder are listed. The server-only file is absent because the
// default filter hides that status.
TEST_F(ViewRowsTest, FolderModeListsSubfoldersFirstThenTheFolderFiles) {
    ViewFilter filter;
    rows.Rebuild(filter);
    // The download folder's own row stays; only its files are hidden.
    EXPECT_EQ(Shown(), (Names{"img/", "server_files/", "about.html", "index.php", "only_local.txt"}));

    filter.path = "img/";
    rows.Rebuild(filter);
    EXPECT_EQ(Shown(), (Names{"img/icons/", "img/logo.png", "img/thumb.png"}));

    // The explicit string is complete before the assignment changes filter.path, from which it was
    // cut.
    filter.path = std::string(ParentFolder(filter.path));
    rows.Rebuild(filter);
    EXPECT_EQ(Shown().front(), "img/");
}

TEST_F(ViewRowsTest, FlatModeListsDirectoryRowsByTheirStatusAndHidesServerFiles) {
    ViewFilter filter;
    filter.flatView = true;
    rows.Rebuild(filter);
    // Directory rows come last in merged order; server_files/ holds only the program's downloads.
    EXPECT_EQ(Shown(), (Names{"about.html", "index.php", "only_local.txt", "img/logo.png", "img/thumb.png",
                              "img/icons/a.png", "img/", "img/icons/", "server_files/"}));
    // The directory rows count as identical here and disappear together with the identical files,
    // even img/, which holds the changed thumb.png; flat mode looks at a directory's own status.
    filter.showIdentical = false;
    rows.Rebuild(filter);
    EXPECT_EQ(Shown(), (Names{"index.php", "only_local.txt", "img/thumb.png"}));
}

TEST_F(ViewRowsTest, StatusBoxesAndKeywords) {
    struct Case {
        const char* name;
        ViewFilter filter;
        Names shown;
    };
    // Moved rows stay hidden and flat mode stays on in all these cases, so only the four boxes and
    // the keywords vary.
    const auto flat = [](bool identical, bool local, bool server, bool modified, std::string keywords) {
        return ViewFilter{identical, local, server, modified, false, true, std::move(keywords), ""};
    };
    // Keywords are looked for in the folder of either side as well as in the name: "var/www" finds
    // a row through its server folder, "home/u" through its local one. A lone dash lists the same
    // rows as the empty keywords of the modified case.
    const Case cases[] = {
        {"server-only alone", flat(false, false, true, false, ""), {"only_server.txt"}},
        {"local-only alone", flat(false, true, false, false, ""), {"only_local.txt"}},
        {"modified alone", flat(false, false, false, true, ""), {"index.php", "img/thumb.png"}},
        {"img without thumb",
         flat(true, true, true, true, "img -thumb"),
         {"img/logo.png", "img/icons/a.png", "img/", "img/icons/"}},
        {"lone dash lists everything modified",
         flat(false, false, false, true, "-"),
         {"index.php", "img/thumb.png"}},
        {"keyword in the server folder", flat(false, false, true, false, "var/www"), {"only_server.txt"}},
        {"keyword in the local folder", flat(false, true, false, false, "home/u"), {"only_local.txt"}},
        {"nothing matches", flat(true, true, true, true, "nomatch"), {}},
    };
    for (const Case& c : cases) {
        rows.Rebuild(c.filter);
        EXPECT_EQ(Shown(), c.shown) << c.name;
    }
}

// The newest status takes part in the folders' sets of statuses as the others do.
TEST_F(ViewRowsTest, AFolderWhoseOnlyDifferenceIsServerUnreadableIsListed) {
    // The comparison of these trees does not give this status, so it is written into the merged
    // row directly.
    for (TMergedFileRecord& row : site.state.MergedRows) {
        if (row.IsFileRow() && row.FileName == "a.png") {
            row.Status = TCompareStatus::ID_13_server_unreadable;
        }
    }
    // The sets of statuses below each folder were gathered from the old status; without this call
    // img/icons/ would still count as identical.
    rows.Reset();
    // Folder mode inside img/ with only the modified box ticked: img/icons/ shows because of a.png
    // below it, logo.png is identical and stays out.
    ViewFilter filter{false, false, false, true, false, false, "", "img/"};
    rows.Rebuild(filter);
    EXPECT_EQ(Shown(), (Names{"img/icons/", "img/thumb.png"}));
    // With this box off no status is shown, so the folder has to go along with the files.
    filter.showModified = false;
    rows.Rebuild(filter);
    EXPECT_EQ(Shown(), Names{});
}

// Local 10 + 100 + 7 = 117 bytes and server 10 + 50 + 900 = 960 bytes, three files each. The
// folders img/ and server_files/ are listed too but add neither a count nor the sizes of their
// files.
TEST_F(ViewRowsTest, TotalsCountFilesOfEachSideButNoFolders) {
    ViewFilter filter;
    filter.showServer = true;
    rows.Rebuild(filter);
    // Root: about.html (10/10), index.php (100/50), only_local.txt (7/-), only_server.txt (-/900).
    EXPECT_EQ(rows.Totals(), (ViewTotals{3, 117, 3, 960}));
}

// A folder can be gone after a new comparison; the list is then empty and the totals are zero.
TEST_F(ViewRowsTest, AMissingFolderShowsNothing) {
    ViewFilter filter;
    filter.path = "gone/";
    rows.Rebuild(filter);
    EXPECT_EQ(rows.Count(), 0U);
    EXPECT_EQ(rows.Totals(), ViewTotals{});
}

// Sorts the same four root files by each column, so that every expected order can be worked out
// from the sizes and dates of the fixture.
TEST_F(ViewRowsTest, EverySortRule) {
    ViewFilter filter{true, true, true, true, false, true, "", ""};
    filter.keywords = "site/ -img/";  // the root's files only: directory rows have no folder text
    struct Case {
        const char* name;
        int column;
        Names order;
    };
    // A missing side counts as size 0 in the difference: 50, 7, 0 and -900. The percentages are
    // +100, 0 and -100, and only_local.txt comes last because its server size is 0. The status
    // goes by the enum's ordinal rather than the number in its name, so server-only and local-only
    // come before the modified index.php. Equal values follow the ID order, as the three local
    // dates show.
    const Case cases[] = {
        {"ID", kColId, {"about.html", "index.php", "only_local.txt", "only_server.txt"}},
        {"local file, no local side first",
         kColLocalFile,
         {"only_server.txt", "about.html", "index.php", "only_local.txt"}},
        {"local size, largest first",
         kColLocalSize,
         {"index.php", "about.html", "only_local.txt", "only_server.txt"}},
        {"local date, newest first",
         kColLocalDate,
         {"about.html", "index.php", "only_local.txt", "only_server.txt"}},
        {"remote file", kColRemoteFile, {"only_local.txt", "about.html", "index.php", "only_server.txt"}},
        {"remote size", kColRemoteSize, {"only_server.txt", "index.php", "about.html", "only_local.txt"}},
        {"remote date, newest first",
         kColRemoteDate,
         {"about.html", "index.php", "only_server.txt", "only_local.txt"}},
        {"status ordinal, largest first",
         kColStatus,
         {"only_server.txt", "only_local.txt", "index.php", "about.html"}},
        {"difference", kColDifference, {"index.php", "only_local.txt", "about.html", "only_server.txt"}},
        {"% difference, zero server sizes last",
         kColPercentDifference,
         {"index.php", "about.html", "only_server.txt", "only_local.txt"}},
        {"age difference, one-sided rows last",
         kColAgeDifference,
         {"about.html", "index.php", "only_local.txt", "only_server.txt"}},
    };
    for (const Case& c : cases) {
        rows.Rebuild(filter);
        // Each case clicks another column than the one before; the same column twice in a row
        // would reverse the order.
        rows.ClickColumn(c.column);
        ASSERT_FALSE(rows.InverseSort()) << c.name;
        EXPECT_EQ(Shown(), c.order) << c.name;
    }
}

// Covers the sort state that outlives a single click: direction, current column and previous
// column.
TEST_F(ViewRowsTest, ClickingTwiceReversesAndRebuildKeepsTheOrder) {
    ViewFilter filter{true, true, true, true, false, true, "site/ -img/", ""};
    rows.Rebuild(filter);
    rows.ClickColumn(kColLocalSize);
    rows.ClickColumn(kColLocalSize);
    EXPECT_TRUE(rows.InverseSort());
    // The full reverse of 100, 10, 7 and no local file: the missing side moves to the front
    // instead of staying last.
    EXPECT_EQ(Shown(), (Names{"only_server.txt", "only_local.txt", "about.html", "index.php"}));
    // The rows are picked anew, but the column and the reversed direction are applied to them
    // again.
    rows.Rebuild(filter);
    EXPECT_EQ(Shown(), (Names{"only_server.txt", "only_local.txt", "about.html", "index.php"}));

    // A click on another column starts in its normal direction and remembers the column that was
    // sorted before.
    rows.ClickColumn(kColLocalFile);
    EXPECT_FALSE(rows.InverseSort());
    EXPECT_EQ(rows.PreviousSortColumn(), kColLocalSize);
    EXPECT_EQ(Shown(), (Names{"only_server.txt", "about.html", "index.php", "only_local.txt"}));
}

TEST_F(ViewRowsTest, NamesSortByCollationIgnoringCase) {
    // Replaces the fixture's trees; with an empty server list these files are all local-only.
    site.Build({{"b.txt", 1, kDay}, {"A.txt", 1, kDay}, {"c.txt", 1, kDay}, {"sub/a.txt", 1, kDay}}, {});
    rows.Reset();
    ViewFilter filter;
    filter.flatView = true;
    // Drops the directory row of sub/, so only the four files remain.
    filter.showIdentical = false;
    rows.Rebuild(filter);
    rows.ClickColumn(kColLocalFile);
    // The folder counts before the name: sub/a.txt comes last although its own name would put it
    // next to A.txt.
    EXPECT_EQ(Shown(), (Names{"A.txt", "b.txt", "c.txt", "sub/a.txt"}));
}

// Upper and lower case must match beyond ASCII too, with names that exist on either side or on
// both.
TEST_F(ViewRowsTest, KeywordsFindNamesOfAnyCaseAndScript) {
    site.Build({{"Résumé.PDF", 1, kDay},
                {"plain.txt", 1, kDay},
                {"ÉTÉ.txt", 2, kDay},
                {"img/Été.png", 1, kDay},
                {"img/Photo.JPG", 1, kDay}},
               {{"ÉTÉ.txt", 1, kDay}, {"Zoë.html", 1, kDay}, {"img/Photo.JPG", 1, kDay}});
    rows.Reset();
    struct Case {
        const char* name;
        bool showIdentical;
        std::string keywords;
        Names shown;
    };
    // img/Photo.JPG is the only identical file, so unticking that box makes the search skip a row.
    // The names of the other rows must still belong to their own rows, which is why the same word
    // is searched with the box on and off.
    const Case cases[] = {
        {"accented word, capital name", true, "résumé", {"Résumé.PDF"}},
        {"capital accents lowered", true, "été", {"ÉTÉ.txt", "img/Été.png"}},
        {"rows skipped by status keep names apart", false, "été", {"ÉTÉ.txt", "img/Été.png"}},
        {"server-only name", true, "zoë", {"Zoë.html"}},
        {"ASCII capitals", true, "photo.jpg", {"img/Photo.JPG"}},
        {"exclusion of an accented word", false, "-été", {"plain.txt", "Résumé.PDF", "Zoë.html"}},
        // A word with a blank is looked for in the whole row text: folder, blank, name.
        {"blank inside a quoted word", true, "\"img/ été\"", {"img/Été.png"}},
    };
    for (const Case& c : cases) {
        ViewFilter filter{c.showIdentical, true, true, true, false, true, c.keywords, ""};
        rows.Rebuild(filter);
        Names files;
        for (const std::string& key : Shown()) {
            // Directory rows may match as well but are not the subject here; their keys end in a
            // slash.
            if (key.back() != '/') {
                files.push_back(key);
            }
        }
        EXPECT_EQ(files, c.shown) << c.name;
    }

    // Another comparison: the names of the new rows are the ones looked at.
    site.Build({{"Ärger.txt", 1, kDay}, {"résumé.txt", 1, kDay}}, {});
    // The new rows take over indexes the old ones had, so names kept from the last comparison
    // would be matched against the wrong rows.
    rows.Reset();
    rows.Rebuild(ViewFilter{true, true, true, true, false, true, "ärger", ""});
    EXPECT_EQ(Shown(), (Names{"Ärger.txt"}));
}

// A selection is kept as a relative path, since a position in the list changes with each sort or
// rebuild.
TEST_F(ViewRowsTest, SelectionFoundAgainIgnoringCaseAfterARebuild) {
    ViewFilter filter;
    filter.flatView = true;
    filter.showServer = true;
    rows.Rebuild(filter);
    // SelectionKey takes the index of a merged row, which is what Row gives, not a position in the
    // shown list.
    const std::string local = rows.SelectionKey(site.Row("img/thumb.png"));
    const std::string server = rows.SelectionKey(site.Row("only_server.txt"));
    const std::string folder = rows.SelectionKey(site.Row("img/icons/"));
    EXPECT_EQ(local, "img/thumb.png");
    EXPECT_EQ(server, "only_server.txt");
    EXPECT_EQ(folder, "img/icons/");

    // Moves the rows to other positions, so the keys taken before have to be searched again.
    rows.ClickColumn(kColLocalSize);
    for (const std::string& key : {local, server, folder}) {
        const std::optional<std::size_t> position = rows.FindSelection(key);
        ASSERT_TRUE(position) << key;
        // FindSelection gives a position; RowAt turns it back into the row index that SelectionKey
        // needs.
        EXPECT_EQ(rows.SelectionKey(rows.RowAt(*position)), key);
    }
    EXPECT_TRUE(rows.FindSelection("IMG/Thumb.PNG"));
    EXPECT_FALSE(rows.FindSelection("img/gone.png"));
    // An empty key means nothing was selected and must not match a row.
    EXPECT_FALSE(rows.FindSelection(""));
}

}  // namespace
}  // namespace pellwick
