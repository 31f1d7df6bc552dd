// Reading snapshot lines into a remote tree: nesting, totals, trimming and damaged lines.
#include "core/snapshot_reader.h"

#include <gtest/gtest.h>

#include "common/date_time.h"

namespace pellwick {
namespace {

// What one read gives back: the tree as far as it was filled, and the damage that stopped it,
// empty if there was none.
struct ReadResult {
    FileTree tree;
    std::optional<SnapshotDamage> damage;
};

// The server's whole file system is the remote root unless a test says otherwise.
ReadResult Read(std::vector<std::string> lines, std::string_view root = "/") {
    ReadResult result;
    std::atomic<bool> cancel{false};
    ProgressText progress;
    // The lines are taken by value and moved on, so callers can pass a list they still need
    // afterwards. The tree is filled through a reference, while the damage is the return value.
    result.damage = ReadSnapshotTree(std::move(lines), root, result.tree, cancel, progress);
    return result;
}

// The marker line is neither a folder nor damage, and a snapshot without any folder is valid.
TEST(SnapshotReaderTest, MarkerOnlyGivesAnEmptyTree) {
    ReadResult result = Read({"|files.v2|"});
    EXPECT_FALSE(result.damage);
    EXPECT_TRUE(result.tree.Dirs.empty());
    EXPECT_TRUE(result.tree.Files.empty());
}

// Folders and files keep the order of their lines, and OwnerIdx is the index of a file's folder in
// Dirs. The data also covers padding around a name, a date with a T between day and time, and an
// empty last line, none of which counts as damage.
TEST(SnapshotReaderTest, ReadsNestedDirectoriesWithTotalsAndLevels) {
    ReadResult result = Read({
        "|files.v2|",
        "|/var/www/site/",
        "index.php|100|2024-05-01 10:00:00|2024-05-01 10:00:00|0",
        "|/var/www/site/img/",
        "  logo.png  |2000|2024-05-02 11:30:15|2024-05-02T11:30:15|0",
        "|/var/www/site/img/icons/",
        "a.ico|5|2024-05-03 00:00:00|2024-05-03 00:00:00|0",
        "|/var/www/site/js/",
        "app.js|30|2024-05-04 00:00:00|2024-05-04 00:00:00|0",
        "",
    });
    ASSERT_FALSE(result.damage);
    const FileTree& tree = result.tree;
    ASSERT_EQ(tree.Dirs.size(), 4u);
    EXPECT_EQ(tree.Dirs[0].Path, "/var/www/site/");
    EXPECT_EQ(tree.Dirs[1].Path, "/var/www/site/img/");
    EXPECT_EQ(tree.Dirs[2].Path, "/var/www/site/img/icons/");
    EXPECT_EQ(tree.Dirs[3].Path, "/var/www/site/js/");
    EXPECT_EQ(tree.Dirs[0].level, 0);
    EXPECT_EQ(tree.Dirs[2].level, 2);
    EXPECT_EQ(tree.Dirs[3].level, 1);
    // Root counts cover the folder's direct content, Total counts everything below it, and neither
    // counts the folder itself. For the top folder that is 1 file and 2 folders directly, but 4
    // files and 3 folders in total.
    EXPECT_EQ(tree.Dirs[0].RootFiles, 1);
    EXPECT_EQ(tree.Dirs[0].RootDirs, 2);
    EXPECT_EQ(tree.Dirs[0].TotalDirs, 3);
    EXPECT_EQ(tree.Dirs[0].TotalFiles, 4);
    // 100 + 2000 + 5 + 30 bytes. The img folder has 2000 of its own and 2005 with icons, so sizes
    // must be passed up through each parent when a folder closes.
    EXPECT_EQ(tree.Dirs[0].TotalSize, 2135);
    EXPECT_EQ(tree.Dirs[1].TotalSize, 2005);
    EXPECT_EQ(tree.Dirs[1].RootSize, 2000);

    ASSERT_EQ(tree.Files.size(), 4u);
    EXPECT_EQ(tree.Files[1].FileName(), "logo.png");  // trimmed
    EXPECT_EQ(tree.Files[1].OwnerIdx, 1);
    EXPECT_EQ(tree.Files[1].Size, 2000);
    EXPECT_DOUBLE_EQ(tree.Files[1].DateM, EncodeDateTime(2024, 5, 2, 11, 30, 15));
    EXPECT_EQ(tree.Files[3].OwnerIdx, 3);
}

// "/a/d/" begins with neither "/a/b/c/" nor "/a/b/", so both close, and it becomes a child of
// "/a/" at level 1. "/other/" then closes "/a/" as well.
TEST(SnapshotReaderTest, ADirectoryOutsideTheCurrentOneClosesEveryAncestorItDoesNotBeginWith) {
    ReadResult result = Read({
        "|/a/",
        "|/a/b/",
        "|/a/b/c/",
        "f|1|2024-01-01 00:00:00|2024-01-01 00:00:00|0",
        "|/a/d/",
        "g|2|2024-01-01 00:00:00|2024-01-01 00:00:00|0",
        "|/other/",
        "h|4|2024-01-01 00:00:00|2024-01-01 00:00:00|0",
    });
    ASSERT_FALSE(result.damage);
    const FileTree& tree = result.tree;
    ASSERT_EQ(tree.Dirs.size(), 5u);
    EXPECT_EQ(tree.Dirs[3].Path, "/a/d/");
    EXPECT_EQ(tree.Dirs[3].level, 1);
    EXPECT_EQ(tree.Dirs[0].RootDirs, 2);
    EXPECT_EQ(tree.Dirs[0].TotalDirs, 3);
    // The files f and g give 1 + 2. The 4 bytes of h belong to "/other/" and must not be added
    // here.
    EXPECT_EQ(tree.Dirs[0].TotalSize, 3);
    // An unrelated directory at the top level is a second top directory.
    EXPECT_EQ(tree.Dirs[4].Path, "/other/");
    EXPECT_EQ(tree.Dirs[4].level, 0);
    EXPECT_EQ(tree.Files[2].OwnerIdx, 4);
}

// One damaged snapshot with the place and reason expected for it. The line number counts from 1
// and includes the marker line.
struct DamageCase {
    const char* name;
    std::vector<std::string> lines;
    std::size_t line;
    const char* reason;
};

TEST(SnapshotReaderTest, DamagedLinesStopTheRead) {
    const std::string ok = "ok.txt|1|2024-01-01 00:00:00|2024-01-01 00:00:00|0";
    // A good line stands before the bad one in some rows, so that the reported number is not
    // simply that of the first file line. Both dates are parsed, as "yesterday" in the second one
    // is enough to stop the read. The 30th of February has the right form but is no real day, and
    // "12a" shows that the whole size field must be a number.
    const DamageCase cases[] = {
        {"fewer than four fields",
         {"|/s/", ok, "x.txt|1|2024-01-01 00:00:00"},
         3,
         "the file line has fewer than four fields"},
        {"size not a number",
         {"|/s/", "x.txt|12a|2024-01-01 00:00:00|2024-01-01 00:00:00|0"},
         2,
         "the size is not a whole number of bytes"},
        {"negative size",
         {"|/s/", "x.txt|-5|2024-01-01 00:00:00|2024-01-01 00:00:00|0"},
         2,
         "the size is not a whole number of bytes"},
        {"empty size",
         {"|/s/", "x.txt||2024-01-01 00:00:00|2024-01-01 00:00:00|0"},
         2,
         "the size is not a whole number of bytes"},
        {"date does not parse",
         {"|/s/", ok, "x.txt|1|2024-01-01 00:00:00|yesterday|0"},
         3,
         "the date does not parse"},
        {"impossible date",
         {"|/s/", "x.txt|1|2024-02-30 00:00:00|2024-02-30 00:00:00|0"},
         2,
         "the date does not parse"},
        {"name longer than any file system allows",
         {"|/s/", std::string(1025, 'n') + "|1|2024-01-01 00:00:00|2024-01-01 00:00:00|0"},
         2,
         "the name is longer than any file system allows"},
        {"file before the first directory",
         {"|files.v2|", ok, "|/s/"},
         2,
         "a file line comes before the first directory line"},
    };
    for (const DamageCase& c : cases) {
        ReadResult result = Read(c.lines);
        // Fatal, because the damage is dereferenced below.
        ASSERT_TRUE(result.damage) << c.name;
        EXPECT_EQ(result.damage->lineNumber, c.line) << c.name;
        EXPECT_EQ(result.damage->reason, c.reason) << c.name;
    }
}

// The program would delete, rename or fetch such a name outside the site.
TEST(SnapshotReaderTest, ANameOutsideTheRemoteRootStopsTheRead) {
    const std::string root = "/var/www/site/";
    const std::string date = "|1|2024-01-01 00:00:00|2024-01-01 00:00:00|0";
    // The path in the reason is the folder line's text with the file name appended. An absolute
    // name therefore does not replace the folder: "/var/www/site/" and "/etc/passwd" give
    // "/var/www/site//etc/passwd", which is refused for its empty part. Folder lines are checked
    // themselves, so a bad one is reported before the files listed under it.
    const DamageCase cases[] = {
        {"a file one folder up",
         {"|files.v2|", "|/var/www/site/", "ok.txt" + date, "../outside.txt" + date},
         4,
         "the file \"/var/www/site/../outside.txt\" does not lie below the remote root /var/www/site/"},
        {"an absolute file name",
         {"|/var/www/site/", "/etc/passwd" + date},
         2,
         "the file \"/var/www/site//etc/passwd\" does not lie below the remote root /var/www/site/"},
        {"a file named ..",
         {"|/var/www/site/", ".." + date},
         2,
         "the file \"/var/www/site/..\" does not lie below the remote root /var/www/site/"},
        {"a sub-folder that goes up",
         {"|/var/www/site/", "|/var/www/site/../", "outside.txt" + date},
         2,
         "the folder \"/var/www/site/../\" does not lie below the remote root /var/www/site/"},
        {"a top folder elsewhere",
         {"|/var/www/site/", "|/etc/", "passwd" + date},
         2,
         "the folder \"/etc/\" does not lie below the remote root /var/www/site/"},
        {"a folder whose name only begins like the root",
         {"|/var/www/site-old/", "a.txt" + date},
         1,
         "the folder \"/var/www/site-old/\" does not lie below the remote root /var/www/site/"},
        {"the root in another letter case",
         {"|/var/www/Site/"},
         1,
         "the folder \"/var/www/Site/\" does not lie below the remote root /var/www/site/"},
    };
    for (const DamageCase& c : cases) {
        ReadResult result = Read(c.lines, root);
        ASSERT_TRUE(result.damage) << c.name;
        EXPECT_EQ(result.damage->lineNumber, c.line) << c.name;
        // The line number counts from 1, hence the index minus one. The damage keeps the line
        // without leading spaces, so they are cut from the expected text too. The damaged line of
        // a row must not be blank, or substr would throw.
        EXPECT_EQ(result.damage->line, c.lines[c.line - 1].substr(c.lines[c.line - 1].find_first_not_of(' ')))
            << c.name;
        EXPECT_EQ(result.damage->reason, c.reason) << c.name;
        // The check without a tree finds the same.
        const std::optional<SnapshotDamage> checked = CheckSnapshotLines(c.lines, root);
        ASSERT_TRUE(checked) << c.name;
        EXPECT_EQ(checked->lineNumber, c.line) << c.name;
        EXPECT_EQ(checked->reason, c.reason) << c.name;
    }
}

// Only a part that is exactly ".." goes up. Dots at the start of a name or inside it are ordinary
// characters, in files and folders alike, and must not be refused.
TEST(SnapshotReaderTest, NamesThatOnlyLookLikeDotsStayBelowTheRoot) {
    const std::vector<std::string> lines = {
        "|files.v2|", "|/var/www/site/", "..hidden|1|2024-01-01 00:00:00|2024-01-01 00:00:00|0",
        "|/var/www/site/my..old/", "a..b|2|2024-01-01 00:00:00|2024-01-01 00:00:00|0"};
    EXPECT_FALSE(CheckSnapshotLines(lines, "/var/www/site/"));
    ReadResult result = Read(lines, "/var/www/site/");
    ASSERT_FALSE(result.damage);
    ASSERT_EQ(result.tree.Files.size(), 2u);
    EXPECT_EQ(result.tree.Files[0].FileName(), "..hidden");
    EXPECT_EQ(result.tree.Dirs[1].Path, "/var/www/site/my..old/");
}

TEST(SnapshotReaderTest, CancelStopsBeforeTheNextDirectory) {
    FileTree tree;
    std::atomic<bool> cancel{false};
    ProgressText progress;
    std::vector<std::string> seen;
    // The listener runs during the read, which lets the test cancel at an exact point instead of
    // depending on timing.
    progress.SetListener([&](const std::string& text) {
        seen.push_back(text);
        if (text == ">/s/a")
            cancel = true;
    });
    std::optional<SnapshotDamage> damage = ReadSnapshotTree(
        {"|/s/", "|/s/a", "x|1|2024-01-01 00:00:00|2024-01-01 00:00:00|0", "|/s/b/", "|/s/c/"}, "/s/", tree,
        cancel, progress);
    // A cancelled read reports no damage, so a caller has to look at the cancel flag to know that
    // the tree is incomplete.
    EXPECT_FALSE(damage);
    // "/s/" and "/s/a" are in the tree, because the flag was set while "/s/a" was being announced.
    // The read stops before "/s/b/", which is neither added nor announced.
    EXPECT_EQ(tree.Dirs.size(), 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{">", ">/s/", ">/s/a"}));
}

}  // namespace
}  // namespace pellwick
