// Folder mode of the comparison view: the folders that hold only folders get a row, a folder row tells
// whether something below it differs, and with "identical" unticked the folders without differences go.
#include "core/view_folders.h"

#include <gtest/gtest.h>

#include "common/user_locale.h"
#include "core/view_cells.h"
#include "core/view_rows.h"
#include "core/view_state.h"

namespace pellwick {
namespace {

const DateTime kDay = EncodeDateTime(2024, 3, 1, 12, 0, 0);

using Names = std::vector<std::string>;

// news/ and news/2026/ hold only folders; the one difference of news/ lies three levels down. docs/ is
// identical throughout, cache/ exists only on the server, drafts/ holds a file that is new locally.
class ViewFoldersTest : public ::testing::Test {
  protected:
    ViewFoldersTest() : rows(site.state) {
        SetUserLocale("en_US");
        site.Build(
            {
                {"index.php", 10, kDay},
                {"news/2026/01/jan.html", 10, kDay},
                {"news/2026/01/feb.html", 12, kDay},
                {"news/2026/02/mar.html", 10, kDay},
                {"docs/a.txt", 10, kDay},
                {"docs/old/b.txt", 10, kDay},
                {"drafts/only/new.html", 3, kDay},
                {"server_files/copy.txt", 3, kDay},
            },
            {
                {"index.php", 10, kDay},
                {"news/2026/01/jan.html", 10, kDay},
                {"news/2026/01/feb.html", 11, kDay},
                {"news/2026/02/mar.html", 10, kDay},
                {"docs/a.txt", 10, kDay},
                {"docs/old/b.txt", 10, kDay},
                {"cache/x/y.tmp", 5, kDay},
            });
        rows.Reset();
    }

    Names Shown() const {
        Names names;
        for (std::int32_t entry : rows.Items()) {
            names.push_back(rows.SelectionKey(entry));
        }
        return names;
    }
    std::int32_t EntryOf(const std::string& key) const {
        const auto position = rows.FindSelection(key);
        return position ? rows.RowAt(*position) : -1;
    }
    static ViewFilter Folder(const std::string& path, bool identical = true, bool server = false) {
        ViewFilter filter;
        filter.path = path;
        filter.showIdentical = identical;
        filter.showServer = server;
        return filter;
    }

    testing::ViewState site;
    ViewRows rows;
};

TEST_F(ViewFoldersTest, EveryFolderOnTheWayToAFileHasARow) {
    const std::size_t mergedRows = site.state.MergedRows.size();
    struct Case {
        const char* path;
        Names shown;
    };
    const Case cases[] = {
        // The download folder keeps its row as before; cache/ and drafts/ show although they hold no file.
        {"", {"cache/", "docs/", "drafts/", "news/", "server_files/", "index.php"}},
        {"news/", {"news/2026/"}},
        {"news/2026/", {"news/2026/01/", "news/2026/02/"}},
        {"news/2026/01/", {"news/2026/01/feb.html", "news/2026/01/jan.html"}},
        {"cache/", {"cache/x/"}},
        {"docs/", {"docs/old/", "docs/a.txt"}},
        {"gone/", {}},
    };
    for (const Case& c : cases) {
        rows.Rebuild(Folder(c.path, true, true));
        EXPECT_EQ(Shown(), c.shown) << c.path;
    }
    // The merged rows stay as the comparison made them: the added folders are the view's own.
    EXPECT_EQ(site.state.MergedRows.size(), mergedRows);
    rows.Rebuild(Folder(""));
    EXPECT_TRUE(rows.IsAddedFolder(EntryOf("news/")));
    EXPECT_FALSE(rows.IsAddedFolder(EntryOf("docs/")));
    EXPECT_EQ(site.Row("news/"), -1);
}

TEST_F(ViewFoldersTest, AnAddedFolderRowLooksLikeADirectoryRowOfItsSides) {
    rows.Rebuild(Folder("", true, true));
    const std::int32_t news = EntryOf("news/");
    const std::int32_t cache = EntryOf("cache/");
    const std::int32_t drafts = EntryOf("drafts/");
    ASSERT_TRUE(rows.IsAddedFolder(news) && rows.IsAddedFolder(cache) && rows.IsAddedFolder(drafts));
    struct Case {
        std::int32_t entry;
        std::int32_t fileLocal;
        std::int32_t fileRemote;
        const char* localText;
        const char* remoteText;
    };
    const Case cases[] = {
        {news, -2, -2, "<DIR>news/", "<DIR>news/"},
        {cache, -1, -2, "", "<DIR>cache/"},
        {drafts, -2, -1, "<DIR>drafts/", ""},
    };
    for (const Case& c : cases) {
        const TMergedFileRecord& row = rows.Record(c.entry);
        EXPECT_TRUE(row.IsDirectoryRow()) << c.localText;
        EXPECT_EQ(row.FileLocal, c.fileLocal) << c.localText;
        EXPECT_EQ(row.FileRemote, c.fileRemote) << c.remoteText;
        EXPECT_EQ(CellText(site.state, row, -1, kColLocalFile, {}), c.localText);
        EXPECT_EQ(CellText(site.state, row, -1, kColRemoteFile, {}), c.remoteText);
        EXPECT_EQ(CellText(site.state, row, -1, kColId, {}), "");
    }
}

TEST_F(ViewFoldersTest, AFolderRowTellsWhetherAShownStatusDiffersBelowIt) {
    struct Case {
        const char* name;
        ViewFilter filter;
        Names marked;
    };
    const auto marked = [&] {
        Names names;
        for (std::int32_t entry : rows.Items()) {
            if (rows.Record(entry).IsDirectoryRow() && rows.DiffersBelow(entry)) {
                names.push_back(rows.SelectionKey(entry));
            }
        }
        return names;
    };
    ViewFilter modifiedOnly = Folder("");
    modifiedOnly.showLocal = false;
    const Case cases[] = {
        // feb.html differs three levels below news/; the server-only files of cache/ are not shown.
        {"start state", Folder(""), {"drafts/", "news/"}},
        {"server-only shown", Folder("", true, true), {"cache/", "drafts/", "news/"}},
        {"local-only unticked", modifiedOnly, {"news/"}},
        {"one level down", Folder("news/2026/"), {"news/2026/01/"}},
        {"identical throughout", Folder("docs/"), {}},
    };
    for (const Case& c : cases) {
        rows.Rebuild(c.filter);
        EXPECT_EQ(marked(), c.marked) << c.name;
    }
}

TEST_F(ViewFoldersTest, WithIdenticalUntickedOnlyFoldersWithShownDifferencesShow) {
    struct Case {
        const char* name;
        ViewFilter filter;
        Names shown;
    };
    ViewFilter flat = Folder("", false);
    flat.flatView = true;
    const Case cases[] = {
        // docs/ and the download folder hold nothing that differs; cache/ only what is not shown.
        {"root", Folder("", false), {"drafts/", "news/"}},
        {"server-only shown", Folder("", false, true), {"cache/", "drafts/", "news/"}},
        {"inside news/2026/", Folder("news/2026/", false), {"news/2026/01/"}},
        {"the differing file", Folder("news/2026/01/", false), {"news/2026/01/feb.html"}},
        {"inside docs/", Folder("docs/", false), {}},
        // Flat mode lists the merged directory rows by their status, as before.
        {"flat", flat, {"drafts/only/new.html", "news/2026/01/feb.html"}},
    };
    for (const Case& c : cases) {
        rows.Rebuild(c.filter);
        EXPECT_EQ(Shown(), c.shown) << c.name;
    }
}

TEST_F(ViewFoldersTest, AddedFoldersSortAndAreFoundAgainLikeOtherRows) {
    rows.Rebuild(Folder("", true, true));
    rows.ClickColumn(kColLocalFile);
    // Directory rows have no local file, so they come first, by name.
    EXPECT_EQ(Shown(), (Names{"cache/", "docs/", "drafts/", "news/", "server_files/", "index.php"}));
    rows.ClickColumn(kColLocalFile);
    EXPECT_EQ(Shown(), (Names{"index.php", "server_files/", "news/", "drafts/", "docs/", "cache/"}));
    rows.ClickColumn(kColLocalSize);
    EXPECT_EQ(rows.Count(), 6U);
    const std::pair<const char*, const char*> keys[] = {
        {"news/", "news/"}, {"NEWS/", "news/"}, {"cache/", "cache/"}};
    for (const auto& [asked, found] : keys) {
        const auto position = rows.FindSelection(asked);
        ASSERT_TRUE(position) << asked;
        EXPECT_EQ(rows.SelectionKey(rows.RowAt(*position)), found);
    }
}

TEST_F(ViewFoldersTest, ANewComparisonForgetsTheAddedFolders) {
    rows.Rebuild(Folder(""));
    ASSERT_GE(EntryOf("news/"), 0);
    site.Build({{"news/2026/01/jan.html", 10, kDay}}, {{"news/2026/01/jan.html", 10, kDay}});
    rows.Reset();
    rows.Rebuild(Folder(""));
    EXPECT_EQ(Shown(), Names{"news/"});
    EXPECT_FALSE(rows.DiffersBelow(EntryOf("news/")));
    rows.Rebuild(Folder("", false));
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace pellwick
