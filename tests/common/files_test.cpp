// File helpers: binary detection, content comparison, copies, compression and atomic replacement.
#include "common/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/zlib_codec.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(IsBinaryFile, FollowsTheByteRules) {
    struct Case {
        const char* name;
        std::string bytes;
        bool binary;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"plain text", "<?php echo 'hi';\r\n\tindented\n", false},
        {"program header", std::string("MZ\x90\x00 plain after", 16), true},
        {"utf16 le mark", std::string("\xFF\xFE<\0?\0", 6), false},
        {"utf16 be mark", std::string("\xFE\xFF\0<\0?", 6), true},
        {"three control bytes", "ab\x01\x02\x03 text text text text", false},
        {"four control bytes", "ab\x01\x02\x03\x04 text text text text", true},
        {"nul bytes ignored", std::string("a\0b\0c\0d\0", 8), false},
        {"many high bytes", "\xF5\xF6\xF7\xF8x", true},
        {"some high bytes", "\xF5xxxxxxxxxx", false},
        {"utf8 letters",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        EXPECT_EQ(IsBinaryFile(folder.WriteFile(std::string(c.name) + ".bin", c.bytes)), c.binary) << c.name;
    }
    EXPECT_FALSE(IsBinaryFile(folder.Path() + "missing"));
}

TEST(IsBinaryFile, LooksOnlyAtTheFirstThousandBytes) {
    TempFolder folder;
    // The five control bytes begin at offset 1000, just past the examined part; inside it they
    // would exceed the three that are tolerated.
    EXPECT_FALSE(IsBinaryFile(folder.WriteFile("late.bin", std::string(1000, 'a') + "\x01\x02\x03\x04\x05")));
}

TEST(SameFileContent, ComparesSizesThenBytes) {
    TempFolder folder;
    // The files are 17 bytes longer than 4194304, and the byte that differs sits at offset
    // 4194307. A comparison that stopped after the first 4 MiB would call a and c equal.
    std::string big(4194304 + 17, 'x');
    const std::string a = folder.WriteFile("a", big);
    const std::string b = folder.WriteFile("b", big);
    big[4194304 + 3] = 'y';
    const std::string c = folder.WriteFile("c", big);
    EXPECT_TRUE(SameFileContent(a, b));
    EXPECT_FALSE(SameFileContent(a, c));
    EXPECT_FALSE(SameFileContent(a, folder.WriteFile("short", "x")));
    EXPECT_TRUE(SameFileContent(folder.WriteFile("e1", ""), folder.WriteFile("e2", "")));
    EXPECT_FALSE(SameFileContent(a, folder.Path() + "missing"));
}

TEST(FileHelpers, SizesAgesAndDeletion) {
    TempFolder folder;
    const std::string file = folder.WriteFile("f.txt", "12345");
    EXPECT_EQ(FileSizeOrZero(file), 5);
    EXPECT_EQ(FileSizeOrZero(folder.Path() + "missing"), 0);
    // The result is a point in time comparable with Now(), not an elapsed span; the margin is ten
    // seconds.
    EXPECT_NEAR(FileAgeOrZero(file), Now(), 10.0 / 86400);
    EXPECT_EQ(FileAgeOrZero(folder.Path() + "missing"), 0);
    EXPECT_TRUE(DeleteIfExists(file));
    EXPECT_FALSE(fs::exists(file));
    // Deleting a file that is already gone succeeds: true means that the file is absent
    // afterwards.
    EXPECT_TRUE(DeleteIfExists(file));
    EXPECT_EQ(FileTimeToLocalDate(-1e13), 0);
}

TEST(FileExists, OnlyForRegularFilesAndLinksToThem) {
    TempFolder folder;
    const std::string file = folder.WriteFile("f.txt", "x");
    fs::create_directory(folder.Path() + "sub");
    fs::create_symlink(file, folder.Path() + "link");
    // A link can be created without its target. FileExists follows the link, so this one counts as
    // missing.
    fs::create_symlink(folder.Path() + "missing", folder.Path() + "broken");
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(folder.Path() + "link"));
    EXPECT_FALSE(FileExists(folder.Path() + "sub"));
    EXPECT_FALSE(FileExists(folder.Path() + "broken"));
    EXPECT_FALSE(FileExists(folder.Path() + "missing"));
}

TEST(FileHelpers, CopyAndRenameCreateTheTargetFolder) {
    TempFolder folder;
    const std::string source = folder.WriteFile("src.txt", "content");
    ASSERT_TRUE(CopyFileCreatingFolders(source, folder.Path() + "x/y/copy.txt"));
    EXPECT_EQ(folder.ReadFile("x/y/copy.txt"), "content");
    // An existing target must be overwritten, not treated as an error.
    folder.WriteFile("x/y/copy2.txt", "old");
    ASSERT_TRUE(CopyFileCreatingFolders(source, folder.Path() + "x/y/copy2.txt"));
    EXPECT_EQ(folder.ReadFile("x/y/copy2.txt"), "content");
    ASSERT_TRUE(RenameCreatingFolders(source, folder.Path() + "z/moved.txt"));
    EXPECT_EQ(folder.ReadFile("z/moved.txt"), "content");
    EXPECT_FALSE(fs::exists(source));
    // The rename above has used up the source, so both helpers now have nothing to work on and
    // must return false.
    EXPECT_FALSE(RenameCreatingFolders(source, folder.Path() + "z/again.txt"));
    EXPECT_FALSE(CopyFileCreatingFolders(source, folder.Path() + "z/again.txt"));
}

TEST(FileHelpers, FailuresNameThePathAndTheSystemsReason) {
    TempFolder folder;
    const std::string missing = folder.Path() + "missing.txt";
    const std::string full = folder.WriteFile("full/keep.txt", "kept").substr(0, folder.Path().size() + 4);
    const std::string plain = folder.WriteFile("plain.txt", "x");
    const struct {
        const char* name;
        Status status;
        std::string text;
    } cases[] = {
        {"delete a folder that is not empty", DeleteIfExists(full), full + ": Directory not empty"},
        {"rename a missing file", RenameCreatingFolders(missing, folder.Path() + "to.txt"),
         missing + ": No such file or directory"},
        {"copy a missing file", CopyFileCreatingFolders(missing, folder.Path() + "to.txt"),
         missing + ": No such file or directory"},
        {"target folder under a file", CopyFileCreatingFolders(plain, plain + "/sub/to.txt"),
         plain + "/sub: Not a directory"},
        {"compress a missing file", CompressFileZlib(missing, folder.Path() + "m.z", false),
         missing + ": No such file or directory"},
        {"write into a missing folder", WriteFileAtomically(folder.Path() + "no/such/file", "x"),
         folder.Path() + "no/such/file: No such file or directory"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.status) << c.name;
        EXPECT_EQ(c.status.error().text, c.text) << c.name;
    }
    EXPECT_TRUE(fs::exists(folder.Path() + "full/keep.txt"));
}

TEST(FileHelpers, RenameMovesAcrossFileSystems) {
    TempFolder folder;
    std::error_code error;
    const fs::path other =
        fs::path("/dev/shm") / ("pellwick-rename-" + std::to_string(std::random_device{}()));
    if (!fs::create_directories(other, error) || fs::status(other).type() != fs::file_type::directory) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    const std::string source = (other / "moved.txt").string();
    { std::ofstream(source, std::ios::binary) << "across"; }
    const Status moved = RenameCreatingFolders(source, folder.Path() + "in/moved.txt");
    const bool sourceGone = !fs::exists(source);
    fs::remove_all(other, error);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(sourceGone);
    EXPECT_EQ(folder.ReadFile("in/moved.txt"), "across");
}

TEST(CompressFileZlib, WritesOneStreamAndCanReplaceTheSource) {
    TempFolder folder;
    const std::string text(5000, 'q');
    const std::string source = folder.WriteFile("data.txt", text);
    ASSERT_TRUE(CompressFileZlib(source, folder.Path() + "data.z", false));
    EXPECT_EQ(InflateZlib(folder.ReadFile("data.z")), text);
    EXPECT_EQ(folder.ReadFile("data.txt"), text);

    // With true the compressed file takes the place of the source: data.tmp disappears and
    // data.txt now holds the zlib stream. The first call passed false and left the source as it
    // was.
    ASSERT_TRUE(CompressFileZlib(source, folder.Path() + "data.tmp", true));
    EXPECT_FALSE(fs::exists(folder.Path() + "data.tmp"));
    EXPECT_EQ(InflateZlib(folder.ReadFile("data.txt")), text);
    EXPECT_FALSE(CompressFileZlib(folder.Path() + "missing", folder.Path() + "m.z", false));
}

TEST(WriteFileAtomically, ReplacesTheDirectoryEntryNeverTheOldBytes) {
    TempFolder folder;
    const std::string target = folder.WriteFile("state.txt", "old");
    // A second name for the old bytes: an in-place write would change them too.
    fs::create_hard_link(target, folder.Path() + "old-link.txt");
    ASSERT_TRUE(WriteFileAtomically(target, "new content"));
    EXPECT_EQ(folder.ReadFile("state.txt"), "new content");
    EXPECT_EQ(folder.ReadFile("old-link.txt"), "old");
    // Two entries are the target and the link; a forgotten temporary file would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
}

TEST(WriteFileAtomically, LeavesThePreviousStateWhenTheRenameFails) {
    TempFolder folder;
    // A non-empty folder cannot be replaced by a file: the rename fails after the data was written.
    folder.WriteFile("target/keep.txt", "kept");
    EXPECT_FALSE(WriteFileAtomically(folder.Path() + "target", "new"));
    EXPECT_EQ(folder.ReadFile("target/keep.txt"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "the temporary file was left behind";
    // A missing parent folder is a failure here, unlike in the copy and rename helpers, which
    // create it.
    EXPECT_FALSE(WriteFileAtomically(folder.Path() + "no/such/folder/file", "x"));
}

TEST(OverwriteFileInPlace, LeavesExactlyTheNewBytes) {
    // The first row needs the file to be shortened: writing "new" over the start alone would leave
    // "uch longer old text" behind it. The last row shows that a callback which writes nothing
    // still empties the file.
    const struct {
        const char* name;
        const char* old;  // nullptr: no file yet
        std::string written;
    } cases[] = {
        {"shorter than before", "a much longer old text", "new"},
        {"longer than before", "old", "a longer new text"},
        {"as long as before", "old text", "new text"},
        {"no file yet", nullptr, "fresh"},
        {"nothing written", "old", ""},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder.Path() + "reply.html";
        if (c.old != nullptr) {
            folder.WriteFile("reply.html", c.old);
        }
        // The file is read back right after this call, so the helper must have flushed its stream
        // by the time it returns.
        ASSERT_TRUE(OverwriteFileInPlace(path, [&](std::ostream& out) { out << c.written; })) << c.name;
        EXPECT_EQ(folder.ReadFile("reply.html"), c.written) << c.name;
    }
    TempFolder folder;
    EXPECT_FALSE(
        OverwriteFileInPlace(folder.Path() + "no/such/folder/file", [](std::ostream& out) { out << "x"; }));
}

TEST(RetryFileOperation, TriesUntilSuccessOrTheLastAttempt) {
    int calls = 0;
    // The third call returns true and ends the loop early, although eleven attempts are allowed.
    EXPECT_TRUE(RetryFileOperation([&] { return ++calls == 3; }, 11, std::chrono::milliseconds(1)));
    EXPECT_EQ(calls, 3);
    calls = 0;
    // This condition never holds and merely counts the calls, so all eleven attempts are used up.
    EXPECT_FALSE(RetryFileOperation([&] { return ++calls < 0; }, 11, std::chrono::milliseconds(1)));
    EXPECT_EQ(calls, 11);
}

}  // namespace
}  // namespace pellwick
