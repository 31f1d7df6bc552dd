// Folder listing: name filters (the wildcard patterns without letter case), hidden names, links and
// unreadable folders.
#include "platform/directory_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

#include "common/wildcard.h"
#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

// The pattern is moved into the filter, which then owns it and can be used after the argument here
// is gone.
NameFilter Matching(std::string pattern) {
    return [pattern = std::move(pattern)](const char* name) { return MatchesWildcard(name, pattern); };
}

// Lets the tests compare names without relying on the order in which a folder is read. The order
// is by character code: the dot of .htaccess comes first, and capitals come before small letters.
std::vector<std::string> SortedNames(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const auto& e : entries)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The pointer leads into the given vector, so it must not be used once that vector is changed or
// destroyed. Null means that the name is not listed, and callers check for that before they read a
// field.
const DirectoryEntry* Find(const std::vector<DirectoryEntry>& entries, const std::string& name) {
    for (const auto& e : entries) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

class ListDirectoryTest : public ::testing::Test {
  protected:
    // Runs before each test on a new fixture object, so links or files that one test adds do not
    // reach another. The top folder gets five entries: three files and the folders sub and
    // Images.Php, which come into being through the files written below them. The five bytes in
    // Index.PHP are the size that later tests expect.
    void SetUp() override {
        folder_.WriteFile("Index.PHP", "12345");
        folder_.WriteFile("style.css", "abc");
        folder_.WriteFile(".htaccess", "deny");
        folder_.WriteFile("sub/inner.php", "x");
        folder_.WriteFile("Images.Php/logo.png", "png");
    }
    // The tests append names directly to Path(), which relies on it ending in a separator.
    testing::TempFolder folder_;
};

TEST_F(ListDirectoryTest, PatternIgnoresLetterCaseAndMatchesFolderNamesToo) {
    // Starts as the opposite of what is expected, so the check shows that the call really set it.
    bool readable = false;
    auto entries = ListDirectory(folder_.Path(), Matching("*.php"), &readable);
    EXPECT_TRUE(readable);
    // sub/inner.php would match the pattern as well; its absence shows that the listing stays in
    // the one folder and does not go down into sub.
    EXPECT_EQ(SortedNames(entries), (std::vector<std::string>{"Images.Php", "Index.PHP"}));
}

TEST_F(ListDirectoryTest, EverythingIncludingHiddenNamesButNotDotAndDotDot) {
    auto entries = ListDirectory(folder_.Path(), Matching("*.*"));
    // "*.*" has to match sub too, although that name has no dot.
    EXPECT_EQ(SortedNames(entries),
              (std::vector<std::string>{".htaccess", "Images.Php", "Index.PHP", "style.css", "sub"}));
}

TEST_F(ListDirectoryTest, FullDetailsOfFilesAndFolders) {
    // An empty filter stands for no filtering: files and folders both come back.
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
    // The targets are relative, and the system resolves them from the folder that holds the link,
    // not from the test's working directory. symlink() does not look at its target, so the link to
    // nowhere can be created as well.
    ASSERT_EQ(symlink("Index.PHP", (folder_.Path() + "link-to-file").c_str()), 0);
    ASSERT_EQ(symlink("sub", (folder_.Path() + "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder_.Path() + "broken-link").c_str()), 0);
    // Kinds must come out the same at both levels of detail: even the shorter listing has to
    // follow a link to know that it leads to a folder.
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
            // 5 is the size of Index.PHP. The link's own size would be 9, the length of the path
            // stored in it, so this shows that the target was looked at.
            EXPECT_EQ(toFile->size, 5);
            // With no target to measure, the size is 0, not the 7 characters of "nowhere".
            EXPECT_EQ(broken->size, 0);
        }
    }
}

TEST_F(ListDirectoryTest, NamesAndKindsAgreeWithFullListing) {
    auto full = ListDirectory(folder_.Path(), {});
    auto kinds = ListDirectory(folder_.Path(), {}, nullptr, ListDetail::NamesAndKinds);
    // Stops the test if the names differ. The loop below depends on that, as it uses the result of
    // Find without a null check.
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
    // The empty name means the folder itself, not one of its entries; the text is the system's own
    // for ENOENT.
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

// The system's calls, except that the folders and entries named fail with the error given, as the system
// fails them for a folder without read permission (its opening) or without search permission (each
// entry's stat), whoever runs the test.
class FailingFolderCalls final : public FolderCalls {
  public:
    // The key must equal, character for character, the path that is later passed to OpenFolder; a
    // slash more or less and the real call is made.
    void FailOpening(const std::string& folder, int error) { openings_[folder] = error; }
    // The key is the bare entry name, so the failure applies to that name in whichever folder it
    // is looked at.
    void FailStats(const std::string& name, int error) { stats_[name] = error; }
    int OpenFolder(const std::string& path) const override {
        // Behaves like the system call it replaces: -1 for a failure, with the reason in errno.
        return Failed(openings_, path) ? -1 : SystemFolderCalls().OpenFolder(path);
    }
    int StatAt(int folderFd, const char* name, struct stat* info, int flags) const override {
        return Failed(stats_, name) ? -1 : SystemFolderCalls().StatAt(folderFd, name, info, flags);
    }

  private:
    static bool Failed(const std::map<std::string, int>& failing, const std::string& key) {
        const auto found = failing.find(key);
        if (found == failing.end()) {
            return false;
        }
        // Set just before returning, and only when a failure was registered, so that the reason is
        // still in errno when the caller sees the -1. The entry stays in the map, and asking again
        // fails in the same way.
        errno = found->second;
        return true;
    }
    std::map<std::string, int> openings_;
    std::map<std::string, int> stats_;
};

TEST_F(ListDirectoryTest, WhatCannotBeReadIsReportedWithTheSystemsReason) {
    struct Case {
        const char* name;
        // Registers this case's failures on the calls object before anything is listed.
        std::function<void(FailingFolderCalls&)> fail;
        std::vector<std::string> listed;
        std::vector<ListingProblem> problems;
        // Stays true when a single entry fails: it speaks of the folder as a whole, while problems
        // can also name entries.
        bool readable;
    };
    // Written without a slash at the end, and used both as the key for FailOpening and as the
    // folder to list, so the two match.
    const std::string sub = folder_.Path() + "sub";
    const std::vector<Case> cases = {
        {"no read permission: the folder cannot be opened",
         [&](FailingFolderCalls& calls) { calls.FailOpening(sub, EACCES); },
         {},
         {{"", "Permission denied"}},
         false},
        {"read but no search permission: no entry can be looked at, so the folder counts as unreadable",
         [](FailingFolderCalls& calls) {
             // Both files in sub must fail here. The expected result is then one problem for the
             // folder instead of one for each entry; with inner.php alone failing, as in the next
             // case, the folder still counts as readable.
             calls.FailStats("inner.php", EACCES);
             calls.FailStats("other.txt", EACCES);
         },
         {},
         {{"", "Permission denied"}},
         false},
        {"one entry that cannot be looked at is reported, the rest listed",
         [](FailingFolderCalls& calls) { calls.FailStats("inner.php", EIO); },
         {"other.txt"},
         {{"inner.php", "Input/output error"}},
         true},
        {"an entry that vanished while the folder was read is skipped",
         [](FailingFolderCalls& calls) { calls.FailStats("inner.php", ENOENT); },
         {"other.txt"},
         {},
         true},
    };
    // The second file gives the cases something to list while inner.php fails; without it, one
    // failing entry would be the same as all entries failing. It has to be there before the loop
    // starts.
    folder_.WriteFile("sub/other.txt", "y");
    for (const Case& c : cases) {
        // New for each case, so failures registered by one do not carry over into the next.
        FailingFolderCalls calls;
        c.fail(calls);
        const FolderListing listing = ListFolder(sub, calls);
        EXPECT_EQ(SortedNames(listing.entries), c.listed) << c.name;
        EXPECT_EQ(listing.problems, c.problems) << c.name;
        bool readable = false;
        // The same calls object serves both functions, and its failures are still in place. Both
        // must list the same names; ListFolder gives the reasons, ListDirectory only whether the
        // folder was readable.
        const std::vector<DirectoryEntry> entries =
            ListDirectory(sub, {}, &readable, ListDetail::Full, calls);
        EXPECT_EQ(SortedNames(entries), c.listed) << c.name;
        EXPECT_EQ(readable, c.readable) << c.name;
    }
}

}  // namespace
}  // namespace pellwick::platform
