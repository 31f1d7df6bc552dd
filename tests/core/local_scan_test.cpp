// The local scan: pre-order with sorted subfolders, counts and times, unreadable folders and link cycles.
#include "core/local_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "common/date_time.h"
#include "platform/ignore_rules.h"
#include "platform/process.h"
#include "support/fake_directory_lister.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

// One scan's whole outcome, so that a test can check the tree and the reported problems of the
// same run side by side.
struct ScanResult {
    FileTree tree;
    std::vector<ScanProblem> problems;
};

// Runs one scan to its end: the cancel flag stays false and nobody listens to the progress.
// Without a lister argument it reads the real disk. It passes no thread count, so these tests run
// with the default one of ScanLocalTree.
ScanResult Scan(const std::string& path,
                const platform::DirectoryLister& lister = platform::SystemDirectoryLister()) {
    ScanResult result;
    std::atomic<bool> cancel{false};
    ProgressText progress;
    // The tree is filled through the reference, while the problems come back as the return value.
    result.problems = ScanLocalTree(path, result.tree, cancel, progress, lister);
    return result;
}

// Cuts the root off each folder path, in the order of the records, so the root itself becomes "".
// The root must be given with its trailing slash, as the records hold it: with the root "/r/",
// "/r/a/" gives "a/", while "/r" would give "/a/".
std::vector<std::string> RelativeFolders(const FileTree& tree, const std::string& root) {
    std::vector<std::string> paths;
    for (const TDirectoryRecord& dir : tree.Dirs)
        paths.push_back(dir.Path.substr(root.size()));
    return paths;
}

// A fixed time for the files whose time is checked. A DateTime counts in days, so kWhen + 1
// further down is the same time one day later.
const DateTime kWhen = EncodeDateTime(2023, 7, 14, 9, 30, 5);

TEST(LocalScanTest, ListsFoldersInPreOrderWithSortedSubfoldersAndCounts) {
    testing::TempFolder root;
    // A path that ends in a slash makes a folder without files. The contents have 5, 1, 2 and 3
    // bytes, which lets the size checks below tell which files went into a sum.
    root.WriteTree({{"index.html", "12345", kWhen},
                    {"b/one.txt", "1"},
                    {"A/two.txt", "22"},
                    {"A/deep/three.txt", "333"},
                    {"empty/"}});

    ScanResult scan = Scan(root.Path());
    const FileTree& tree = scan.tree;
    EXPECT_TRUE(scan.problems.empty());
    // An ASSERT, as the lines below index the records up to 4. Pre-order puts A/deep/ straight
    // after A/ and ahead of its parent's sibling b/.
    ASSERT_EQ(tree.Dirs.size(), 5u);
    EXPECT_EQ(tree.Dirs[0].Path, root.Path());
    EXPECT_EQ(tree.Dirs[1].Path, root.Path() + "A/");
    EXPECT_EQ(tree.Dirs[2].Path, root.Path() + "A/deep/");
    EXPECT_EQ(tree.Dirs[3].Path, root.Path() + "b/");
    EXPECT_EQ(tree.Dirs[4].Path, root.Path() + "empty/");
    // The level counts the folders below the root: A/ is 1 and A/deep/ is 2.
    EXPECT_EQ(tree.Dirs[2].level, 2);
    // The Root counters take in what lies directly in the folder, the Total counters its whole
    // subtree. For the root that is one file of 5 bytes and the three folders A/, b/ and empty/
    // directly, against four folders with A/deep/, four files and 5 + 1 + 2 + 3 = 11 bytes in all.
    EXPECT_EQ(tree.Dirs[0].RootFiles, 1);
    EXPECT_EQ(tree.Dirs[0].RootSize, 5);
    EXPECT_EQ(tree.Dirs[0].RootDirs, 3);
    EXPECT_EQ(tree.Dirs[0].TotalDirs, 4);
    EXPECT_EQ(tree.Dirs[0].TotalFiles, 4);
    EXPECT_EQ(tree.Dirs[0].TotalSize, 11);
    // A/ sums its own two.txt and deep/three.txt below it: 2 + 3 = 5 bytes.
    EXPECT_EQ(tree.Dirs[1].TotalSize, 5);
    EXPECT_EQ(tree.Dirs[4].TotalFiles, 0);

    ASSERT_EQ(tree.Files.size(), 4u);
    // The files follow the order of their folders, and OwnerIdx is the index of the owning record
    // in Dirs: 0 for the root, 1 for A/, 2 for A/deep/.
    EXPECT_EQ(tree.Files[0].FileName(), "index.html");
    EXPECT_EQ(tree.Files[0].OwnerIdx, 0);
    // The time has been written to the disk and read back, so it is compared with a tolerance.
    // 1e-8 of a day is a little under a millisecond.
    EXPECT_NEAR(tree.Files[0].DateM, kWhen, 1e-8);
    EXPECT_EQ(tree.Files[1].FileName(), "two.txt");
    EXPECT_EQ(tree.Files[1].OwnerIdx, 1);
    EXPECT_EQ(tree.Files[2].OwnerIdx, 2);
}

// The fake stands in for the disk in other tests, so it must give the very tree the disk gives.
TEST(LocalScanTest, TheFakeListerGivesTheTreeTheDiskGives) {
    // Sizes and times differ from file to file, so a record that got the values of another file
    // would show. The times lie whole days apart.
    const std::vector<testing::TreeFile> files{{"site/index.php", "12345", kWhen},
                                               {"site/img/logo.png", "1", kWhen + 1},
                                               {"site/img/icons/a.svg", "12", kWhen + 2},
                                               {"site/Css/main.css", "123", kWhen + 3},
                                               {"site/empty/"}};
    testing::TempFolder disk;
    disk.WriteTree(files);
    // The scan starts at site/ and not at the temporary folder, so both listers answer for the
    // very same root path.
    const std::string root = disk.Path() + "site/";
    std::vector<testing::TreeFile> belowRoot;
    belowRoot.reserve(files.size());
    // The fake takes its paths relative to its root, so the five characters of "site/" are cut
    // off: "site/img/logo.png" becomes "img/logo.png".
    for (const testing::TreeFile& file : files)
        belowRoot.push_back({file.path.substr(5), file.bytes, file.modified});
    testing::FakeDirectoryLister fake(root, belowRoot);

    ScanResult fromDisk = Scan(root);
    ScanResult fromFake = Scan(root, fake);
    EXPECT_EQ(RelativeFolders(fromFake.tree, root), RelativeFolders(fromDisk.tree, root));
    // An ASSERT, as the loop below reads both file lists with the same index.
    ASSERT_EQ(fromFake.tree.Files.size(), fromDisk.tree.Files.size());
    for (std::size_t k = 0; k < fromDisk.tree.Files.size(); ++k) {
        const TFileRecord& expected = fromDisk.tree.Files[k];
        const TFileRecord& actual = fromFake.tree.Files[k];
        EXPECT_EQ(actual.FileName(), expected.FileName());
        EXPECT_EQ(actual.OwnerIdx, expected.OwnerIdx) << expected.FileName();
        EXPECT_EQ(actual.Size, expected.Size) << expected.FileName();
        EXPECT_NEAR(actual.DateM, expected.DateM, 1e-8) << expected.FileName();
    }
    // The order of the folders has been compared above, so record d stands for the same folder in
    // both trees. The index is printed on a failure to tell which one differs.
    for (std::size_t d = 0; d < fromDisk.tree.Dirs.size(); ++d) {
        EXPECT_EQ(fromFake.tree.Dirs[d].TotalFiles, fromDisk.tree.Dirs[d].TotalFiles) << d;
        EXPECT_EQ(fromFake.tree.Dirs[d].TotalSize, fromDisk.tree.Dirs[d].TotalSize) << d;
        EXPECT_EQ(fromFake.tree.Dirs[d].level, fromDisk.tree.Dirs[d].level) << d;
    }
    EXPECT_TRUE(fromFake.problems.empty());
}

TEST(LocalScanTest, AMissingRootGetsARecordWithZeroCountsAndIsReported) {
    testing::TempFolder root;
    // The path is given without its trailing slash, yet both the record and the problem below
    // carry it: the scan completes the root path itself.
    ScanResult missing = Scan(root.Path() + "not-there");
    // The root's record is there even when nothing could be listed, so Dirs[0] can be relied on
    // after a failed scan too.
    ASSERT_EQ(missing.tree.Dirs.size(), 1u);
    EXPECT_EQ(missing.tree.Dirs[0].Path, root.Path() + "not-there/");
    EXPECT_EQ(missing.tree.Dirs[0].TotalFiles, 0);
    EXPECT_EQ(missing.tree.Dirs[0].TotalDirs, 0);
    EXPECT_EQ(missing.problems,
              (std::vector<ScanProblem>{{root.Path() + "not-there/", "No such file or directory"}}));
}

TEST(LocalScanTest, UnreadableFoldersAndEntriesAreReportedAndTheScanGoesOn) {
    const std::string root = "/home/u/site/";
    // The fake does hold files below locked/. If the scan went on into that folder in spite of the
    // error, secret.txt or deep.txt would turn up in the tree.
    testing::FakeDirectoryLister fake(root, {{"locked/secret.txt", "x"},
                                             {"locked/inner/deep.txt", "y"},
                                             {"open/visible.txt", "yy"},
                                             {"open/broken.txt", "zzz"},
                                             {"top.txt", "t"}});
    testing::FailingDirectoryLister failing(fake);
    // Two kinds of failure: here the listing of a whole folder fails, on the next line a single
    // entry within a folder that can otherwise be listed.
    failing.FailFolder(root + "locked/", "Permission denied");
    failing.FailEntry(root + "open/broken.txt", "Input/output error");

    ScanResult scan = Scan(root, failing);
    // A folder is reported with its trailing slash and a file without one. The merge tells the two
    // apart by path in the same way when it looks for unread places.
    EXPECT_EQ(scan.problems, (std::vector<ScanProblem>{{root + "locked/", "Permission denied"},
                                                       {root + "open/broken.txt", "Input/output error"}}));
    // The unreadable folder keeps its record, with zero counts, but locked/inner/ gets none, as it
    // was never seen.
    EXPECT_EQ(RelativeFolders(scan.tree, root), (std::vector<std::string>{"", "locked/", "open/"}));
    EXPECT_EQ(scan.tree.Dirs[1].TotalFiles, 0);
    EXPECT_EQ(scan.tree.Dirs[1].TotalDirs, 0);
    // The broken entry is left out of the counts as well as out of the files: open/ counts
    // visible.txt alone, and the root's total of 2 is that file and top.txt.
    EXPECT_EQ(scan.tree.Dirs[2].RootFiles, 1);
    EXPECT_EQ(scan.tree.Dirs[0].TotalFiles, 2);
    std::vector<std::string> names;
    for (const TFileRecord& file : scan.tree.Files)
        names.emplace_back(file.FileName());
    EXPECT_EQ(names, (std::vector<std::string>{"top.txt", "visible.txt"}));
}

TEST(LocalScanTest, AnUnreadableRootIsReported) {
    const std::string root = "/home/u/site/";
    testing::FakeDirectoryLister fake(root, {{"index.php", "1"}});
    testing::FailingDirectoryLister failing(fake);
    failing.FailFolder(root, "Permission denied");
    // The root fails like any other folder: it keeps its record, the problem is reported, and
    // there is nothing below it to go on with.
    ScanResult scan = Scan(root, failing);
    EXPECT_EQ(scan.problems, (std::vector<ScanProblem>{{root, "Permission denied"}}));
    EXPECT_EQ(scan.tree.Dirs.size(), 1u);
    EXPECT_TRUE(scan.tree.Files.empty());
}

// Linux lets names that differ only in case stand side by side; the scan lists them in one fixed order.
TEST(LocalScanTest, FoldersThatDifferOnlyInCaseComeInTheOrderOfTheirExactNames) {
    const std::string root = "/home/u/site/";
    // The folders are given out of order. Ignoring case comes first, which puts b/ ahead of the
    // three others; by plain bytes "JS/" would come before "b/", as capitals precede small
    // letters. The exact bytes then settle the tie: JS/, Js/, js/.
    testing::FakeDirectoryLister fake(root, {{"js/c.js", "3"}, {"b/"}, {"Js/a.js", "1"}, {"JS/b.js", "2"}});
    ScanResult scan = Scan(root, fake);
    EXPECT_EQ(RelativeFolders(scan.tree, root), (std::vector<std::string>{"", "b/", "JS/", "Js/", "js/"}));
}

TEST(LocalScanTest, FolderLinksAreEnteredUnlessTheyLeadBackToTheCurrentPath) {
    testing::TempFolder root;
    root.WriteFile("a/file.txt", "1");
    root.WriteFile("b/data.txt", "22");
    // A relative link target counts from the folder that holds the link. So a/up leads to the root
    // and a/self to a/ itself, both on the path being scanned, while a/tob leads to the sibling
    // b/, which is not.
    std::filesystem::create_directory_symlink(root.Path(), root.Path() + "a/up");
    std::filesystem::create_directory_symlink(".", root.Path() + "a/self");
    std::filesystem::create_directory_symlink("../b", root.Path() + "a/tob");
    FileTree tree = Scan(root.Path()).tree;
    // A link back to a folder on the current path gets a record but is not entered.
    std::vector<std::string> paths;
    for (const TDirectoryRecord& dir : tree.Dirs)
        paths.push_back(dir.Path.substr(root.Path().size()));
    // The links sort among the subfolders by their own names, not by the names of their targets.
    EXPECT_EQ(paths, (std::vector<std::string>{"", "a/", "a/self/", "a/tob/", "a/up/", "b/"}));
    // The records of a/self/ and a/up/ stay empty. Entering them would reach a/ again and from
    // there the same links, without end.
    EXPECT_EQ(tree.Dirs[2].TotalFiles, 0);
    EXPECT_EQ(tree.Dirs[4].TotalFiles, 0);
    // A link that is not entered still counts as a subfolder of its parent, so a/ has three.
    EXPECT_EQ(tree.Dirs[1].RootDirs, 3);
    // A link elsewhere is scanned like an ordinary folder.
    EXPECT_EQ(tree.Dirs[3].RootFiles, 1);
    // The two bytes are those of b/data.txt, reached through a/tob. The same file is therefore in
    // the tree twice, once under each path.
    EXPECT_EQ(tree.Dirs[3].RootSize, 2);
}

TEST(LocalScanTest, CancelStopsBeforeTheNextFolder) {
    testing::TempFolder root;
    root.WriteFile("a/1.txt", "1");
    root.WriteFile("b/2.txt", "2");
    FileTree tree;
    std::atomic<bool> cancel{false};
    ProgressText progress;
    // The progress text of a folder is ">" and its path without the trailing slash. The listener
    // runs within the scan, so the flag is raised at a known point, when a/ is announced, and the
    // test needs no timing.
    progress.SetListener([&](const std::string& text) {
        if (text == ">" + root.Path() + "a")
            cancel = true;
    });
    // A cancelled scan reports no problem of its own; a caller has to look at its cancel flag to
    // know that the tree is incomplete.
    EXPECT_TRUE(ScanLocalTree(root.Path(), tree, cancel, progress).empty());
    // The folder whose announcement raised the flag still has its record, after the root's. The
    // next one, b/, has none.
    ASSERT_EQ(tree.Dirs.size(), 2u);
    EXPECT_EQ(tree.Dirs[1].Path, root.Path() + "a/");
}

// Like ScanResult, with the progress texts added, as these too must not depend on the number of
// threads.
struct ThreadedScan {
    FileTree tree;
    std::vector<ScanProblem> problems;
    std::vector<std::string> progressTexts;
};

// Scans with a given number of threads. The listener writes into the result through a reference,
// and the texts are kept in the order of the calls, since ExpectSameScan compares that order as
// well.
ThreadedScan ScanWithThreads(const std::string& path, const platform::DirectoryLister& lister,
                             unsigned threads) {
    ThreadedScan result;
    std::atomic<bool> cancel{false};
    ProgressText progress;
    progress.SetListener([&](const std::string& text) { result.progressTexts.push_back(text); });
    result.problems =
        ScanLocalTree(path, result.tree, cancel, progress, lister, AgentListing::Current, threads);
    return result;
}

// Compares two scans record by record. A failed ASSERT leaves this helper and not the test that
// called it; it is there to keep the loops from indexing past the shorter list. The trace set by
// the caller names the tree and the thread count.
void ExpectSameScan(const ThreadedScan& actual, const ThreadedScan& expected) {
    ASSERT_EQ(actual.tree.Dirs.size(), expected.tree.Dirs.size());
    for (std::size_t d = 0; d < expected.tree.Dirs.size(); ++d) {
        const TDirectoryRecord& a = actual.tree.Dirs[d];
        const TDirectoryRecord& e = expected.tree.Dirs[d];
        EXPECT_EQ(a.Path, e.Path);
        EXPECT_EQ(a.level, e.level) << e.Path;
        EXPECT_EQ(a.RootFiles, e.RootFiles) << e.Path;
        EXPECT_EQ(a.RootSize, e.RootSize) << e.Path;
        EXPECT_EQ(a.RootDirs, e.RootDirs) << e.Path;
        EXPECT_EQ(a.TotalFiles, e.TotalFiles) << e.Path;
        EXPECT_EQ(a.TotalSize, e.TotalSize) << e.Path;
        EXPECT_EQ(a.TotalDirs, e.TotalDirs) << e.Path;
    }
    ASSERT_EQ(actual.tree.Files.size(), expected.tree.Files.size());
    for (std::size_t k = 0; k < expected.tree.Files.size(); ++k) {
        const TFileRecord& a = actual.tree.Files[k];
        const TFileRecord& e = expected.tree.Files[k];
        EXPECT_EQ(a.FileName(), e.FileName());
        // The key that the merge sorts by is compared besides the name, so that a record with the
        // right name and a wrong key does not pass.
        EXPECT_EQ(a.SortKey(), e.SortKey()) << e.FileName();
        EXPECT_EQ(a.OwnerIdx, e.OwnerIdx) << e.FileName();
        EXPECT_EQ(a.Size, e.Size) << e.FileName();
        // Exact equality, without the tolerance used above: both scans read the same time from the
        // same source and convert it in the same way.
        EXPECT_EQ(a.DateM, e.DateM) << e.FileName();
    }
    // Both lists are compared with their order, so problems and progress must come in tree order
    // and not in the order in which the threads finish.
    EXPECT_EQ(actual.problems, expected.problems);
    EXPECT_EQ(actual.progressTexts, expected.progressTexts);
}

// Enough folders, of uneven sizes and depths, that several threads list at once.
std::vector<testing::TreeFile> BusyTree() {
    std::vector<testing::TreeFile> files;
    for (int a = 0; a < 12; ++a) {
        // Every third folder starts with a capital: Top0, top1, top2, Top3 and so on. The order of
        // the tree must therefore ignore case here too.
        const std::string top = (a % 3 == 0 ? "Top" : "top") + std::to_string(a) + "/";
        // One to five subfolders, by the number of the folder: top4/ gets m0/ to m4/, Top6/ gets
        // m0/ and m1/.
        for (int b = 0; b < a % 5 + 1; ++b) {
            const std::string mid = top + "m" + std::to_string(b) + "/";
            // Zero to eight files. For a = 4 and b = 2 that is (28 + 2) % 9 = 3, so top4/m2/ holds
            // f0.txt to f2.txt. File f has f bytes, so each f0.txt is empty, and a time f days
            // after kWhen.
            for (int f = 0; f < (a * 7 + b) % 9; ++f)
                files.push_back({mid + "f" + std::to_string(f) + ".txt",
                                 std::string(static_cast<std::size_t>(f), 'x'), kWhen + f});
            // A chain of three nested folders with a single file at its end, so every branch goes
            // deeper than its siblings' files.
            files.push_back({mid + "deep/er/most/x.html", "x", kWhen});
        }
        // Two names that differ only in case, in each top folder, so the order of equal names is
        // tested as well.
        files.push_back({top + "Index.html", std::to_string(a), kWhen});
        files.push_back({top + "index.html", std::to_string(a), kWhen});
    }
    files.push_back({"empty/"});
    return files;
}

// The listing threads change when folders are read, never what the tree holds or in which order.
TEST(LocalScanTest, AnyThreadCountGivesTheSingleThreadedScan) {
    const std::string root = "/home/u/site/";
    testing::FakeDirectoryLister busy(root, BusyTree());
    testing::FailingDirectoryLister failing(busy);
    // Both failing folders have files and subfolders below them, so work that one thread would
    // have handed on to others drops out in the middle of the scan.
    failing.FailFolder(root + "top4/m2/", "Permission denied");
    failing.FailFolder(root + "Top6/", "Permission denied");
    failing.FailEntry(root + "top5/m1/f3.txt", "Input/output error");
    // An entry that is itself a folder, named without a trailing slash: it fails while its parent
    // is listed, not when it is opened.
    failing.FailEntry(root + "top10/m0", "Input/output error");
    testing::FakeDirectoryLister twins(
        root, {{"js/c.js", "3"}, {"b/"}, {"Js/a.js", "1"}, {"JS/b.js", "2"}, {"a.js", "0"}});

    testing::TempFolder disk;
    disk.WriteTree({{"a/file.txt", "1"}, {"b/data.txt", "22"}, {"b/c/d/e.txt", "333"}, {"B/f.txt", "4"}});
    // Three of the links lead back to a folder on the current path: up and back to the root, self
    // to a/. The fourth, tob, opens b/ a second time, together with its own link back.
    std::filesystem::create_directory_symlink(disk.Path(), disk.Path() + "a/up");
    std::filesystem::create_directory_symlink(".", disk.Path() + "a/self");
    std::filesystem::create_directory_symlink("../b", disk.Path() + "a/tob");
    std::filesystem::create_directory_symlink("../..", disk.Path() + "b/c/back");

    // The lister is held by reference, so the listers named here must outlive the table.
    const struct {
        const char* name;
        std::string root;
        const platform::DirectoryLister& lister;
    } trees[] = {{"unreadable folders and entries", root, failing},
                 {"case twins", root, twins},
                 {"links and loops on disk", disk.Path(), platform::SystemDirectoryLister()},
                 {"a missing root", disk.Path() + "not-there", platform::SystemDirectoryLister()}};
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.name);
        // The scan with one thread is the yardstick; the other tests check what such a tree has to
        // hold.
        const ThreadedScan single = ScanWithThreads(tree.root, tree.lister, 1);
        // Guards against comparing nothing with nothing: even the missing root has one record.
        EXPECT_FALSE(single.tree.Dirs.empty());
        // Repeated, as which thread lists which folder when differs from run to run.
        for (int round = 0; round < 10; ++round) {
            for (unsigned threads : {2u, 3u, 8u}) {
                SCOPED_TRACE(threads);
                ExpectSameScan(ScanWithThreads(tree.root, tree.lister, threads), single);
            }
        }
    }
}

TEST(LocalScanTest, CancelStopsTheThreadedScanBeforeTheNextFolder) {
    const std::string root = "/home/u/site/";
    testing::FakeDirectoryLister busy(root, BusyTree());
    // One thread and four must stop at the same place, though with four some later folders may
    // have been listed by then.
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        FileTree tree;
        std::atomic<bool> cancel{false};
        ProgressText progress;
        progress.SetListener([&](const std::string& text) {
            if (text == ">" + root + "top2")
                cancel = true;
        });
        EXPECT_TRUE(
            ScanLocalTree(root, tree, cancel, progress, busy, AgentListing::Current, threads).empty());
        // An ASSERT, as back() on an empty list is undefined.
        ASSERT_FALSE(tree.Dirs.empty());
        // The tree ends at the folder that was being announced, so a listing that a thread has
        // made ahead of it does not get into the tree.
        EXPECT_EQ(tree.Dirs.back().Path, root + "top2/");
        // Its own files are in; its subfolders are not entered.
        EXPECT_EQ(tree.Dirs.back().RootFiles, 2);
        // The two files are Index.html and index.html. BusyTree gives top2/ three subfolders with
        // more files, so a total of 2 shows that none of them was added.
        EXPECT_EQ(tree.Dirs.back().TotalFiles, 2);
    }
}

// The rules are asked from every listing thread at once; each thread count leaves out the same names.
TEST(LocalScanTest, EveryThreadCountLeavesOutWhatGitIgnores) {
    testing::TempFolder disk;
    // The first rule leaves out a folder with everything in it, the second the log files at any
    // depth, and the third takes keep.log back in. The order matters to git: the last rule that
    // matches a name decides.
    std::vector<testing::TreeFile> files{{".gitignore", "node_modules/\n*.log\n!keep.log\n"}};
    for (int k = 0; k < 12; ++k) {
        const std::string folder = "f" + std::to_string(k) + "/";
        // Of these five, page.html and keep.log stay. The folder deep/ loses its one file but
        // stays itself, as no rule names it.
        for (const char* name : {"page.html", "trace.log", "keep.log", "node_modules/m.js", "deep/x.log"})
            files.push_back({folder + name, "1"});
    }
    disk.WriteTree(files);
    std::string output;
    // The rules are git's own, so the folder must be a repository before they are opened. The test
    // needs a git command on the machine; its output is shown if it fails.
    ASSERT_EQ(platform::RunCommandCaptureOutput({"git", "init", "-q", disk.Path()}, "", output), 0) << output;
    // The test owns the rules and lends the scan a plain pointer, so they have to live until the
    // last scan has returned.
    const std::unique_ptr<platform::IgnoreRules> rules = platform::OpenGitIgnoreRules(disk.Path());
    ASSERT_TRUE(rules);

    for (unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(threads);
        FileTree tree;
        std::atomic<bool> cancel{false};
        ProgressText progress;
        const std::vector<ScanProblem> problems =
            ScanLocalTree(disk.Path(), tree, cancel, progress, platform::SystemDirectoryLister(),
                          AgentListing::Current, threads, rules.get());
        EXPECT_TRUE(problems.empty());
        // A multiset, as the same names occur in each of the twelve folders and must be counted,
        // not merged.
        std::multiset<std::string> names;
        for (const TFileRecord& file : tree.Files)
            names.emplace(file.FileName());
        EXPECT_EQ(names.count("page.html"), 12u);
        EXPECT_EQ(names.count("keep.log"), 12u);
        // 12 x 2 kept files and the .gitignore make 25.
        EXPECT_EQ(names.size(), 25u) << "the .gitignore and the kept files alone";
        // 1 + 12 + 12 = 25, which leaves no room for a record of node_modules/ or of .git/: a
        // folder that is left out gets no empty record.
        EXPECT_EQ(tree.Dirs.size(), 25u) << "the root, the twelve folders and their deep/";
    }
}

}  // namespace
}  // namespace pellwick
