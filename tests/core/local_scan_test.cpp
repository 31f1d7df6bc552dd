// The local scan: pre-order with sorted subfolders, counts and times, unreadable folders and link cycles.
#include "core/local_scan.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/date_time.h"
#include "platform/file_times.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

FileTree Scan(const std::string& path) {
    FileTree tree;
    std::atomic<bool> cancel{false};
    ProgressText progress;
    ScanLocalTree(path, tree, cancel, progress);
    return tree;
}

TEST(LocalScanTest, ListsFoldersInPreOrderWithSortedSubfoldersAndCounts) {
    testing::TempFolder root;
    root.WriteFile("index.html", "12345");
    root.WriteFile("b/one.txt", "1");
    root.WriteFile("A/two.txt", "22");
    root.WriteFile("A/deep/three.txt", "333");
    std::filesystem::create_directory(root.Path() + "empty");
    const DateTime when = EncodeDateTime(2023, 7, 14, 9, 30, 5);
    ASSERT_TRUE(platform::SetFileModifiedLocalDays(root.Path() + "index.html", when));

    FileTree tree = Scan(root.Path());
    ASSERT_EQ(tree.Dirs.size(), 5u);
    EXPECT_EQ(tree.Dirs[0].Path, root.Path());
    EXPECT_EQ(tree.Dirs[1].Path, root.Path() + "A/");
    EXPECT_EQ(tree.Dirs[2].Path, root.Path() + "A/deep/");
    EXPECT_EQ(tree.Dirs[3].Path, root.Path() + "b/");
    EXPECT_EQ(tree.Dirs[4].Path, root.Path() + "empty/");
    EXPECT_EQ(tree.Dirs[2].level, 2);
    EXPECT_EQ(tree.Dirs[0].RootFiles, 1);
    EXPECT_EQ(tree.Dirs[0].RootSize, 5);
    EXPECT_EQ(tree.Dirs[0].RootDirs, 3);
    EXPECT_EQ(tree.Dirs[0].TotalDirs, 4);
    EXPECT_EQ(tree.Dirs[0].TotalFiles, 4);
    EXPECT_EQ(tree.Dirs[0].TotalSize, 11);
    EXPECT_EQ(tree.Dirs[1].TotalSize, 5);
    EXPECT_EQ(tree.Dirs[4].TotalFiles, 0);

    ASSERT_EQ(tree.Files.size(), 4u);
    EXPECT_EQ(tree.Files[0].FileName, "index.html");
    EXPECT_EQ(tree.Files[0].OwnerIdx, 0);
    EXPECT_NEAR(tree.Files[0].DateM, when, 1e-8);
    EXPECT_EQ(tree.Files[1].FileName, "two.txt");
    EXPECT_EQ(tree.Files[1].OwnerIdx, 1);
    EXPECT_EQ(tree.Files[2].OwnerIdx, 2);
}

TEST(LocalScanTest, AFolderThatCannotBeReadGetsARecordWithZeroCounts) {
    testing::TempFolder root;
    FileTree missing = Scan(root.Path() + "not-there");
    ASSERT_EQ(missing.Dirs.size(), 1u);
    EXPECT_EQ(missing.Dirs[0].Path, root.Path() + "not-there/");
    EXPECT_EQ(missing.Dirs[0].TotalFiles, 0);
    EXPECT_EQ(missing.Dirs[0].TotalDirs, 0);

    root.WriteFile("locked/secret.txt", "x");
    root.WriteFile("open/visible.txt", "y");
    for (const char* folder : {"", "open"}) {
        std::filesystem::permissions(root.Path() + folder, std::filesystem::perms::all);
    }
    std::filesystem::permissions(root.Path() + "locked", std::filesystem::perms::none);
    // Root reads every folder: scan as an ordinary user in a child process then.
    const bool asRoot = geteuid() == 0;
    const pid_t child = asRoot ? fork() : 0;
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        FileTree tree = Scan(root.Path());
        const bool expected = tree.Dirs.size() == 3 && tree.Dirs[1].Path == root.Path() + "locked/" &&
                              tree.Dirs[1].TotalFiles == 0 && tree.Dirs[2].TotalFiles == 1 &&
                              tree.Files.size() == 1 && tree.Files[0].FileName == "visible.txt";
        if (asRoot)
            _exit(expected ? 0 : 1);
        EXPECT_TRUE(expected) << "three folders, the locked one with no files, the open one with its file";
    } else {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the scan as an ordinary user did not give the expected records";
    }
    std::filesystem::permissions(root.Path() + "locked", std::filesystem::perms::owner_all);
}

TEST(LocalScanTest, FolderLinksAreEnteredUnlessTheyLeadBackToTheCurrentPath) {
    testing::TempFolder root;
    root.WriteFile("a/file.txt", "1");
    root.WriteFile("b/data.txt", "22");
    std::filesystem::create_directory_symlink(root.Path(), root.Path() + "a/up");
    std::filesystem::create_directory_symlink(".", root.Path() + "a/self");
    std::filesystem::create_directory_symlink("../b", root.Path() + "a/tob");
    FileTree tree = Scan(root.Path());
    // A link back to a folder on the current path gets a record but is not entered.
    std::vector<std::string> paths;
    for (const TDirectoryRecord& dir : tree.Dirs)
        paths.push_back(dir.Path.substr(root.Path().size()));
    EXPECT_EQ(paths, (std::vector<std::string>{"", "a/", "a/self/", "a/tob/", "a/up/", "b/"}));
    EXPECT_EQ(tree.Dirs[2].TotalFiles, 0);
    EXPECT_EQ(tree.Dirs[4].TotalFiles, 0);
    EXPECT_EQ(tree.Dirs[1].RootDirs, 3);
    // A link elsewhere is scanned like an ordinary folder.
    EXPECT_EQ(tree.Dirs[3].RootFiles, 1);
    EXPECT_EQ(tree.Dirs[3].RootSize, 2);
}

TEST(LocalScanTest, CancelStopsBeforeTheNextFolder) {
    testing::TempFolder root;
    root.WriteFile("a/1.txt", "1");
    root.WriteFile("b/2.txt", "2");
    FileTree tree;
    std::atomic<bool> cancel{false};
    ProgressText progress;
    progress.SetListener([&](const std::string& text) {
        if (text == ">" + root.Path() + "a")
            cancel = true;
    });
    ScanLocalTree(root.Path(), tree, cancel, progress);
    ASSERT_EQ(tree.Dirs.size(), 2u);
    EXPECT_EQ(tree.Dirs[1].Path, root.Path() + "a/");
}

}  // namespace
}  // namespace pellwick
