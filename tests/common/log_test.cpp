// The log writer: file bytes, line format, the list side and its 1000-line rule.
#include "common/log.h"

#include <gtest/gtest.h>

#include <deque>

#include "common/text_files.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

using testing::TempFolder;

// Checks the two outputs of the log together: the bytes of a UTF-16 file and the lines of a list.
// ListSink plays the list and keeps its lines in a deque, newest first. TLog is set up through its
// fields before the first Write, and it holds the list by plain pointer, so the list must live as
// long as the log is used. A line reaches the list only if the file took it or file logging is
// off.
class ListSink final : public LogListSink {
  public:
    void InsertAtTop(const std::string& line) override { lines.push_front(line); }
    std::size_t Count() const override { return lines.size(); }
    void Clear() override { lines.clear(); }
    std::deque<std::string> lines;
};

TEST(TLog, WritesUtf16LinesAfterAMark) {
    TempFolder folder;
    ListSink list;
    TLog log;
    log.logFileName = folder.Path() + "Pellwick.log";
    log.lb = &list;
    const DateTime at = EncodeDateTime(2024, 5, 6, 7, 8, 9);
    log.Write("Uploading ü", at);
    log.Write("done", at);
    const std::string bytes = folder.ReadFile("Pellwick.log");
    // The mark appears once although Write ran twice: later lines are appended without it.
    EXPECT_EQ(bytes, std::string("\xFF\xFE") + Utf8ToUtf16Le("2024-05-06 07:08:09: Uploading ü\r\n"
                                                             "2024-05-06 07:08:09: done\r\n"));
    EXPECT_EQ(list.lines,
              (std::deque<std::string>{"2024-05-06 07:08:09: done", "2024-05-06 07:08:09: Uploading ü"}));
}

TEST(TLog, EmptiesTheListPastAThousandLinesButKeepsTheFile) {
    TempFolder folder;
    ListSink list;
    TLog log;
    log.logFileName = folder.Path() + "Pellwick.log";
    log.lb = &list;
    for (int i = 0; i < 1000; ++i) {
        log.Write("line " + std::to_string(i));
    }
    EXPECT_EQ(list.Count(), 1000u);
    log.Write("one more");
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(SplitLines(DecodeTextBytes(folder.ReadFile("Pellwick.log"))).size(), 1001u);
}

TEST(TLog, ALineThatCannotReachTheFileIsDroppedEverywhere) {
    TempFolder folder;
    ListSink list;
    TLog log;
    log.logFileName = folder.Path() + "no/such/folder/Pellwick.log";
    log.lb = &list;
    log.Write("lost");
    EXPECT_EQ(list.Count(), 0u);

    // With file logging off, the unusable path no longer holds the line back.
    log.logtofile = false;
    log.Write("list only");
    EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
}  // namespace pellwick
