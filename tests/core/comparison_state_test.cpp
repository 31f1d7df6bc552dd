// Row lookups by path, the rows' relative folders, and how progress texts are shown.
#include "core/comparison_state.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/merge_engine.h"

namespace pellwick {
namespace {

class RowLookupTest : public ::testing::Test {
  protected:
    // Builds both trees in memory, without touching the disk. Some names differ only in case
    // between the sides, so top.txt and TOP.txt become one row.
    RowLookupTest() {
        state.LocalRootDir = "/home/u/Site/";
        state.RemoteRootDir = "/var/www/site/";
        // AddDirectory returns the index by which AddFile ties a file to its folder, so a folder
        // must be added before its files.
        std::int32_t localRoot = state.Local.AddDirectory("/home/u/Site/", 0);
        std::int32_t localSub = state.Local.AddDirectory("/home/u/Site/Sub/", 1);
        state.Local.AddFile("Local.txt", localSub, 1, 0);
        state.Local.AddFile("top.txt", localRoot, 1, 0);
        std::int32_t remoteRoot = state.Remote.AddDirectory("/var/www/site/", 0);
        std::int32_t remoteSub = state.Remote.AddDirectory("/var/www/site/sub/", 1);
        state.Remote.AddFile("server.txt", remoteSub, 1, 0);
        state.Remote.AddFile("TOP.txt", remoteRoot, 1, 0);
        // The order of these steps matters: the folder order is needed to sort the files, and the
        // merge takes both sorted lists. The two orders are moved into MergeTrees, remote first,
        // and must not be used afterwards.
        FolderOrder localFolders = OrderFolders(state.Local, state.LocalRootDir);
        SortFileRecords(state.Local.Files, localFolders);
        FolderOrder remoteFolders = OrderFolders(state.Remote, state.RemoteRootDir);
        SortFileRecords(state.Remote.Files, remoteFolders);
        MergeTrees(state, std::move(remoteFolders), std::move(localFolders), uploads, remotes);
    }

    // Compares names exactly, with case. The reference points into MergedRows and holds only while
    // the rows stay unchanged; an unknown name throws, which fails the test.
    const TMergedFileRecord& RowNamed(std::string_view name) const {
        for (const TMergedFileRecord& row : state.MergedRows) {
            if (row.FileName == name)
                return row;
        }
        throw std::runtime_error("no row " + std::string(name));
    }

    ComparisonState state;
    UploadRecords uploads;
    RemoteFileRecords remotes;
};

TEST_F(RowLookupTest, RowRelativeDirPrefersTheRemoteSide) {
    EXPECT_EQ(RowRelativeDir(state, RowNamed("TOP.txt"), state.LocalRootDir, state.RemoteRootDir), "");
    EXPECT_EQ(RowRelativeDir(state, RowNamed("server.txt"), state.LocalRootDir, state.RemoteRootDir), "sub/");
    // The given root differs in case from the stored one and is still cut off, while "Sub/" keeps
    // its own spelling.
    EXPECT_EQ(RowRelativeDir(state, RowNamed("Local.txt"), "/HOME/u/site/", state.RemoteRootDir), "Sub/");
    // A folder row has no file on either side to take a path from, so it gets this fixed text.
    EXPECT_EQ(RowRelativeDir(state, RowNamed("sub/"), state.LocalRootDir, state.RemoteRootDir),
              "undefined path");
}

TEST_F(RowLookupTest, FindRowByLocalPathIgnoresCase) {
    Result<std::size_t> found = FindRowByLocalPath(state, "sub/local.TXT");
    ASSERT_TRUE(found);
    EXPECT_EQ(state.MergedRows[*found].FileName, "Local.txt");
    // The path names the local file, but the row found carries the remote spelling.
    found = FindRowByLocalPath(state, "top.txt");
    ASSERT_TRUE(found);
    EXPECT_EQ(state.MergedRows[*found].FileName, "TOP.txt");

    const Result<std::size_t> missing = FindRowByLocalPath(state, "sub/server.txt");
    ASSERT_FALSE(missing);  // a server-only row has no local file
    // The error repeats the path as it was asked for.
    EXPECT_EQ(missing.error(), (Error{"file not found: sub/server.txt", ErrorKind::Refusal}));
}

TEST(ProgressTextTest, FoldersAreShownAsProcessingFolder) {
    // The leading ">" marks a folder: it gets a heading line above it and keeps the mark. Other
    // texts, the empty one included, are shown unchanged.
    EXPECT_EQ(ProgressDisplayText(">/home/u/site/img"), "processing folder\r\n>/home/u/site/img");
    EXPECT_EQ(ProgressDisplayText("Sorting files list local..."), "Sorting files list local...");
    EXPECT_EQ(ProgressDisplayText(""), "");
}

}  // namespace
}  // namespace pellwick
