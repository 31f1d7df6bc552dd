// Text files: encodings, line splitting, UTF-8 saving and the compressed and volume forms.
#include "common/text_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>

#include "common/files.h"
#include "common/zlib_codec.h"
#include "support/failing_file_writer.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"

namespace pellwick {
namespace {

using Lines = std::vector<std::string>;
using Waits = std::vector<std::chrono::milliseconds>;
using testing::TempFolder;
using testing::TestClock;

// Follows text from raw bytes to lines and back. Decoding chooses the encoding from the bytes,
// SplitLines cuts the text at line ends, and saving joins lines with CR LF behind the UTF-8 mark
// held in this constant. LoadTextFileAuto builds on the same steps and also takes zlib data and
// volumes, which consist of a plain header, a three-byte separator and a compressed body.
const std::string kUtf8Bom = "\xEF\xBB\xBF";

TEST(SplitLines, AcceptsEveryLineEnd) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    // A line end closes its line and does not open another, so the text gives one line; a second
    // line end in a row adds an empty one.
    EXPECT_EQ(SplitLines("a\r\n"), Lines{"a"});
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(SplitLines(""), Lines{});
    EXPECT_EQ(SplitLines("\n"), Lines{""});
}

TEST(JoinLines, PutsCrLfBetweenLinesOnly) {
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb");
    // The empty last entry shows up only as a closing line end. SplitLines reads this text back as
    // one line, so the round trip loses that entry.
    EXPECT_EQ(JoinLines({"a", ""}), "a\r\n");
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(SplitLines(JoinLines({"x", "y"})), (Lines{"x", "y"}));
}

TEST(Windows1252ToUtf8, MapsTheHighControlsRangeAndKeepsUnassignedBytes) {
    EXPECT_EQ(Windows1252ToUtf8("\x80\x8A\x99\x9F"), "€Š™Ÿ");
    // Windows-1252 assigns no character to these five bytes; they become the control characters
    // with the same numbers, so no byte is lost.
    EXPECT_EQ(Windows1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(Windows1252ToUtf8("a\xA0\xFF"), "a\u00A0ÿ");
    EXPECT_EQ(Windows1252ToUtf8(""), "");
}

TEST(DecodeTextBytes, DetectsMarksAndFallsBackToWindows1252) {
    // The literal is split before "e" because a hex escape takes in all hex digits that follow it.
    EXPECT_EQ(DecodeTextBytes(kUtf8Bom + "Gr\xC3\xBC\xC3\x9F"
                                         "e"),
              "Grüße");
    EXPECT_EQ(DecodeTextBytes(std::string("\xFF\xFE"
                                          "G\0\xFC\0",
                                          6)),
              "Gü");
    EXPECT_EQ(DecodeTextBytes(std::string("\xFE\xFF\0G\0\xFC", 6)), "Gü");
    // There is no mark and FC DF is not valid UTF-8, so the bytes are read as Windows-1252, where
    // 80 is the euro sign. The unmarked text below is valid UTF-8 and stays as it is.
    EXPECT_EQ(DecodeTextBytes("Gr\xFC\xDF"
                              "e \x80"),
              "Grüße €");
    EXPECT_EQ(DecodeTextBytes("plain Grüße"), "plain Grüße");
}

TEST(Utf16, RoundTripsIncludingSurrogatePairs) {
    const std::string text = "a ü € 😀";
    const std::string utf16 = Utf8ToUtf16Le(text);
    EXPECT_EQ(utf16.substr(0, 4), std::string("a\0 \0", 4));
    EXPECT_EQ(Utf16LeToUtf8(utf16), text);
    // D800 opens a surrogate pair, but "a" cannot complete it: the half pair becomes U+FFFD and
    // the "a" survives.
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x00\xD8"
                                        "a\0",
                                        4)),
              "\xEF\xBF\xBD"
              "a");  // lone surrogate
}

TEST(Utf16, DropsAnOddLastByteAndReplacesCutPairs) {
    EXPECT_EQ(Utf16LeToUtf8(std::string("a\0b", 3)), "a");
    // D83D opens a pair and the text ends there, which gives a single replacement character. The
    // next check does the same for a second half on its own.
    EXPECT_EQ(Utf16LeToUtf8(std::string("a\0\x3D\xD8", 4)), "a\xEF\xBF\xBD");
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x00\xDC", 2)), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16LeToUtf8(""), "");
    EXPECT_EQ(Utf8ToUtf16Le(""), "");
}

TEST(SaveLinesUtf8, WritesMarkCrLfAndNoFinalEmptyLine) {
    TempFolder folder;
    const std::string path = folder.Path() + "out.txt";
    ASSERT_TRUE(SaveLinesUtf8({"eins", "zwei ü", ""}, path));
    EXPECT_EQ(folder.ReadFile("out.txt"), kUtf8Bom + "eins\r\nzwei ü\r\n");
    ASSERT_TRUE(SaveLinesUtf8({}, path));
    // An empty list still writes the mark, and nothing of the earlier content remains.
    EXPECT_EQ(folder.ReadFile("out.txt"), kUtf8Bom);
    EXPECT_TRUE(SaveLinesUtf8WithRetry({"x"}, path));
    Lines lines;
    ASSERT_TRUE(LoadLinesWithRetry(lines, path));
    EXPECT_EQ(lines, Lines{"x"});
}

TEST(LoadLinesWithRetry, DecodesAndLeavesTheListAloneWhenTheFileIsMissing) {
    TempFolder folder;
    TestClock clock;
    Lines lines{"kept"};
    EXPECT_FALSE(LoadLinesWithRetry(lines, folder.Path() + "missing.txt", clock));
    EXPECT_EQ(clock.Waits(), Waits{}) << "waited for nothing";
    EXPECT_EQ(lines, Lines{"kept"});
    ASSERT_TRUE(LoadLinesWithRetry(lines, folder.WriteFile("ansi.txt", "caf\xE9\r\nna\xEFve"), clock));
    EXPECT_EQ(lines, (Lines{"café", "naïve"}));
    EXPECT_EQ(clock.Waits(), Waits{});
}

// A folder where the file should be is there but cannot be read, as a file another process holds.
TEST(LoadLinesWithRetry, TriesElevenTimesWithTheRetryDelayBetween) {
    TempFolder folder;
    TestClock clock;
    Lines lines{"kept"};
    std::filesystem::create_directories(folder.Path() + "held.txt");
    EXPECT_FALSE(LoadLinesWithRetry(lines, folder.Path() + "held.txt", clock));
    EXPECT_EQ(clock.Waits(), Waits(kFileRetryAttempts - 1, kFileRetryDelay));
    EXPECT_EQ(lines, Lines{"kept"});
}

TEST(SaveLinesUtf8WithRetry, RetriesAFailedWriteAndNamesTheFileWithTheLastReason) {
    struct Case {
        const char* name;
        int failures;
        std::size_t waits;
        bool saved;
        std::string content;
    };
    const Case cases[] = {
        {"fails then succeeds", 3, 3, true, kUtf8Bom + "new\r\n"},
        {"fails every time", kFileRetryAttempts, kFileRetryAttempts - 1, false, "old"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.WriteFile("list.txt", "old");
        const testing::FailingFileWriter writer(c.failures, "No space left on device");
        TestClock clock;
        const Status saved = SaveLinesUtf8WithRetry({"new"}, path, writer, clock);
        EXPECT_EQ(saved.has_value(), c.saved) << c.name;
        if (!saved) {
            EXPECT_EQ(saved.error().text, path + ": No space left on device") << c.name;
        }
        EXPECT_EQ(writer.Writes(), std::min(c.failures + 1, kFileRetryAttempts)) << c.name;
        EXPECT_EQ(clock.Waits(), Waits(c.waits, kFileRetryDelay)) << c.name;
        EXPECT_EQ(folder.ReadFile("list.txt"), c.content) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
            << c.name << ": no temporary file is left";
    }
}

TEST(AppendUtf8Line, StartsTheFileWithTheMark) {
    TempFolder folder;
    const std::string path = folder.Path() + "pending_alerts.log";
    AppendUtf8Line(path, "first");
    AppendUtf8Line(path, "zweite ü");
    EXPECT_EQ(folder.ReadFile("pending_alerts.log"), kUtf8Bom + "first\r\nzweite ü\r\n");
    // The call returns nothing, so the test only requires that a missing folder does no harm to
    // the caller.
    AppendUtf8Line(folder.Path() + "missing/folder/x.log", "ignored");
}

// The lines of a file LoadTextFileAuto read without a notice; fails the test otherwise.
Lines LoadedLines(const std::string& path) {
    const Result<TextFileContent> loaded = LoadTextFileAuto(path);
    if (!loaded) {
        ADD_FAILURE() << loaded.error().text;
        return {};
    }
    EXPECT_EQ(loaded->notice, "") << path;
    return loaded->lines;
}

TEST(LoadTextFileAuto, ReadsPlainAndCompressedFilesAlike) {
    TempFolder folder;
    const std::string text = "line one\r\nline two ü\r\n";
    const Lines plain = LoadedLines(folder.WriteFile("plain.snapshot", kUtf8Bom + text));
    const Lines packed = LoadedLines(folder.WriteFile("packed.snapshot", DeflateZlibFastest(text)));
    const Lines packedWithMark =
        LoadedLines(folder.WriteFile("packed2.snapshot", DeflateZlibFastest(kUtf8Bom + text)));
    EXPECT_EQ(plain, (Lines{"line one", "line two ü"}));
    EXPECT_EQ(packed, plain);
    EXPECT_EQ(packedWithMark, plain);
}

TEST(LoadTextFileAuto, ReadsVolumesInBothEncodings) {
    TempFolder folder;
    const std::string text = "[files]\r\na.php|10\r\n";
    const std::string utf8Volume =
        kUtf8Bom + "[external]\r\nheader text\r\n" + std::string("\0\0\x01", 3) + DeflateZlibFastest(text);
    const std::string utf16Volume = std::string("\xFF\xFE", 2) + Utf8ToUtf16Le("[ext]\r\n") +
                                    std::string("\0\0\x01", 3) + DeflateZlibFastest(Utf8ToUtf16Le(text));
    const Lines fromUtf8 = LoadedLines(folder.WriteFile("v8.snapshot", utf8Volume));
    const Lines fromUtf16 = LoadedLines(folder.WriteFile("v16.snapshot", utf16Volume));
    EXPECT_EQ(fromUtf8, (Lines{"[files]", "a.php|10"}));
    EXPECT_EQ(fromUtf16, fromUtf8);
}

TEST(LoadTextFileAuto, VolumeWithoutSeparatorIsReportedThenReadAsText) {
    TempFolder folder;
    testing::RecordingUi ui;
    ScopedUi scope(ui);
    const std::string path =
        folder.WriteFile("broken.snapshot", kUtf8Bom + "[external]\r\nno separator here\r\n");
    const Result<TextFileContent> loaded = LoadTextFileAuto(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->notice, "uncompressed-compressed volume separator not found in " + path);
    EXPECT_EQ(loaded->lines, (Lines{"[external]", "no separator here"}));
    EXPECT_TRUE(ui.Events().empty()) << "the caller shows the notice";
}

TEST(LoadTextFileAuto, FailsWithTheReasonOnMissingOrDamagedFiles) {
    TempFolder folder;
    const std::string missing = folder.Path() + "missing";
    const Result<TextFileContent> absent = LoadTextFileAuto(missing);
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().text, missing + ": No such file or directory");
    const std::string junk = folder.WriteFile("junk.bin", "\x01\x02\x03\x04\x05\x06 junk");
    const Result<TextFileContent> damaged = LoadTextFileAuto(junk);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().text, junk + ": not a text file nor zlib-compressed text");
}

}  // namespace
}  // namespace pellwick
