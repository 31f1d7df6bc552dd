// The merge: pairs and their time rules, one-sided rows, directory rows, and the records' corrections.
#include "core/merge_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/date_time.h"
#include "core/snapshot_reader.h"

namespace pellwick {
namespace {

constexpr DateTime kSecond = 1.0 / 86400.0;
const DateTime kBase = EncodeDateTime(2024, 3, 1, 12, 0, 0);

class MergeTest : public ::testing::Test {
  protected:
    MergeTest() {
        state.LocalRootDir = "/home/u/site/";
        state.RemoteRootDir = "/var/www/site/";
        remotes.SetProjectValues(state.LocalRootDir, state.RemoteRootDir, 0);
    }

    // Adds a file under a path relative to the root, creating its folder record when it is new.
    static void Add(FileTree& tree, const std::string& root, const std::string& relative, std::int64_t size,
                    DateTime date) {
        std::size_t slash = relative.rfind('/');
        std::string folder = root + (slash == std::string::npos ? "" : relative.substr(0, slash + 1));
        std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
        std::int32_t owner = -1;
        for (std::size_t d = 0; d < tree.Dirs.size(); ++d) {
            if (tree.Dirs[d].Path == folder)
                owner = static_cast<std::int32_t>(d);
        }
        if (owner < 0) {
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

    void Merge() {
        SortFileRecords(state.Remote.Files);
        SortFileRecords(state.Local.Files);
        MergeTrees(state, uploads, remotes);
    }

    // "status name local remote" per row, for readable expectations.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const TMergedFileRecord& row : state.MergedRows) {
            rows.push_back(std::string(CompareStatusName(row.Status)) + " " + std::string(row.FileName) +
                           " " + std::to_string(row.FileLocal) + " " + std::to_string(row.FileRemote));
        }
        return rows;
    }

    ComparisonState state;
    UploadRecords uploads;
    RemoteFileRecords remotes;
};

TEST_F(MergeTest, PairTimeRules) {
    struct Case {
        const char* name;
        std::int64_t remoteSize;
        double secondsApart;
        TCompareStatus expected;
    };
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
        state.ClearTreesAndRows();
        Local("f.txt", 10, kBase);
        Remote("f.txt", c.remoteSize, kBase + c.secondsApart * kSecond);
        Merge();
        ASSERT_EQ(state.MergedRows.size(), 1u) << c.name;
        EXPECT_EQ(state.MergedRows[0].Status, c.expected) << c.name;
        EXPECT_EQ(state.MergedRows[0].sizeRemote, c.remoteSize) << c.name;
    }
}

TEST_F(MergeTest, PairsOneSidedRowsAndDirectoryRowsInOrder) {
    Local("a.txt", 1, kBase);
    Local("img/x.png", 2, kBase);
    Local("new/z.txt", 3, kBase);
    Local("B.txt", 4, kBase);
    Remote("a.txt", 1, kBase);
    Remote("b.txt", 4, kBase);
    Remote("IMG/x.png", 2, kBase);  // differs only in case: still a pair
    Remote("old/y.txt", 5, kBase);
    Merge();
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
    const TMergedFileRecord& localOnly = state.MergedRows[3];
    EXPECT_EQ(localOnly.sizeLocal, 3);
    EXPECT_EQ(localOnly.sizeRemote, 0);
    EXPECT_EQ(localOnly.DateModifiedRemote, 0);
    const TMergedFileRecord& serverOnly = state.MergedRows[4];
    EXPECT_EQ(serverOnly.sizeRemote, 5);
    EXPECT_EQ(serverOnly.DateModifiedLocal, 0);
}

TEST_F(MergeTest, AFolderSortsBeforeEverythingInsideIt) {
    Local("a/file.txt", 1, kBase);
    Local("a/b/deep.txt", 1, kBase);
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
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "ID_1_right_only_new one.txt 0 -1",
                          "ID_2_left_only_deleted three.txt -1 0",
                          "ID_0_identical two.txt 1 1",
                      }));
}

TEST_F(MergeTest, EmptyRemoteTreeMakesEveryFileLocalOnly) {
    Local("one.txt", 1, kBase);
    Local("sub/two.txt", 1, kBase);
    Merge();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "ID_1_right_only_new one.txt 0 -1",
                          "ID_1_right_only_new two.txt 1 -1",
                          "ID_0_identical sub/ -2 -1",
                      }));
}

// The server lists sibling folders by their lower-case bytes ("-" before "_"); the collation puts "_"
// first, so the files of the later folder no longer pair up.
TEST_F(MergeTest, ServerSiblingOrderThatDiffersFromTheCollationSplitsPairs) {
    Local("a_b/f.txt", 1, kBase);
    Local("a-b/g.txt", 1, kBase);
    std::atomic<bool> cancel{false};
    ProgressText progress;
    ASSERT_FALSE(ReadSnapshotTree({"|files.v2|", "|/var/www/site/", "|/var/www/site/a-b/",
                                   "g.txt|1|2024-03-01 12:00:00|2024-03-01 12:00:00|0", "|/var/www/site/a_b/",
                                   "f.txt|1|2024-03-01 12:00:00|2024-03-01 12:00:00|0"},
                                  state.Remote, cancel, progress));
    Merge();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "ID_1_right_only_new f.txt 0 -1",
                          "ID_0_identical g.txt 1 0",
                          "ID_2_left_only_deleted f.txt -1 1",
                          "ID_0_identical a_b/ -2 -2",
                          "ID_0_identical a-b/ -2 -2",
                      }));
}

TEST_F(MergeTest, UploadRecordsSettleAPairOneAndAHalfSecondsApart) {
    const DateTime localTime = kBase;
    const DateTime serverTime = kBase + 1.5 * kSecond;
    Local("sub/page.php", 50, localTime);
    Remote("sub/page.php", 50, serverTime);
    uploads.SetLocalFileDtDuringUpload("/home/u/site/sub/Page.php", localTime);  // stored + 0.2 s
    uploads.SetActualUploadedDt("/home/u/site/sub/page.php", kBase - 10 * kSecond);
    // The server reports its own clock, two hours ahead.
    state.ServerTimeOffsetHours = 2;
    remotes.SetRemoteFileStat("/var/www/site/sub/page.php", serverTime + 2.0 / 24, 50);
    Merge();
    ASSERT_EQ(state.MergedRows.size(), 2u);
    const TMergedFileRecord& row = state.MergedRows[0];
    EXPECT_EQ(row.Status, TCompareStatus::ID_0_identical);
    EXPECT_NEAR(row.ActualUploadedDt, kBase - 10 * kSecond, 1e-9);
    EXPECT_NEAR(row.LocalFileDtDuringUpload, localTime + 0.2 * kSecond, 1e-9);
    EXPECT_NEAR(row.RemoteDtLocalTimezone, serverTime, 1e-9);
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
    const DateTime at = kBase;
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
        uploads.Clear();
        remotes.Clear();
        const DateTime recordedServer = kBase + 5 * kSecond;
        Local("f.txt", 10, kBase + c.localChangedBy * kSecond);
        Remote("f.txt", c.remoteSize, recordedServer + c.serverChangedBy * kSecond);
        remotes.SetRemoteFileStat("/var/www/site/f.txt", recordedServer, 10);
        int index = remotes.FindRemoteFile("f.txt");
        ASSERT_GE(index, 0) << c.name;
        remotes.At(index).IdenticalWithLocalDt = c.identicalMark;
        remotes.At(index).DifferentThanLocalDt = c.differentMark;
        if (c.duringUpload != 0)
            uploads.SetLocalFileDtDuringUpload("/home/u/site/f.txt", c.duringUpload);
        Merge();
        ASSERT_EQ(state.MergedRows.size(), 1u) << c.name;
        EXPECT_EQ(state.MergedRows[0].Status, c.expected) << c.name;
        if (c.remoteSize != 10) {
            EXPECT_EQ(state.MergedRows[0].IdenticalWithLocalDt, 0) << c.name;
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
    EXPECT_EQ(state.SameSizeUpdatedCount, 1);
    EXPECT_EQ(CountSameSizeUpdated(state.MergedRows), 1);
}

TEST(SortFileRecordsTest, SortsByFolderThenNameIgnoringCase) {
    FileTree tree;
    tree.AddDirectory("/r/", 0);
    tree.AddDirectory("/r/s/", 1);
    tree.AddFile("b.txt", 1, 0, 0);
    tree.AddFile("Zeta", 0, 0, 0);
    tree.AddFile("alpha", 0, 0, 0);
    tree.AddFile("A.txt", 1, 0, 0);
    tree.AddFile("Beta", 0, 0, 0);
    SortFileRecords(tree.Files);
    std::vector<std::string> names;
    for (const TFileRecord& file : tree.Files)
        names.emplace_back(file.FileName);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Zeta", "A.txt", "b.txt"}));
}

}  // namespace
}  // namespace pellwick
