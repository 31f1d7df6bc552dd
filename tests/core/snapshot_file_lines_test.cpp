// Reading a stored snapshot file line by line: the same lines as the whole-file loader gives, in every form.
#include "core/snapshot_file_lines.h"

#include <gtest/gtest.h>

#include "common/text_files.h"
#include "common/zlib_codec.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

// The cases that straddle a read are sized from this value. They test the seam between two reads
// only while it equals the block size of the reader.
constexpr std::size_t kBlock = 1 << 20;

// Collects the lines through the streaming reader. The checks here do not stop the test, since
// gtest's fatal ones cannot be used in a function that returns a value.
std::vector<std::string> LinesOf(const std::string& path) {
    SnapshotFileLines file;
    EXPECT_TRUE(file.Open(path));
    std::vector<std::string> lines;
    std::string_view line;
    // The view is copied into a string before the next call, which may reuse the memory behind it.
    while (file.Next(line))
        lines.emplace_back(line);
    // Next returns false to end the loop, so Failed is asked afterwards to tell a clean end from a
    // broken read.
    EXPECT_FALSE(file.Failed());
    return lines;
}

TEST(SnapshotFileLinesTest, GivesTheLinesTheWholeFileLoaderGives) {
    const std::string bom = "\xEF\xBB\xBF";
    // A line that fills the block up to its CR, so the LF arrives with the next read.
    const std::string crAtBlockEnd = bom + std::string(kBlock - bom.size() - 1, 'a') + "\r\nnext|1\r\n";
    // The bytes are a std::string because some cases contain zero bytes. Those literals pass their
    // length, 12 for the UTF-16 one, as the text would otherwise end at the first zero.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF", bom + "|files.v2|\r\n|/www/\r\na.txt|1|2024-01-01 00:00:00|2024-01-01 00:00:00|0\r\n"},
        {"LF, CR and a last line without a break", bom + "one\ntwo\rthree\r\n\r\nfour"},
        {"empty lines kept, a CR at the very end", bom + "\r\n\n\rx\r"},
        {"only the byte-order mark", bom},
        {"a CR LF split between two reads", crAtBlockEnd},
        {"a line longer than a block", bom + std::string(3 * kBlock + 17, 'b') + "\nc"},
        {"no byte-order mark", "|files.v2|\r\n|/www/\r\n"},
        {"UTF-16", std::string("\xFF\xFE|\0f\0\r\0\n\0x\0", 12)},
        {"compressed", DeflateZlibFastest(bom + "|files.v2|\r\n|/www/\r\n")},
        {"a volume",
         bom + "[external]\r\nheader\r\n" + std::string("\0\0\x01", 3) + DeflateZlibFastest("a|1\r\n")},
    };
    testing::TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.WriteFile("snapshot", c.bytes);
        const Result<TextFileContent> whole = LoadTextFileAuto(path);
        // Fatal, because the result is dereferenced on the next line.
        ASSERT_TRUE(whole) << c.name;
        // The expected lines come from the whole-file loader and are not spelled out, so a change
        // to how lines are split has to be made in both readers.
        EXPECT_EQ(LinesOf(path), whole->lines) << c.name;
    }
}

TEST(SnapshotFileLinesTest, AMissingFileDoesNotOpen) {
    testing::TempFolder folder;
    SnapshotFileLines file;
    EXPECT_FALSE(file.Open(folder.Path() + "missing"));
}

}  // namespace
}  // namespace pellwick
