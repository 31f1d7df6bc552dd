// The merge: pairs and their time rules, one-sided rows, directory rows, and the records' corrections.
#include "core/merge_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "common/date_time.h"
#include "core/path_keys.h"
#include "core/snapshot_reader.h"

namespace pellwick {
namespace {

// A DateTime counts in days, so one second is 1/86400 of its unit.
constexpr DateTime kSecond = 1.0 / 86400.0;
const DateTime kBase = EncodeDateTime(2024, 3, 1, 12, 0, 0);

// Builds two small trees in memory and merges them. A test fills the sides with Local and Remote,
// adds records if it needs them, calls Merge once and reads the rows through Rows or PathRows. The
// file records are sorted in place by Merge, so an index into Files means something else before it
// than after it.
class MergeTest : public ::testing::Test {
  protected:
    // The records get the same two roots as the state before a record is stored: some calls below
    // name a file by its full path, others by its path below the root.
    MergeTest() {
        state.LocalRootDir = "/home/u/site/";
        state.RemoteRootDir = "/var/www/site/";
        remotes.SetProjectValues(state.LocalRootDir, state.RemoteRootDir, 0);
    }

    // Adds a file under a path relative to the root, creating its folder record when it is new.
    static void Add(FileTree& tree, const std::string& root, const std::string& relative, std::int64_t size,
                    DateTime date) {
        // Splits at the last slash: "img/x.png" gives the folder root + "img/" and the name
        // "x.png". A path without a slash belongs to the root folder itself.
        std::size_t slash = relative.rfind('/');
        std::string folder = root + (slash == std::string::npos ? "" : relative.substr(0, slash + 1));
        std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
        std::int32_t owner = -1;
        for (std::size_t d = 0; d < tree.Dirs.size(); ++d) {
            // The comparison is exact, so "Js/" and "js/" become two folder records, as on Linux.
            if (tree.Dirs[d].Path == folder)
                owner = static_cast<std::int32_t>(d);
        }
        // Adds the file's own folder and none of its parents. "Private/sub/b.txt" makes a record
        // for Private/sub/ but none for Private/, which is why the expected rows further down lack
        // one.
        if (owner < 0) {
            // The level is the number of slashes after the root: 0 for the root, 2 for "a/b/".
            int level = static_cast<int>(
                std::count(folder.begin() + static_cast<long>(root.size()), folder.end(), '/'));
            owner = tree.AddDirectory(folder, level);
        }
        tree.AddFile(name, owner, size, date);
    }
    void Local(const std::string& relative, std::int64_t size, DateTime date) {
        Add(state.Local, state.LocalRootDir, relative, size, date);
    }
    void Remote(const std::string& relative, std::int64_t size, DateTime date) {
        Add(state.Remote, state.RemoteRootDir, relative, size, date);
    }

    // As the comparison run does it.
    void Merge() {
        // The folder order must exist before the files are sorted, as the sort takes the place of
        // each file's folder from it. Both sides have to be sorted by the same rules, since the
        // merge walks the two lists side by side.
        FolderOrder remoteFolders = OrderFolders(state.Remote, state.RemoteRootDir);
        SortFileRecords(state.Remote.Files, remoteFolders);
        FolderOrder localFolders = OrderFolders(state.Local, state.LocalRootDir);
        SortFileRecords(state.Local.Files, localFolders);
        // The orders are moved in, so they are spent after this line; another merge has to build
        // them again.
        MergeTrees(state, std::move(remoteFolders), std::move(localFolders), uploads, remotes);
    }

    // "status name local remote" per row, for readable expectations.
    std::vector<std::string> Rows() const {
        // The two numbers are the row's indexes into the sorted Files of each side. -1 stands for
        // a side without the entry and -2 for a folder that the side has.
        std::vector<std::string> rows;
        for (const TMergedFileRecord& row : state.MergedRows) {
            rows.push_back(std::string(CompareStatusName(row.Status)) + " " + std::string(row.FileName) +
                           " " + std::to_string(row.FileLocal) + " " + std::to_string(row.FileRemote));
        }
        return rows;
    }

    // "status local-path remote-path" per file row, "-" for a missing side; "folder path local remote" per
    // folder row, "-" for a side without it.
    std::vector<std::string> PathRows() const {
        // Shows whole paths where the bare name would not tell which file was paired, as with a.js
        // in both Js/ and js/.
        std::vector<std::string> rows;
        for (const TMergedFileRecord& row : state.MergedRows) {
            // Folder rows are told apart first, as their indexes are the marks -1 and -2 and must
            // not be used to look up a file.
            if (row.IsDirectoryRow()) {
                rows.push_back("folder " + std::string(row.FileName) +
                               (row.FileLocal == -2 ? " local" : " -") +
                               (row.FileRemote == -2 ? " remote" : " -"));
                continue;
            }
            std::string local = "-";
            if (row.FileLocal >= 0) {
                // The folder comes back as a full path with its trailing slash, so cutting off the
                // root leaves "img/" or, for a file in the root, nothing.
                local = LocalDirOfRow(state, row).substr(state.LocalRootDir.size()) +
                        std::string(state.Local.Files[static_cast<std::size_t>(row.FileLocal)].FileName());
            }
            std::string remote = "-";
            if (row.FileRemote >= 0) {
                remote = RemoteDirOfRow(state, row).substr(state.RemoteRootDir.size()) +
                         std::string(state.Remote.Files[static_cast<std::size_t>(row.FileRemote)].FileName());
            }
            rows.push_back(std::string(CompareStatusName(row.Status))
                               .append(" ")
                               .append(local)
                               .append(" ")
                               .append(remote));
        }
        return rows;
    }

    // Holds both trees, their roots, the merged rows and the unread places. Merge reads and writes
    // it.
    ComparisonState state;
    // The times noted at uploads, found by the local path.
    UploadRecords uploads;
    // What was recorded about each server file: its time and size, and the marks set against a
    // local time.
    RemoteFileRecords remotes;
};

TEST_F(MergeTest, PairTimeRules) {
    struct Case {
        const char* name;
        std::int64_t remoteSize;
        double secondsApart;
        TCompareStatus expected;
    };
    // The local time is fixed and the remote one moves. At equal size a gap of half a second
    // passes and one of a second and a half does not. The same narrow tolerance applies around a
    // gap of one hour: 3599.5 seconds pass, 3602 do not. A different size decides alone, even at
    // the same time.
    const Case cases[] = {
        {"same time", 10, 0, TCompareStatus::ID_0_identical},
        {"half a second", 10, 0.5, TCompareStatus::ID_0_identical},
        {"one and a half seconds", 10, 1.5, TCompareStatus::ID_4_updated},
        {"one hour", 10, 3600, TCompareStatus::ID_0_identical},
        {"one hour less half a second", 10, 3599.5, TCompareStatus::ID_0_identical},
        {"one hour and two seconds", 10, 3602, TCompareStatus::ID_4_updated},
        {"different size", 11, 0, TCompareStatus::ID_4_updated},
    };
    for (const Case& c : cases) {
        // Each case starts from empty trees; otherwise the pairs of the earlier cases would stay
        // in the rows.
        state.ClearTreesAndRows();
        Local("f.txt", 10, kBase);
        Remote("f.txt", c.remoteSize, kBase + c.secondsApart * kSecond);
        Merge();
        ASSERT_EQ(state.MergedRows.size(), 1u) << c.name;
        EXPECT_EQ(state.MergedRows[0].Status, c.expected) << c.name;
        // The row carries the size of the remote file itself, also where it differs from the local
        // one.
        EXPECT_EQ(state.MergedRows[0].sizeRemote, c.remoteSize) << c.name;
    }
}

// The texts of a remote name and its exact local twin are held once; the other remote names keep texts
// and keys of their own.
TEST_F(MergeTest, NamesOnBothSidesAreHeldOnce) {
    Local("a.txt", 1, kBase);
    Local("img/x.png", 2, kBase);
    Local("B.txt", 4, kBase);
    Remote("a.txt", 1, kBase);
    Remote("IMG/x.png", 2, kBase);
    Remote("b.txt", 4, kBase);
    Remote("old/y.txt", 5, kBase);
    Merge();
    // Looks a record up by its exact name, as the merge has sorted the files and the order of
    // adding no longer holds.
    auto file = [](const FileTree& tree, std::string_view name) -> const TFileRecord& {
        const auto found = std::find_if(tree.Files.begin(), tree.Files.end(),
                                        [&](const TFileRecord& f) { return f.FileName() == name; });
        EXPECT_NE(found, tree.Files.end()) << name;
        return *found;
    };
    // NameData is compared as such and not through the text, so equality here means that both
    // records share one storage.
    EXPECT_EQ(file(state.Remote, "a.txt").NameData, file(state.Local, "a.txt").NameData);
    // The folders img/ and IMG/ differ in case, but the file names are alike to the letter, and
    // that is what counts for sharing.
    EXPECT_EQ(file(state.Remote, "x.png").NameData, file(state.Local, "x.png").NameData);
    // These two pair, yet their spellings differ. Sharing would turn the remote name into the
    // local spelling, so each keeps its own.
    EXPECT_NE(file(state.Remote, "b.txt").NameData, file(state.Local, "B.txt").NameData);
    // One name with a partner in another spelling and one without a partner: both must still have
    // the sort key that fits their own text.
    for (const char* own : {"b.txt", "y.txt"})
        EXPECT_EQ(file(state.Remote, own).SortKey(), NameKey(own)) << own;
    EXPECT_EQ(PathRows(), (std::vector<std::string>{
                              "ID_0_identical a.txt a.txt", "ID_0_identical B.txt b.txt",
                              "ID_0_identical img/x.png IMG/x.png", "ID_2_left_only_deleted - old/y.txt",
                              "folder IMG/ local remote", "folder old/ - remote"}));
}

TEST_F(MergeTest, PairsOneSidedRowsAndDirectoryRowsInOrder) {
    // Added out of order on purpose: new/ comes before B.txt here, while the indexes expected
    // below are those after the sort.
    Local("a.txt", 1, kBase);
    Local("img/x.png", 2, kBase);
    Local("new/z.txt", 3, kBase);
    Local("B.txt", 4, kBase);
    Remote("a.txt", 1, kBase);
    Remote("b.txt", 4, kBase);
    Remote("IMG/x.png", 2, kBase);  // differs only in case: still a pair
    Remote("old/y.txt", 5, kBase);
    Merge();
    // All file rows come first, the root's files ahead of those in folders, and the folder rows
    // follow. In the statuses "right only" stands for a file that is on the local side alone and
    // "left only" for one on the server alone. A folder row is identical whichever side has the
    // folder; the marks -2 and -1 tell the sides.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "ID_0_identical a.txt 0 0",
                          "ID_0_identical b.txt 1 1",  // the remote spelling
                          "ID_0_identical x.png 2 2",
                          "ID_1_right_only_new z.txt 3 -1",
                          "ID_2_left_only_deleted y.txt -1 3",
                          "ID_0_identical IMG/ -2 -2",
                          "ID_0_identical new/ -2 -1",
                          "ID_0_identical old/ -1 -2",
                      }));
    // The side without the file has size 0 and time 0, so a reader of the row must look at the
    // index or the status before using them.
    const TMergedFileRecord& localOnly = state.MergedRows[3];
    EXPECT_EQ(localOnly.sizeLocal, 3);
    EXPECT_EQ(localOnly.sizeRemote, 0);
    EXPECT_EQ(localOnly.DateModifiedRemote, 0);
    // The same the other way round: server-only, so the local time is 0.
    const TMergedFileRecord& serverOnly = state.MergedRows[4];
    EXPECT_EQ(serverOnly.sizeRemote, 5);
    EXPECT_EQ(serverOnly.DateModifiedLocal, 0);
}

TEST_F(MergeTest, AFolderSortsBeforeEverythingInsideIt) {
    Local("a/file.txt", 1, kBase);
    Local("a/b/deep.txt", 1, kBase);
    // A blank (0x20) sorts before a slash (0x2F) by plain bytes, so comparing whole paths as text
    // would put "a b/" ahead of "a/". The order has to go folder by folder, and alike on both
    // sides, or the walk through the two lists would pass a partner by.
    Local("a b/x.txt", 1, kBase);
    Remote("a/file.txt", 1, kBase);
    Remote("a/b/deep.txt", 1, kBase);
    Remote("a b/x.txt", 1, kBase);
    Merge();
    for (const TMergedFileRecord& row : state.MergedRows)
        EXPECT_EQ(row.Status, TCompareStatus::ID_0_identical) << row.FileName;
    EXPECT_EQ(state.MergedRows.size(), 6u);  // three pairs, three folders on both sides
}

TEST_F(MergeTest, RootOnlyTreesGiveNoDirectoryRows) {
    Local("one.txt", 1, kBase);
    Local("two.txt", 1, kBase);
    Remote("two.txt", 1, kBase);
    Remote("three.txt", 1, kBase);
    Merge();
    // The root is not listed as a folder row, though both trees have a record for it. The indexes
    // are again those after the sort: "three.txt" is 0 and "two.txt" is 1 on the server.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "ID_1_right_only_new one.txt 0 -1",
                          "ID_2_left_only_deleted three.txt -1 0",
                          "ID_0_identical two.txt 1 1",
                      }));
}

TEST_F(MergeTest, EmptyRemoteTreeMakesEveryFileLocalOnly) {
    Local("one.txt", 1, kBase);
    Local("sub/two.txt", 1, kBase);
    // The remote tree has no records at all here, not even one for its root, and both the folder
    // order and the merge must cope with that.
    Merge();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "ID_1_right_only_new one.txt 0 -1",
                          "ID_1_right_only_new two.txt 1 -1",
                          "ID_0_identical sub/ -2 -1",
                      }));
}

// The server lists sibling folders by their lower-case bytes ("-" before "_"); the collation puts "_"
// first. The files still pair, as the remote folders are put in the local order before the merge.
TEST_F(MergeTest, ServerSiblingOrderThatDiffersFromTheCollationStillPairs) {
    Local("a_b/f.txt", 1, kBase);
    Local("a-b/g.txt", 1, kBase);
    std::atomic<bool> cancel{false};
    ProgressText progress;
    // A line with a path between bars opens a folder, and the file lines after it belong to that
    // folder. The records land in the tree in the order of the lines, so a-b/ precedes a_b/. A
    // false result means that the text was read to its end. Size and time equal those of the local
    // files, so a found pair is identical.
    ASSERT_FALSE(ReadSnapshotTree({"|files.v2|", "|/var/www/site/", "|/var/www/site/a-b/",
                                   "g.txt|1|2024-03-01 12:00:00|2024-03-01 12:00:00|0", "|/var/www/site/a_b/",
                                   "f.txt|1|2024-03-01 12:00:00|2024-03-01 12:00:00|0"},
                                  state.RemoteRootDir, state.Remote, cancel, progress));
    Merge();
    // The rows follow the collation, with a_b/ first, and not the order of the server's lines.
    EXPECT_EQ(PathRows(), (std::vector<std::string>{
                              "ID_0_identical a_b/f.txt a_b/f.txt",
                              "ID_0_identical a-b/g.txt a-b/g.txt",
                              "folder a_b/ local remote",
                              "folder a-b/ local remote",
                          }));
}

// Whatever order the server lists sibling folders in, every file present on both sides pairs.
TEST_F(MergeTest, EveryServerFolderOrderPairsEveryFile) {
    struct Case {
        const char* name;
        std::vector<std::string> serverOrder;  // folders as the server lists them, parents first
    };
    const Case cases[] = {
        {"punctuation", {"a-b/", "a.b/", "a_b/", "ab/"}},
        {"digits and blanks", {"img 3/", "img10/", "img2/"}},
        {"accents", {"eta/", "ete/", "zeta/", "\xC3\xA9t\xC3\xA9/"}},
        {"reversed", {"zz/", "z-z/", "m/", "m/y-y/", "m/y_y/", "a/"}},
        {"nested punctuation", {"x-y/", "x-y/p-q/", "x-y/p_q/", "x_y/", "x_y/p-q/", "x_y/p_q/"}},
    };
    for (const Case& c : cases) {
        state.ClearTreesAndRows();
        // The local side is added in collation order and the remote side in the order of the case,
        // so the two trees hold the same folders in different sequences wherever the server's
        // order departs from the collation.
        std::vector<std::string> sorted = c.serverOrder;
        std::sort(sorted.begin(), sorted.end(),
                  [](const std::string& a, const std::string& b) { return NameKey(a) < NameKey(b); });
        for (const std::string& folder : sorted)
            Local(folder + "f.txt", 1, kBase);
        for (const std::string& folder : c.serverOrder)
            Remote(folder + "f.txt", 1, kBase);
        Merge();
        std::size_t pairs = 0;
        for (const TMergedFileRecord& row : state.MergedRows) {
            // Folder rows are skipped: they are identical in any case and would say nothing about
            // the pairing.
            if (row.IsFileRow()) {
                EXPECT_EQ(row.Status, TCompareStatus::ID_0_identical) << c.name << ": " << row.FileName;
                pairs += row.FileLocal >= 0 && row.FileRemote >= 0 ? 1 : 0;
            }
        }
        // Each folder holds one f.txt, so there must be as many pairs as folders. The count also
        // catches a file that the status check alone would let through, such as a row that went
        // missing.
        EXPECT_EQ(pairs, c.serverOrder.size()) << c.name;
    }
}

// Linux lets "Js" and "js" stand side by side: each pairs with its exact twin, and each folder has its row.
TEST_F(MergeTest, CaseTwinsPairWithTheirExactTwin) {
    // The twins are given different sizes and the same time. A file paired with the wrong twin
    // would thus come out as updated instead of identical.
    struct File {
        std::string path;
        std::int64_t size;
    };
    struct Case {
        const char* name;
        std::vector<File> local;
        std::vector<File> remote;
        std::vector<std::string> rows;
    };
    // An exact twin is taken first. Where there is none, names equal but for case still pair, in
    // sorted order: APP.js with App.js and app.js with aPP.js, as capitals come first on each
    // side. A local folder without an exact twin can have its files paired through js/ and still
    // keep a row of its own, marked as local alone, when js/ has its exact twin.
    const Case cases[] = {
        {"file twins",
         {{"App.js", 1}, {"app.js", 2}},
         {{"app.js", 2}, {"App.js", 1}},
         {"ID_0_identical App.js App.js", "ID_0_identical app.js app.js"}},
        {"folder twins",
         {{"js/a.js", 2}, {"Js/a.js", 1}},
         {{"Js/a.js", 1}, {"js/a.js", 2}},
         {"ID_0_identical Js/a.js Js/a.js", "ID_0_identical js/a.js js/a.js", "folder Js/ local remote",
          "folder js/ local remote"}},
        {"no exact twin still pairs",
         {{"Js/A.js", 1}},
         {{"js/a.js", 1}},
         {"ID_0_identical Js/A.js js/a.js", "folder js/ local remote"}},
        {"the exact twin wins, the other stays alone",
         {{"App.js", 1}, {"app.js", 2}},
         {{"app.js", 2}},
         {"ID_1_right_only_new App.js -", "ID_0_identical app.js app.js"}},
        {"without exact twins the names pair in order",
         {{"APP.js", 1}, {"app.js", 2}},
         {{"aPP.js", 2}, {"App.js", 1}},
         {"ID_0_identical APP.js App.js", "ID_0_identical app.js aPP.js"}},
        {"a folder twin on one side only",
         {{"Js/x.js", 1}, {"js/y.js", 2}},
         {{"js/x.js", 1}, {"js/y.js", 2}},
         {"ID_0_identical Js/x.js js/x.js", "ID_0_identical js/y.js js/y.js", "folder Js/ local -",
          "folder js/ local remote"}},
        {"twins among other names",
         {{"a.txt", 1}, {"B.txt", 2}, {"b.txt", 3}, {"c.txt", 4}},
         {{"c.txt", 4}, {"b.txt", 3}, {"a.txt", 1}},
         {"ID_0_identical a.txt a.txt", "ID_1_right_only_new B.txt -", "ID_0_identical b.txt b.txt",
          "ID_0_identical c.txt c.txt"}},
    };
    for (const Case& c : cases) {
        // Clears the previous case, whose names would otherwise mix with this one's twins.
        state.ClearTreesAndRows();
        for (const File& file : c.local)
            Local(file.path, file.size, kBase);
        for (const File& file : c.remote)
            Remote(file.path, file.size, kBase);
        Merge();
        EXPECT_EQ(PathRows(), c.rows) << c.name;
    }
}

// A server file whose local twin may lie in a folder the scan could not read is not server-only.
TEST_F(MergeTest, ServerFilesWhereTheLocalScanCouldNotReadAreNotServerOnly) {
    // The first problem is a folder, with its trailing slash, and the second a single file without
    // one.
    state.ScanProblems = {{"/home/u/site/private/", "Permission denied"},
                          {"/home/u/site/pub/data.bin", "Input/output error"}};
    Local("pub/kept.txt", 1, kBase);
    Local("pub/lost.txt", 1, kBase);
    // The paths probe the limits of the match. Case is ignored, so Private/sub/ is covered by
    // private/, but privateer/ only begins with the same letters. Anything at or below
    // pub/data.bin is covered, while its neighbour pub/other.txt and the data.bin in the root are
    // not.
    for (const char* path : {"private/a.txt", "Private/sub/b.txt", "privateer/c.txt", "pub/data.bin",
                             "pub/data.bin/inner.txt", "pub/kept.txt", "pub/other.txt", "data.bin"})
        Remote(path, 1, kBase);
    Merge();
    // The status changes for rows that would be server-only. The pair in pub/ stays a pair and
    // lost.txt stays local-only. Among the folder rows those with a local side come first, so pub/
    // stands ahead of private/, and the server-only folders follow.
    EXPECT_EQ(PathRows(), (std::vector<std::string>{
                              "ID_2_left_only_deleted - data.bin",
                              "ID_12_local_unreadable - private/a.txt",
                              "ID_12_local_unreadable - Private/sub/b.txt",
                              "ID_2_left_only_deleted - privateer/c.txt",
                              "ID_12_local_unreadable - pub/data.bin",
                              "ID_0_identical pub/kept.txt pub/kept.txt",
                              "ID_1_right_only_new pub/lost.txt -",
                              "ID_2_left_only_deleted - pub/other.txt",
                              "ID_12_local_unreadable - pub/data.bin/inner.txt",
                              "folder pub/ local remote",
                              "folder private/ - remote",
                              "folder Private/sub/ - remote",
                              "folder privateer/ - remote",
                              "folder pub/data.bin/ - remote",
                          }));
}

// A local file whose server twin may lie in a folder the agent could not read is not local-only.
TEST_F(MergeTest, LocalFilesWhereTheServerCouldNotReadAreNotLocalOnly) {
    // The second folder lies outside the remote root. It must not be matched by its last part, so
    // other/d.txt stays local-only.
    state.ServerUnreadFolders = {"/var/www/site/private/", "/elsewhere/other/"};
    Remote("pub/kept.txt", 1, kBase);
    for (const char* path : {"private/a.txt", "Private/sub/b.txt", "privateer/c.txt", "pub/kept.txt",
                             "pub/new.txt", "other/d.txt"})
        Local(path, 1, kBase);
    Merge();
    // The mirror image of the local case: private/ covers Private/sub/ in spite of the case, and
    // does not cover privateer/.
    EXPECT_EQ(PathRows(), (std::vector<std::string>{
                              "ID_1_right_only_new other/d.txt -",
                              "ID_13_server_unreadable private/a.txt -",
                              "ID_13_server_unreadable Private/sub/b.txt -",
                              "ID_1_right_only_new privateer/c.txt -",
                              "ID_0_identical pub/kept.txt pub/kept.txt",
                              "ID_1_right_only_new pub/new.txt -",
                              "folder other/ local -",
                              "folder private/ local -",
                              "folder Private/sub/ local -",
                              "folder privateer/ local -",
                              "folder pub/ local remote",
                          }));
}

TEST_F(MergeTest, UploadRecordsSettleAPairOneAndAHalfSecondsApart) {
    const DateTime localTime = kBase;
    // One and a half seconds is beyond the tolerance for equal times, so without the records this
    // pair would be updated, as in PairTimeRules.
    const DateTime serverTime = kBase + 1.5 * kSecond;
    Local("sub/page.php", 50, localTime);
    Remote("sub/page.php", 50, serverTime);
    // The local path is spelled with a capital P, so the record is found only if the lookup
    // ignores case.
    uploads.SetLocalFileDtDuringUpload("/home/u/site/sub/Page.php", localTime);  // stored + 0.2 s
    uploads.SetActualUploadedDt("/home/u/site/sub/page.php", kBase - 10 * kSecond);
    // The server reports its own clock, two hours ahead.
    state.ServerTimeOffsetHours = 2;
    // Two hours are 2.0 / 24 of a day. Taking the offset off the recorded time gives serverTime
    // again, so the record matches the file as it now is. Without the offset the server file would
    // look changed and the record would not count.
    remotes.SetRemoteFileStat("/var/www/site/sub/page.php", serverTime + 2.0 / 24, 50);
    Merge();
    // Two rows: the pair, and the folder row of sub/ after it.
    ASSERT_EQ(state.MergedRows.size(), 2u);
    const TMergedFileRecord& row = state.MergedRows[0];
    EXPECT_EQ(row.Status, TCompareStatus::ID_0_identical);
    EXPECT_NEAR(row.ActualUploadedDt(), kBase - 10 * kSecond, 1e-9);
    // The tolerance of 1e-9 days is under a tenth of a millisecond, fine enough to see the 0.2
    // seconds that were added on storing.
    EXPECT_NEAR(row.LocalFileDtDuringUpload(), localTime + 0.2 * kSecond, 1e-9);
    EXPECT_NEAR(row.RemoteDtLocalTimezone(), serverTime, 1e-9);
    // A pair settled by the records has to leave the count of same-size updates too, or the count
    // and the rows would disagree.
    EXPECT_EQ(state.SameSizeUpdatedCount, 0);
}

TEST_F(MergeTest, RecordsRules) {
    struct Case {
        const char* name;
        std::int64_t remoteSize;
        double localChangedBy;  // seconds the local file moved since the records were made
        double serverChangedBy;
        DateTime identicalMark;  // relative to the local time, or 0
        DateTime differentMark;
        DateTime duringUpload;
        TCompareStatus expected;
    };
    // The marks hold the full local time they were made for, not a difference. They count as long
    // as the local file still has that time.
    const DateTime at = kBase;
    // The first four cases leave both files as recorded, so a mark or an upload record decides,
    // and the identical mark goes before the different one. Once either file has moved by 30
    // seconds, the records no longer speak for it and the plain comparison stands. Unequal sizes
    // also keep their result, whatever is recorded.
    const Case cases[] = {
        {"wizard identical", 10, 0, 0, at, 0, 0, TCompareStatus::ID_10_identical_wizard},
        {"wizard different", 10, 0, 0, 0, at, 0, TCompareStatus::ID_11_different_wizard},
        {"identical mark wins over different mark", 10, 0, 0, at, at, 0,
         TCompareStatus::ID_10_identical_wizard},
        {"upload third rule", 10, 0, 0, 0, 0, at, TCompareStatus::ID_0_identical},
        {"local changed since", 10, 30, 0, at, at, at, TCompareStatus::ID_4_updated},
        {"server changed since", 10, 0, 30, at, at, at, TCompareStatus::ID_4_updated},
        {"different sizes are never changed", 11, 0, 0, at, 0, at, TCompareStatus::ID_4_updated},
    };
    for (const Case& c : cases) {
        state.ClearTreesAndRows();
        // The trees and the records are cleared separately. Each case uses the same path, so a
        // mark left behind would decide the next case.
        uploads.Clear();
        remotes.Clear();
        // Five seconds apart, so the times alone make every case updated, and any other status
        // must come from the records.
        const DateTime recordedServer = kBase + 5 * kSecond;
        Local("f.txt", 10, kBase + c.localChangedBy * kSecond);
        // The record below keeps the unmoved time and the size 10, so a shift or another size here
        // makes the server file differ from its record.
        Remote("f.txt", c.remoteSize, recordedServer + c.serverChangedBy * kSecond);
        remotes.SetRemoteFileStat("/var/www/site/f.txt", recordedServer, 10);
        // The lookup takes the path below the root, while the stat above was stored under the full
        // path.
        int index = remotes.FindRemoteFile("f.txt");
        ASSERT_GE(index, 0) << c.name;
        remotes.At(index).IdenticalWithLocalDt = c.identicalMark;
        remotes.At(index).DifferentThanLocalDt = c.differentMark;
        // Zero means that the case has no upload, and then no record is made, rather than one with
        // the time 0.
        if (c.duringUpload != 0)
            uploads.SetLocalFileDtDuringUpload("/home/u/site/f.txt", c.duringUpload);
        Merge();
        ASSERT_EQ(state.MergedRows.size(), 1u) << c.name;
        EXPECT_EQ(state.MergedRows[0].Status, c.expected) << c.name;
        // With unequal sizes the mark is not carried into the row either, so nothing shown from
        // the row can call the pair identical.
        if (c.remoteSize != 10) {
            EXPECT_EQ(state.MergedRows[0].IdenticalWithLocalDt(), 0) << c.name;
        }
    }
}

TEST_F(MergeTest, CountsSameSizePairsThatDifferOnlyInTime) {
    Local("a.txt", 1, kBase);
    Local("b.txt", 1, kBase);
    Local("c.txt", 1, kBase);
    Remote("a.txt", 1, kBase + 10 * kSecond);  // same size, other time: counted
    Remote("b.txt", 2, kBase + 10 * kSecond);  // other size: not counted
    Remote("c.txt", 1, kBase);                 // identical: not counted
    Merge();
    // The merge keeps its own count, and the function counts again from the rows. Both have to
    // come to the same number.
    EXPECT_EQ(state.SameSizeUpdatedCount, 1);
    EXPECT_EQ(CountSameSizeUpdated(state.MergedRows), 1);
}

TEST(SortFileRecordsTest, SortsByFolderThenNameIgnoringCaseThenExactly) {
    FileTree tree;
    // The numbers passed to AddFile below are the indexes of these records: 0 is the root and 1 is
    // s/.
    tree.AddDirectory("/r/", 0);
    tree.AddDirectory("/r/s/", 1);
    tree.AddFile("b.txt", 1, 0, 0);
    tree.AddFile("Zeta", 0, 0, 0);
    tree.AddFile("alpha", 0, 0, 0);
    tree.AddFile("A.txt", 1, 0, 0);
    tree.AddFile("beta", 0, 0, 0);
    tree.AddFile("Beta", 0, 0, 0);
    SortFileRecords(tree.Files, OrderFolders(tree, "/r/"));
    std::vector<std::string> names;
    for (const TFileRecord& file : tree.Files)
        names.emplace_back(file.FileName());
    // The folder goes first, so "Zeta" in the root precedes "A.txt" in s/. Within a folder case is
    // ignored, which puts "alpha" before "Zeta"; by plain bytes the capital Z would lead. "Beta"
    // and "beta" tie without case, and the exact bytes put the capital first.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "beta", "Zeta", "A.txt", "b.txt"}));
}

// The folders' own order in the tree does not matter: their paths in name collation do.
TEST(SortFileRecordsTest, FoldersListedOutOfCollationOrderAreSortedByTheirPaths) {
    FileTree tree;
    tree.AddDirectory("/r/", 0);
    // The records stand in byte order, a-b/ before a_b/, while the collation wants a_b/ first.
    // Sorting by the owner index alone would therefore give the wrong sequence.
    tree.AddDirectory("/r/a-b/", 1);
    tree.AddDirectory("/r/a_b/", 1);
    tree.AddDirectory("/r/a_b/Js/", 2);
    tree.AddDirectory("/r/a_b/js/", 2);
    tree.AddFile("1.txt", 1, 0, 0);
    tree.AddFile("2.txt", 2, 0, 0);
    // Owner 3 is Js/ and owner 4 is js/. The names are chosen so that the file of js/ belongs
    // ahead of both files of Js/.
    tree.AddFile("y.js", 3, 0, 0);
    tree.AddFile("b.js", 4, 0, 0);
    tree.AddFile("x.js", 3, 0, 0);
    tree.AddFile("top", 0, 0, 0);
    SortFileRecords(tree.Files, OrderFolders(tree, "/r/"));
    std::vector<std::string> paths;
    for (const TFileRecord& file : tree.Files)
        paths.push_back(tree.DirectoryOf(file).substr(3) + std::string(file.FileName()));
    // Folders that differ only in case are one folder to the order, their files by name, then exactly.
    EXPECT_EQ(paths, (std::vector<std::string>{"top", "a_b/2.txt", "a_b/js/b.js", "a_b/Js/x.js",
                                               "a_b/Js/y.js", "a-b/1.txt"}));
}

}  // namespace
}  // namespace pellwick
