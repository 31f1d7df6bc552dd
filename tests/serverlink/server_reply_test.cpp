// The reply check, the section reader, the agent version rule and the file-stat string.
#include "serverlink/server_reply.h"

#include <gtest/gtest.h>

#include "serverlink/file_stat.h"
#include "serverlink/http_reply.h"
#include "serverlink/name_lines.h"
#include "serverlink/script_version.h"
#include "serverlink/section_reader.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

using testing::RecordingUi;
using testing::TempFolder;

// Feeds made-up agent replies, as lists of lines, to the check that decides whether a reply is
// usable and which error text it yields. The large table drives that check row by row, and a
// second fixture looks at its side effects, chiefly the copy of the reply it leaves in a temporary
// folder. The remaining tests take the helpers one at a time: section reading, telling file names
// from messages, cutting a body at the file contents, the build number rule and the file-stat
// string. This address matters only for the error text that quotes it.
constexpr const char* kUrl = "http://example.test/pellwick_482915736.php";

// One row of the reply table. The reason is compared as a whole string, so line breaks, letter
// case and trailing blanks in it count.
struct ReplyCase {
    const char* name;
    std::vector<std::string> lines;
    bool passes;
    std::string reason;  // the error's text; empty when the reply passes
    // Rows whose error the agent itself reported name AgentReport; an error page, a missing
    // version or an old build keeps this default. Passing rows never have it compared.
    ErrorKind kind = ErrorKind::Failure;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of ReplyCase. Without it a failing row would be shown as a dump of raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckServerReplyTest : public ::testing::TestWithParam<ReplyCase> {
  protected:
    // GoogleTest builds a new fixture object for each row, so no row meets the reply file of
    // another.
    TempFolder data_;
};

TEST_P(CheckServerReplyTest, DecidesAndGivesTheReason) {
    const ReplyCase& c = GetParam();
    const Status checked = CheckServerReply(c.lines, kUrl, LastReplyFn(data_.Path()));
    // Has to be an ASSERT: if a reply passed that should fail, going on would read error() from a
    // status that holds none.
    ASSERT_EQ(checked.has_value(), c.passes);
    if (!c.passes) {
        EXPECT_EQ(checked.error().text, c.reason);
        EXPECT_EQ(checked.error().kind, c.kind);
    }
}

// The lines of the custom error section joined with CR LF, without the section header; the "-"
// line stays in as a line of its own.
const std::string kConflict =
    "Conflict Detected. Could not upload file. (2)\r\n-\r\nDetails: server file has been modified since it "
    "was "
    "last uploaded";
// 7 characters of marker and 600 of filler make 607; the expected reason keeps the first 500,
// which is the marker and 493 times x.
const std::string kLongError = "error: " + std::string(600, 'x');

// The rows pin down which text counts as a message. Outside a custom error section the reason
// starts at the line with the marker and runs to the end of the reply, as in ErrorSavingFile, up
// to the 500 characters. Markers inside names or after the file contents header do not count, but
// a line that misses the entry form by one digit of its time does, as in
// PhpWarningThatLooksAlmostLikeAnEntry. "notice: creating" passes where "Notice:" fails. The row
// name becomes the test name, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Replies, CheckServerReplyTest,
    ::testing::Values(
        ReplyCase{"CurrentAgent", {"[script version]", "1.0.0.26"}, true, ""},
        ReplyCase{"Build25Passes", {"[script version]", "1.0.0.25", "[message]", "ok"}, true, ""},
        ReplyCase{"CustomError",
                  {"[script version]", "1.0.0.26", "[file upload stats]", "saving as: /s/a.txt",
                   "[custom error]", "Conflict Detected. Could not upload file. (2)", "-",
                   "Details: server file has been modified since it was last uploaded"},
                  false,
                  kConflict,
                  ErrorKind::AgentReport},
        ReplyCase{"ErrorLine",
                  {"[script version]", "1.0.0.26", "Error: Login failed: wrong user name or password"},
                  false,
                  "Error: Login failed: wrong user name or password",
                  ErrorKind::AgentReport},
        ReplyCase{"WarningWinsOverEarlierError",
                  {"[script version]", "1.0.0.26", "error: first", "Warning: second"},
                  false,
                  "Warning: second",
                  ErrorKind::AgentReport},
        ReplyCase{"ReasonIsCutAt500Characters",
                  {"[script version]", "1.0.0.26", kLongError},
                  false,
                  kLongError.substr(0, 500),
                  ErrorKind::AgentReport},
        ReplyCase{"BrBecomesLineBreak",
                  {"[script version]", "1.0.0.26", "error: one<BR>two"},
                  false,
                  "error: one\r\ntwo",
                  ErrorKind::AgentReport},
        ReplyCase{"PathInTheReasonKeepsItsCase",
                  {"[script version]", "1.0.0.29",
                   "error: could not create the folder for part files /home/Ann/Site-Root/.pellwick-parts: "
                   "mkdir(): File exists"},
                  false,
                  "error: could not create the folder for part files /home/Ann/Site-Root/.pellwick-parts: "
                  "mkdir(): File exists",
                  ErrorKind::AgentReport},
        ReplyCase{
            "ReasonOverLinesKeepsItsCase",
            {"[script version]", "1.0.0.29", "error: the request (3000000 bytes) exceeded the server's",
             "size limit: post_max_size is 2M in the PHP settings<br>of the server"},
            false,
            "error: the request (3000000 bytes) exceeded the server's\r\nsize limit: post_max_size is 2M "
            "in the PHP settings\r\nof the server",
            ErrorKind::AgentReport},
        ReplyCase{"PhpHtmlWarning",
                  {"[script version]", "1.0.0.26", "<br />",
                   "<b>Warning</b>:  unlink(/s/a.txt): No such file or directory in <b>/s/p.php</b> on line "
                   "<b>9</b><br />"},
                  false,
                  "<b>Warning</b>:  unlink(/s/a.txt): No such file or directory in <b>/s/p.php</b> on line "
                  "<b>9</b><br />",
                  ErrorKind::AgentReport},
        ReplyCase{
            "PhpNoticeInHtml",
            {"[script version]", "1.0.0.27", "<br />",
             "<b>Notice</b>:  fwrite(): Write of 8192 bytes failed with errno=28 No space left on device in "
             "<b>/s/p.php</b> on line <b>9</b><br />"},
            false,
            "<b>Notice</b>:  fwrite(): Write of 8192 bytes failed with errno=28 No space left on device in "
            "<b>/s/p.php</b> on line <b>9</b><br />",
            ErrorKind::AgentReport},
        ReplyCase{
            "PhpNoticeAsText",
            {"[script version]", "1.0.0.27", "notice: creating /s/new/ ", "Notice: Undefined offset: 1"},
            false,
            "Notice: Undefined offset: 1",
            ErrorKind::AgentReport},
        ReplyCase{"FolderCreationLinesAreNoNotices",
                  {"[script version]", "1.0.0.27", "[file upload stats]", "3", "notice: creating /s/ ",
                   "notice: creating /s/new/ ", "web saved OK", "[file details]",
                   "/s/new/a.txt|1|2024-01-02 03:04:05"},
                  true,
                  ""},
        ReplyCase{
            "ErrorSavingFile",
            {"[script version]", "1.0.0.27", "[file upload stats]", "filesize after: 3",
             "ERROR saving file. lengths do not match (saved size: 3 <> local_filesize: 5) force_reask_stat ",
             "[file details]", "/s/a.txt|3|2024-01-02 03:04:05"},
            false,
            "ERROR saving file. lengths do not match (saved size: 3 <> local_filesize: 5) force_reask_stat "
            "\r\n[file details]\r\n/s/a.txt|3|2024-01-02 03:04:05",
            ErrorKind::AgentReport},
        ReplyCase{"MarkerInsideFileContents",
                  {"[script version]", "1.0.0.26", "[file_stats]", "/s/log.txt|30|2024-01-02 03:04:05",
                   "[file contents]", "error: this line belongs to the file", "<title>also the file</title>"},
                  true,
                  ""},
        ReplyCase{"MarkersInsideSnapshotNames",
                  {"[script version]", "1.0.0.27", "[snapshot]", "|files.v2|", "|/s/",
                   "Error: notes.txt|3|2024-01-02 03:04:05|2024-01-02 03:04:05|0",
                   "<title>a</title>.html|1|2024-01-02 03:04:05|2024-01-02 03:04:05|0", "|/s/warning: old/",
                   "notice: x|0|2024-01-02 03:04:05|2024-01-02 03:04:05|0"},
                  true,
                  ""},
        ReplyCase{"MarkersInsideListingStatAndHashNames",
                  {"[script version]", "1.0.0.27", "[directory listing]",
                   "/s/error: a.txt|3|2024-01-02 03:04:05", "[file hashes]",
                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855|warning: b.txt",
                   "missing|error: c.txt", "[unlisted names]", "/s/error: d|e"},
                  true,
                  ""},
        ReplyCase{"MarkersInsideUnreadableFolderNames",
                  {"[script version]", "1.0.0.32", "[unreadable folders]", "/s/error: private/", "[snapshot]",
                   "|files.v2|", "|/s/", "|/s/error: private/"},
                  true,
                  ""},
        ReplyCase{
            "MarkersInsideAnUploadsTargetName",
            {"[script version]", "1.0.0.27", "[file upload stats]", "saving as: /s/error: a.txt",
             "notice: creating /s/warning: new/ ", "***file_exists /s/error: a.txt", "filesize after: 3",
             "web saved OK", "[file details]", "/s/error: a.txt|3|2024-01-02 03:04:05"},
            true,
            ""},
        ReplyCase{"PhpFatalErrorAfterANameHoldingFileContents",
                  {"[script version]", "1.0.0.27", "[snapshot]", "|files.v2|", "|/s/",
                   "file contents.txt|3|2024-01-02 03:04:05|2024-01-02 03:04:05|0", "<br />",
                   "<b>Fatal error</b>:  Allowed memory size exhausted"},
                  false,
                  "<b>Fatal error</b>:  Allowed memory size exhausted",
                  ErrorKind::AgentReport},
        ReplyCase{"PhpWarningThatLooksAlmostLikeAnEntry",
                  {"[script version]", "1.0.0.27", "[snapshot]", "|files.v2|", "|/s/",
                   "Warning: stat(): failed for /s/a|3|2024-01-02 03:04:05|2024-01-02 03:04:0|0"},
                  false,
                  "Warning: stat(): failed for /s/a|3|2024-01-02 03:04:05|2024-01-02 03:04:0|0",
                  ErrorKind::AgentReport},
        ReplyCase{"ErrorBeforeFileContents",
                  {"[script version]", "1.0.0.26", "error: no chunk_size", "[file contents]"},
                  false,
                  "error: no chunk_size\r\n[file contents]",
                  ErrorKind::AgentReport},
        ReplyCase{
            "ErrorPageTitle",
            {"<html><head><title>404 Not Found</title></head>", "<body><h1>Not Found</h1></body></html>"},
            false,
            "404 Not Found"},
        ReplyCase{
            "MissingVersion",
            {"<html><body>Welcome</body></html>"},
            false,
            "Invalid script version on server or script not accessible.\r\rPlease make sure the application "
            "location http://example.test/pellwick_482915736.php is valid"},
        ReplyCase{
            "ThreePartVersion",
            {"[script version]", "1.0.26"},
            false,
            "Invalid script version on server or script not accessible.\r\rPlease make sure the application "
            "location http://example.test/pellwick_482915736.php is valid"},
        ReplyCase{"Build24TooOld",
                  {"[script version]", "1.0.0.24"},
                  false,
                  "Script version too old. \r\n\r\nYou will need to upgrade your pellwick.php script into "
                  "the newer "
                  "version\r\nCurrent script version: 24\r\nMinimum required: 25"},
        ReplyCase{"OnlyTheFourthPartCounts",
                  {"[script version]", "2.0.0.3"},
                  false,
                  "Script version too old. \r\n\r\nYou will need to upgrade your pellwick.php script into "
                  "the newer "
                  "version\r\nCurrent script version: 3\r\nMinimum required: 25"},
        ReplyCase{"BuildNotANumber",
                  {"[script version]", "1.0.0.beta"},
                  false,
                  "Script version too old. \r\n\r\nYou will need to upgrade your pellwick.php script into "
                  "the newer "
                  "version\r\nCurrent script version: 0\r\nMinimum required: 25"}),
    [](const ::testing::TestParamInfo<ReplyCase>& row) { return std::string(row.param.name); });

// Serves the tests that need more than one verdict, such as two checks in a row or a look at the
// written file; both checks of a test then share one folder.
class CheckServerReplyFileTest : public ::testing::Test {
  protected:
    Status Check(const std::vector<std::string>& lines) {
        // The address is quoted only when the version is missing or malformed, so these tests can
        // pass the same one throughout.
        return CheckServerReply(lines, kUrl, LastReplyFn(data_.Path()));
    }

    TempFolder data_;
};

TEST_F(CheckServerReplyFileTest, TheCheckShowsNothingItself) {
    RecordingUi ui;
    // Must come before the check, so that anything it showed would be recorded. It is declared
    // after ui and therefore destroyed first, while the recorder still exists.
    ScopedUi installed(ui);
    const Status checked = Check({"[script version]", "1.0.0.26", "error: no filename"});
    ASSERT_FALSE(checked);
    // Compares text and kind together, so an agent error that came back as a plain Failure would
    // be caught too.
    EXPECT_EQ(checked.error(), (Error{"error: no filename", ErrorKind::AgentReport}));
    EXPECT_TRUE(ui.Events().empty());
}

TEST_F(CheckServerReplyFileTest, NamesTheAgentLeftOutAreTextsForTheMessages) {
    const std::vector<std::string> reply{"[script version]",   "1.0.0.27",   "[unlisted names]", "/s/a|b.txt",
                                         "/s/two\\nlines.txt", "[snapshot]", "|files.v2|",       "|/s/"};
    EXPECT_TRUE(Check(reply));
    EXPECT_EQ(
        UnlistedNameMessages(reply),
        (std::vector<std::string>{
            "Left out of the server's listing, the name holds a line break or \"|\": /s/a|b.txt",
            "Left out of the server's listing, the name holds a line break or \"|\": /s/two\\nlines.txt"}));
    // A reply without that section yields an empty list, not an error.
    EXPECT_TRUE(UnlistedNameMessages({"[script version]", "1.0.0.27", "[snapshot]", "|files.v2|"}).empty());
}

// Both checks write to the same folder, so the second would fail if the first error were kept
// anywhere between calls.
TEST_F(CheckServerReplyFileTest, AFailedCheckLeavesNothingForTheNext) {
    EXPECT_FALSE(Check({"[script version]", "1.0.0.26", "error: no filename"}));
    EXPECT_TRUE(Check({"[script version]", "1.0.0.26"}));
}

// The file starts with the UTF-8 byte order mark and each line ends in CR LF. The empty last line
// of the first reply adds no further line break.
TEST_F(CheckServerReplyFileTest, LastReplyHoldsTheReplyAsUtf8Lines) {
    EXPECT_EQ(LastReplyFn(data_.Path()), data_.Path() + "LastReply.html");
    EXPECT_TRUE(Check({"[script version]", "1.0.0.26", "[message]", "gr\xC3\xBC\xC3\x9F", ""}));
    EXPECT_EQ(data_.ReadFile("LastReply.html"),
              "\xEF\xBB\xBF[script version]\r\n1.0.0.26\r\n[message]\r\ngr\xC3\xBC\xC3\x9F\r\n");
    // The reply is written even when the check fails, and it replaces the longer one before it
    // completely, leaving no old text at the end.
    EXPECT_FALSE(Check({"<title>Gone</title>"}));
    EXPECT_EQ(data_.ReadFile("LastReply.html"), "\xEF\xBB\xBF<title>Gone</title>\r\n");
}

// Holds an empty line and one of two blanks inside a section, to show that both are dropped, and a
// header with a capital letter for the test of letter case.
const std::vector<std::string> kReply = {"[script version]",
                                         "1.0.0.26",
                                         "[file upload stats]",
                                         "saving as: /s/a.txt",
                                         "",
                                         "  ",
                                         "web saved OK",
                                         "[file details]",
                                         "/s/a.txt|5|2024-01-02 03:04:05",
                                         "[Other]",
                                         "x"};

// The section may be named with or without its brackets. Reading stops at the next header, so the
// details end before "[Other]".
TEST(SectionReaderTest, ReadsOneSectionWithoutBlankLines) {
    EXPECT_EQ(ReadSectionText(kReply, "file details"), "/s/a.txt|5|2024-01-02 03:04:05");
    EXPECT_EQ(ReadSectionText(kReply, "[file upload stats]"), "saving as: /s/a.txt\r\nweb saved OK");
    EXPECT_EQ(ReadSection(kReply, "file upload stats"),
              (std::vector<std::string>{"saving as: /s/a.txt", "web saved OK"}));
}

// An absent section cannot be told from an empty one by the result. "other" does not find
// "[Other]", so callers must give the header's exact letter case.
TEST(SectionReaderTest, AbsentOrDifferentlyCasedSectionIsEmpty) {
    EXPECT_EQ(ReadSectionText(kReply, "custom error"), "");
    EXPECT_EQ(ReadSectionText(kReply, "other"), "");
    EXPECT_TRUE(ReadSection(kReply, "remote_fn").empty());
}

// The second "[a]" directly continues the section and is not collected as text, which gives 1 and
// 2. "[b]" ends it for good, so the 4 under the last "[a]" is left out.
TEST(SectionReaderTest, ARepeatedHeaderGoesOnCollecting) {
    const std::vector<std::string> lines = {"[a]", "1", "[a]", "2", "[b]", "3", "[a]", "4"};
    EXPECT_EQ(ReadSectionText(lines, "a"), "1\r\n2");
}

// Both the folder line and the entry line contain "error:", yet neither counts, because there the
// text is part of a name.
TEST(NameLinesTest, TextInsideNamesIsNotHeldOutsideThem) {
    const std::vector<std::string> names = {"[snapshot]", "|files.v2|", "|/s/error: old/",
                                            "error: a.txt|3|2024-01-02 03:04:05|2024-01-02 03:04:05|0"};
    EXPECT_FALSE(HoldsOutsideFileNames(names, "error:"));
    std::vector<std::string> withMessage = names;
    // This line has neither the leading "|" of a folder nor the fields of an entry, so it counts
    // as a message although it stands in the snapshot section.
    withMessage.push_back("error: directory /s/ not found");
    EXPECT_TRUE(HoldsOutsideFileNames(withMessage, "error:"));
    EXPECT_FALSE(HoldsOutsideFileNames(withMessage, "Error:")) << "letter case counts";
}

// Index 1 follows the header directly and is the path. Index 2 is in the same section but one line
// too late, so its "error:" is a real message; index 0 is the header itself.
TEST(NameLinesTest, OnlyTheLineRightAfterAPathHeaderIsAPath) {
    const std::vector<std::string> lines = {"[remote_fn]", "/s/error: a.txt", "error: could not rename"};
    EXPECT_TRUE(CarriesFileName(lines, 1));
    EXPECT_FALSE(CarriesFileName(lines, 2));
    EXPECT_FALSE(CarriesFileName(lines, 0));
}

// The head includes the matching line but not its line break, so "error: of the file" is cut off.
// Without such a line the whole body comes back, its last line break included. The match needs no
// brackets, and a line that agrees only as far as "file content" does not end the search.
TEST(ReplyHeadTest, EndsWithTheLineThatHoldsFileContents) {
    const struct {
        const char* name;
        std::string body;
        std::string head;
    } cases[] = {
        {"download chunk", "[script version]\r\n1.0.0.26\r\n[file contents]\r\nerror: of the file\r\n",
         "[script version]\r\n1.0.0.26\r\n[file contents]"},
        {"letter case ignored", "[File CONTENTS]\nx", "[File CONTENTS]"},
        {"no contents line", "[script version]\r\nerror: no chunk_size\r\n",
         "[script version]\r\nerror: no chunk_size\r\n"},
        {"marker on the last line", "a\r\n[file contents]", "a\r\n[file contents]"},
        {"a near miss goes on searching", "file content\r\nfile contents\r\nx",
         "file content\r\nfile contents"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplyHead(c.body), c.head) << c.name;
    }
}

// No value means the text lacks four parts, while 0 means the fourth part is not a number. The
// table above shows the difference to the user: the first is reported as an inaccessible script,
// the second as one that is too old.
TEST(ScriptVersionTest, BuildNumberRule) {
    EXPECT_EQ(ScriptBuildNumber("1.0.0.26"), 26);
    EXPECT_EQ(ScriptBuildNumber("1.0.0.x"), 0);
    EXPECT_EQ(ScriptBuildNumber("1.0.26"), std::nullopt);
    EXPECT_EQ(ScriptBuildNumber(""), std::nullopt);
    // Ties the program's own agent version to the minimum: raising the minimum above that build
    // without raising the constant fails here.
    EXPECT_TRUE(IsSupportedScriptVersion(kAgentScriptVersion));
    EXPECT_TRUE(IsSupportedScriptVersion("0.0.0.25"));
    EXPECT_FALSE(IsSupportedScriptVersion("9.9.9.24"));
}

// The size is beyond 32 bits, so a narrower integer on the way would change it.
TEST(FileStatTest, FormatsAndReadsTheAgentForm) {
    const DateTime modified = EncodeDateTime(2024, 1, 2, 3, 4, 5);
    EXPECT_EQ(FormatFileStat("/s/a b.txt", 1234567890123, modified),
              "/s/a b.txt|1234567890123|2024-01-02 03:04:05");
    // Blanks around each field are trimmed and a T may stand between date and time, but the blank
    // inside "a b.txt" belongs to the path and stays.
    const std::optional<TFileStat> stat = ParseFileStat(" /s/a b.txt | 1234567890123 | 2024-01-02T03:04:05 ");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->path, "/s/a b.txt");
    EXPECT_EQ(stat->size, 1234567890123);
    EXPECT_TRUE(SameDateTime(stat->modified, modified));
}

// Each row breaks one thing: no text at all, a missing date, a letter after the digits of the
// size, and a date that cannot be read. The size is refused outright, not read as 12.
TEST(FileStatTest, RejectsWhatIsNotAStat) {
    EXPECT_FALSE(ParseFileStat(""));
    EXPECT_FALSE(ParseFileStat("/s/a.txt|12"));
    EXPECT_FALSE(ParseFileStat("/s/a.txt|12x|2024-01-02 03:04:05"));
    EXPECT_FALSE(ParseFileStat("/s/a.txt|12|yesterday"));
}

}  // namespace
}  // namespace pellwick
