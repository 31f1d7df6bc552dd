// Folder listing: name filters (the wildcard patterns without letter case), hidden names, links and
// unreadable folders.
#include "platform/directory_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "common/wildcard.h"
#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

NameFilter Matching(std::string pattern) {
    return [pattern = std::move(pattern)](const char* name) { return MatchesWildcard(name, pattern); };
}

std::vector<std::string> SortedNames(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

const DirectoryEntry* Find(const std::vector<DirectoryEntry>& entries, const std::string& name) {
    for (const auto& e : entries) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

class ListDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.WriteFile("Index.PHP", "12345");
        folder_.WriteFile("style.css", "abc");
        folder_.WriteFile(".htaccess", "deny");
        folder_.WriteFile("sub/inner.php", "x");
        folder_.WriteFile("Images.Php/logo.png", "png");
    }
    testing::TempFolder folder_;
};

TEST_F(ListDirectoryTest, PatternIgnoresLetterCaseAndMatchesFolderNamesToo) {
    bool readable = false;
    auto entries = ListDirectory(folder_.Path(), Matching("*.php"), &readable);
    EXPECT_TRUE(readable);
    EXPECT_EQ(SortedNames(entries), (std::vector<std::string>{"Images.Php", "Index.PHP"}));
}

TEST_F(ListDirectoryTest, EverythingIncludingHiddenNamesButNotDotAndDotDot) {
    auto entries = ListDirectory(folder_.Path(), Matching("*.*"));
    EXPECT_EQ(SortedNames(entries),
              (std::vector<std::string>{".htaccess", "Images.Php", "Index.PHP", "style.css", "sub"}));
}

TEST_F(ListDirectoryTest, FullDetailsOfFilesAndFolders) {
    auto entries = ListDirectory(folder_.Path(), {});
    const DirectoryEntry* file = Find(entries, "Index.PHP");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->isDirectory);
    EXPECT_FALSE(file->isSymlink);
    EXPECT_EQ(file->size, 5);
    EXPECT_GT(file->modifiedLocalDays, 40000);  // after 2009
    EXPECT_NE(file->inode, 0u);
    const DirectoryEntry* sub = Find(entries, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isDirectory);
}

TEST_F(ListDirectoryTest, SymbolicLinksReportTheirTargetAndBrokenOnesStayListed) {
    ASSERT_EQ(symlink("Index.PHP", (folder_.Path() + "link-to-file").c_str()), 0);
    ASSERT_EQ(symlink("sub", (folder_.Path() + "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder_.Path() + "broken-link").c_str()), 0);
    for (ListDetail detail : {ListDetail::Full, ListDetail::NamesAndKinds}) {
        auto entries = ListDirectory(folder_.Path(), Matching("*link*"), nullptr, detail);
        const DirectoryEntry* toFile = Find(entries, "link-to-file");
        const DirectoryEntry* toFolder = Find(entries, "link-to-folder");
        const DirectoryEntry* broken = Find(entries, "broken-link");
        ASSERT_TRUE(toFile && toFolder && broken);
        EXPECT_TRUE(toFile->isSymlink && toFolder->isSymlink && broken->isSymlink);
        EXPECT_FALSE(toFile->isDirectory);
        EXPECT_TRUE(toFolder->isDirectory);
        EXPECT_FALSE(broken->isDirectory);
        if (detail == ListDetail::Full) {
            EXPECT_EQ(toFile->size, 5);
            EXPECT_EQ(broken->size, 0);
        }
    }
}

TEST_F(ListDirectoryTest, NamesAndKindsAgreeWithFullListing) {
    auto full = ListDirectory(folder_.Path(), {});
    auto kinds = ListDirectory(folder_.Path(), {}, nullptr, ListDetail::NamesAndKinds);
    ASSERT_EQ(SortedNames(full), SortedNames(kinds));
    for (const auto& e : full) {
        EXPECT_EQ(Find(kinds, e.name)->isDirectory, e.isDirectory) << e.name;
    }
}

TEST_F(ListDirectoryTest, MissingFolderIsReportedUnreadable) {
    bool readable = true;
    EXPECT_TRUE(ListDirectory(folder_.Path() + "missing", {}, &readable).empty());
    EXPECT_FALSE(readable);
    FolderListing listing = ListFolder(folder_.Path() + "missing");
    EXPECT_TRUE(listing.entries.empty());
    EXPECT_EQ(listing.problems, (std::vector<ListingProblem>{{"", "No such file or directory"}}));
}

TEST_F(ListDirectoryTest, ListFolderGivesEveryEntryWithFullDetailsAndNoProblems) {
    FolderListing listing = ListFolder(folder_.Path());
    EXPECT_TRUE(listing.problems.empty());
    EXPECT_EQ(SortedNames(listing.entries),
              (std::vector<std::string>{".htaccess", "Images.Php", "Index.PHP", "style.css", "sub"}));
    const DirectoryEntry* file = Find(listing.entries, "Index.PHP");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, 5);
}

// Root reads every folder whatever its mode, so as root the listing runs in a child process that has
// dropped to the unprivileged user "nobody" first; otherwise it runs here. A folder that may be read but
// not searched (r--) gives its names but no details: it counts as unreadable too.
TEST_F(ListDirectoryTest, FolderWithoutReadPermissionIsReportedUnreadable) {
    std::string locked = folder_.Path() + "locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    folder_.WriteFile("locked/secret.txt", "x");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    std::string namesOnly = folder_.Path() + "names-only";
    ASSERT_EQ(mkdir(namesOnly.c_str(), 0700), 0);
    folder_.WriteFile("names-only/secret.txt", "x");
    ASSERT_EQ(chmod(namesOnly.c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder_.Path().c_str(), 0755), 0);
    auto check = [&] {
        bool readable = true;
        auto entries = ListDirectory(locked, {}, &readable);
        const std::vector<ListingProblem> denied{{"", "Permission denied"}};
        FolderListing lockedListing = ListFolder(locked);
        FolderListing namesOnlyListing = ListFolder(namesOnly);
        return !readable && entries.empty() && lockedListing.entries.empty() &&
               lockedListing.problems == denied && namesOnlyListing.entries.empty() &&
               namesOnlyListing.problems == denied;
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the folder was listed, 2: could not drop privileges";
}

}  // namespace
}  // namespace pellwick::platform
