// Paths built on the data and temporary folders, and file listing.
#include "common/folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pellwick {
namespace {

using testing::TempFolder;

TEST(Folders, PathHelpersUseTheNativeSeparator) {
    EXPECT_EQ(WithTrailingBackslash("/a/b"), "/a/b/");
    EXPECT_EQ(WithTrailingBackslash("/a/b/"), "/a/b/");
    EXPECT_EQ(WithTrailingBackslash(""), "");
    EXPECT_EQ(JoinPath("/a", "x.txt"), "/a/x.txt");
    EXPECT_EQ(JoinPath("/a/", "x.txt"), "/a/x.txt");
}

TEST(Folders, DataAndTempPathsKeepAbsoluteNames) {
    TempFolder folder;
    SetDataFolderOverride(folder.Path() + "data");
    EXPECT_EQ(DataFolder(), folder.Path() + "data/");
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder()));
    EXPECT_EQ(DataPath("LastReply.html"), folder.Path() + "data/LastReply.html");
    EXPECT_EQ(DataPath("/etc/x"), "/etc/x");
    EXPECT_EQ(TempPath("/etc/x"), "/etc/x");
    const std::string temp = pellwick::TempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    EXPECT_EQ(TempPath("download.tmp"), temp + "download.tmp");
}

TEST(ListFiles, ListsMatchingFilesButNotFoldersOrDotNames) {
    TempFolder folder;
    folder.WriteFile("b.synch", "");
    folder.WriteFile("A.SYNCH", "");
    folder.WriteFile("notes.txt", "");
    folder.WriteFile(".hidden.synch", "");
    folder.WriteFile("folder.synch/inside.txt", "");
    EXPECT_EQ(ListFiles(folder.Path(), "*.synch"), (std::vector<std::string>{"A.SYNCH", "b.synch"}));
    EXPECT_EQ(ListFiles(folder.Path(), ""), (std::vector<std::string>{"A.SYNCH", "b.synch", "notes.txt"}));
    EXPECT_TRUE(ListFiles(folder.Path() + "missing", "*").empty());
}

}  // namespace
}  // namespace pellwick
