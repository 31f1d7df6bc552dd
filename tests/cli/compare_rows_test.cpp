// The bytes of compare's rows, text and JSON, on a tree of awkward names, unreadable parts, five statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "cli/compare_command.h"
#include "cli/terminal_ui.h"
#include "common/base64.h"
#include "common/date_time.h"
#include "common/text.h"
#include "support/fake_directory_lister.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

// Runs the compare command on a made-up local tree and a server snapshot, and compares its output
// and error text with literals byte for byte. The fixture writes the snapshot to a temporary
// folder, Run supplies a fake directory listing with two failures built in, and the parts that
// change from run to run are replaced by fixed marks. The three tests share this input and differ
// in the options they add, so a changed name, size or date in the input has to be followed through
// the expected texts of all three.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

class CompareRowsTest : public ::testing::Test {
  protected:
    // The server side has five files of 5, 9, 3, 1 and 4 bytes, which gives the 5 files and 22
    // bytes in the totals. gone "old".html is the one without a local partner and ends as server
    // only.
    CompareRowsTest() {
        // Makes site/ a real folder on the disk. The listing comes from the fake lister in Run, so
        // .keep appears in no row and no total.
        folder.WriteFile("site/.keep", "");
        // The text starts with a UTF-8 byte order mark and a format line. A line with a path
        // between two bars names a folder, and the file lines after it belong to that folder until
        // the next such line, so a.css is compared as Dir With Space/a.css. Lines end in CR LF.
        folder.WriteFile("p.snapshot",
                         "\xEF\xBB\xBF|files.v2|\r\n|/var/www/site/\r\n"
                         "plain.txt|5|2024-06-01 10:00:00|2024-06-01 10:00:00|0\r\n"
                         "gone \"old\".html|9|2024-06-01 10:00:00|2024-06-01 10:00:00|0\r\n"
                         "\xE6\x97\xA5\xE6\x9C\xAC.txt|3|2024-06-01 10:00:30|2024-06-01 10:00:30|0\r\n"
                         "|/var/www/site/Dir With Space/\r\n"
                         "a.css|1|2024-06-01 10:00:00|2024-06-01 10:00:00|0\r\n"
                         "|/var/www/site/locked/\r\n"
                         "inside.txt|4|2024-06-01 10:00:00|2024-06-01 10:00:00|0\r\n");
    }

    // Runs the command with the common arguments followed by extra. It is called directly with
    // string streams, so no process is started, and both texts come back with the temporary folder
    // replaced so that they can be compared with fixed literals.
    CliRun Run(std::vector<std::string> extra) {
        // The base date of the local files. Adding to it moves whole days: when + 1 prints as
        // 2024-06-02 08:00:00 for the name with a tab, and when + 2 as 2024-06-03 08:00:00 for the
        // one with a backslash.
        const DateTime when = EncodeDateTime(2024, 6, 1, 8, 0, 0);
        const std::string root = folder.Path() + "site/";
        // Eleven files whose contents set their sizes, "12345" counting as 5 bytes. Two drop out
        // through the failures set below, which leaves 9 files and 5+1+2+3+4+5+3+1+2 = 26 bytes,
        // the local totals in the expected output. The odd names each touch a rule of the output:
        // tab, backslash, quote, control character, line break and bytes that are not UTF-8.
        testing::FakeDirectoryLister fake(root, {{"plain.txt", "12345", when},
                                                 {"tab\there.txt", "1", when + 1},
                                                 {"back\\slash.txt", "22", when + 2},
                                                 {"quote\"d.txt", "333", when},
                                                 {"ctl\x01.txt", "4444", when},
                                                 {"caf\xE9.txt", "55555", when},
                                                 {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "666", when},
                                                 {"Dir With Space/a.css", "7", when},
                                                 {"Dir With Space/new\r\n.js", "88", when},
                                                 {"locked/inside.txt", "9999", when},
                                                 {"open/bad\xFF.txt", "1", when}});
        testing::FailingDirectoryLister failing(fake);
        // The folder fails as a whole, so its file is missing from the local total although fake
        // holds it. The server knows locked/inside.txt, and its row has to say local unreadable: a
        // file that could not be seen must not look like one that is gone.
        failing.FailFolder(root + "locked/", "Permission denied");
        // Here a single entry fails. The server has no such file, so it gives a problem but no
        // row. Its name holds the byte FF, which never occurs in UTF-8, so the problem's path
        // needs the same care as a row's.
        failing.FailEntry(root + "open/bad\xFF.txt", "Input/output error");
        // The remote root lacks the closing slash that the snapshot's folder lines have. The
        // offset of 2 does not alter the printed dates: plain.txt still shows 08:00 for the local
        // side and 10:00 for the server.
        std::vector<std::string> args{
            "--local",       root,       "--snapshot", folder.Path() + "p.snapshot", "--remote-root",
            "/var/www/site", "--offset", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::istringstream in;
        // Kept apart because rows go to one and messages to the other; JSON with messages mixed in
        // would not parse.
        std::ostringstream out, err;
        TerminalUi ui(in, err, {});
        const Context context = testing::MakeTestContext(folder, ui);
        const int code = RunCompareCommand(context, args, out, err, failing);
        // The problem's name is not UTF-8, so its exact bytes, the temporary folder's among them, are given.
        const std::string badBytes = EncodeBase64(root + "open/bad\xFF.txt");
        // The readable path does not occur inside the Base64 text, so the output needs two
        // replacements and the error text one.
        return {code, ReplaceAll(ReplaceAll(out.str(), badBytes, "<bytes>"), folder.Path(), "<tmp>/"),
                ReplaceAll(err.str(), folder.Path(), "<tmp>/")};
    }

    testing::TempFolder folder;
};

// The bytes below are those of the rows as the output was written before it was buffered.
TEST_F(CompareRowsTest, TextRowsKeepTheirBytes) {
    const CliRun run = Run({});
    EXPECT_EQ(run.code, 1);
    // Files at the root come first, in byte order, then those in folders, then the folders' own
    // rows and the totals. Tabs part the columns, and a side without a file leaves its two columns
    // empty. A tab or line break in a name is therefore written as an escape, a backslash is
    // doubled to tell it from an escape, and the stray byte E9 becomes the four characters \xE9.
    // The quote, the control character and valid UTF-8 pass unchanged.
    EXPECT_EQ(run.out,
              "local only\tback\\\\slash.txt\t2\t2024-06-03 08:00:00\t\t\n"
              "local only\tcaf\\xE9.txt\t5\t2024-06-01 08:00:00\t\t\n"
              "local only\tctl\x01.txt\t4\t2024-06-01 08:00:00\t\t\n"
              "server only\tgone \"old\".html\t\t\t9\t2024-06-01 10:00:00\n"
              "modified\tplain.txt\t5\t2024-06-01 08:00:00\t5\t2024-06-01 10:00:00\n"
              "local only\tquote\"d.txt\t3\t2024-06-01 08:00:00\t\t\n"
              "local only\ttab\\there.txt\t1\t2024-06-02 08:00:00\t\t\n"
              "modified\t\xE6\x97\xA5\xE6\x9C\xAC.txt\t3\t2024-06-01 08:00:00\t3\t2024-06-01 10:00:30\n"
              "modified\tDir With Space/a.css\t1\t2024-06-01 08:00:00\t1\t2024-06-01 10:00:00\n"
              "local only\tDir With Space/new\\r\\n.js\t2\t2024-06-01 08:00:00\t\t\n"
              "local unreadable\tlocked/inside.txt\t\t\t4\t2024-06-01 10:00:00\n"
              "identical\tDir With Space/\t\t\t\t\n"
              "identical\tlocked/\t\t\t\t\n"
              "Total files (Local): 9, total size: 26b,                         Total files (Remote): 5, "
              "total size: 22b\n");
    // The problems keep their raw bytes, FF included, while the warning spells E9 out as an
    // escape. The problem's bad name gets no warning here, unlike in the JSON run.
    EXPECT_EQ(run.err,
              "Cannot read <tmp>/site/locked/: Permission denied\n"
              "Cannot read <tmp>/site/open/bad\xFF.txt: Input/output error\n"
              "warning: a name is not valid UTF-8: caf\\xE9.txt\n");
}

// Rows first, then the problems: the order of the warnings for names that are not UTF-8 as well.
TEST_F(CompareRowsTest, JsonRowsKeepTheirBytes) {
    const CliRun run = Run({"--json"});
    EXPECT_EQ(run.code, 1);
    // The rows are those of the text output in the same order, with their keys sorted. JSON has to
    // be UTF-8, so a bad byte becomes the replacement character EF BF BD, and pathBytes adds the
    // exact name in Base64: the eight bytes of caf\xE9.txt give Y2Fm6S50eHQ=. A missing side is
    // null and a folder that is there is an empty object. sameSizeUpdated is 3 because three
    // modified files, of 5, 3 and 1 bytes, have equal sizes on both sides.
    EXPECT_EQ(run.out,
              "{\n"
              " \"problems\": [\n"
              "  {\n"
              "   \"path\": \"<tmp>/site/locked/\",\n"
              "   \"reason\": \"Permission denied\"\n"
              "  },\n"
              "  {\n"
              "   \"path\": \"<tmp>/site/open/bad\xEF\xBF\xBD.txt\",\n"
              "   \"pathBytes\": \"<bytes>\",\n"
              "   \"reason\": \"Input/output error\"\n"
              "  }\n"
              " ],\n"
              " \"rows\": [\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-03 08:00:00\",\n"
              "    \"size\": 2\n"
              "   },\n"
              "   \"path\": \"back\\\\slash.txt\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 5\n"
              "   },\n"
              "   \"path\": \"caf\xEF\xBF\xBD.txt\",\n"
              "   \"pathBytes\": \"Y2Fm6S50eHQ=\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 4\n"
              "   },\n"
              "   \"path\": \"ctl\\u0001.txt\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": null,\n"
              "   \"path\": \"gone \\\"old\\\".html\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:00\",\n"
              "    \"size\": 9\n"
              "   },\n"
              "   \"status\": \"server only\",\n"
              "   \"statusId\": \"ID_2_left_only_deleted\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 5\n"
              "   },\n"
              "   \"path\": \"plain.txt\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:00\",\n"
              "    \"size\": 5\n"
              "   },\n"
              "   \"status\": \"modified\",\n"
              "   \"statusId\": \"ID_4_updated\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 3\n"
              "   },\n"
              "   \"path\": \"quote\\\"d.txt\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-02 08:00:00\",\n"
              "    \"size\": 1\n"
              "   },\n"
              "   \"path\": \"tab\\there.txt\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 3\n"
              "   },\n"
              "   \"path\": \"\xE6\x97\xA5\xE6\x9C\xAC.txt\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:30\",\n"
              "    \"size\": 3\n"
              "   },\n"
              "   \"status\": \"modified\",\n"
              "   \"statusId\": \"ID_4_updated\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 1\n"
              "   },\n"
              "   \"path\": \"Dir With Space/a.css\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:00\",\n"
              "    \"size\": 1\n"
              "   },\n"
              "   \"status\": \"modified\",\n"
              "   \"statusId\": \"ID_4_updated\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 2\n"
              "   },\n"
              "   \"path\": \"Dir With Space/new\\r\\n.js\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": null,\n"
              "   \"path\": \"locked/inside.txt\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:00\",\n"
              "    \"size\": 4\n"
              "   },\n"
              "   \"status\": \"local unreadable\",\n"
              "   \"statusId\": \"ID_12_local_unreadable\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": true,\n"
              "   \"local\": {},\n"
              "   \"path\": \"Dir With Space/\",\n"
              "   \"remote\": {},\n"
              "   \"status\": \"identical\",\n"
              "   \"statusId\": \"ID_0_identical\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": true,\n"
              "   \"local\": null,\n"
              "   \"path\": \"locked/\",\n"
              "   \"remote\": {},\n"
              "   \"status\": \"identical\",\n"
              "   \"statusId\": \"ID_0_identical\"\n"
              "  }\n"
              " ],\n"
              " \"sameSizeUpdated\": 3,\n"
              " \"serverUnreadable\": [],\n"
              " \"totals\": {\n"
              "  \"localFiles\": 9,\n"
              "  \"localSize\": 26,\n"
              "  \"remoteFiles\": 5,\n"
              "  \"remoteSize\": 22\n"
              " }\n"
              "}\n");
    // One line more than in the text run: here the problem's path is part of the output and has to
    // be made valid too. Its warning comes after the row's, although "problems" is printed before
    // "rows".
    EXPECT_EQ(run.err,
              "Cannot read <tmp>/site/locked/: Permission denied\n"
              "Cannot read <tmp>/site/open/bad\xFF.txt: Input/output error\n"
              "warning: a name is not valid UTF-8: caf\\xE9.txt\n"
              "warning: a name is not valid UTF-8: <tmp>/site/open/bad\\xFF.txt\n");
    // nlohmann's parser also rejects text that is not valid UTF-8, so this would catch a raw E9 or
    // FF even if it had been copied into the literal above.
    EXPECT_TRUE(nlohmann::json::accept(run.out));
}

TEST_F(CompareRowsTest, ChangesOnlyJsonKeepsItsBytes) {
    const CliRun run = Run({"--json", "--changes-only"});
    // The two folder rows are gone, as they are the identical ones in this tree, which leaves 11
    // of the 13 rows. The unreadable file stays, since it is not known to be unchanged. The
    // problems, sameSizeUpdated and the totals equal those of the full run: the option filters
    // rows and not counts.
    EXPECT_EQ(run.out,
              "{\n"
              " \"problems\": [\n"
              "  {\n"
              "   \"path\": \"<tmp>/site/locked/\",\n"
              "   \"reason\": \"Permission denied\"\n"
              "  },\n"
              "  {\n"
              "   \"path\": \"<tmp>/site/open/bad\xEF\xBF\xBD.txt\",\n"
              "   \"pathBytes\": \"<bytes>\",\n"
              "   \"reason\": \"Input/output error\"\n"
              "  }\n"
              " ],\n"
              " \"rows\": [\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-03 08:00:00\",\n"
              "    \"size\": 2\n"
              "   },\n"
              "   \"path\": \"back\\\\slash.txt\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 5\n"
              "   },\n"
              "   \"path\": \"caf\xEF\xBF\xBD.txt\",\n"
              "   \"pathBytes\": \"Y2Fm6S50eHQ=\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 4\n"
              "   },\n"
              "   \"path\": \"ctl\\u0001.txt\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": null,\n"
              "   \"path\": \"gone \\\"old\\\".html\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:00\",\n"
              "    \"size\": 9\n"
              "   },\n"
              "   \"status\": \"server only\",\n"
              "   \"statusId\": \"ID_2_left_only_deleted\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 5\n"
              "   },\n"
              "   \"path\": \"plain.txt\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:00\",\n"
              "    \"size\": 5\n"
              "   },\n"
              "   \"status\": \"modified\",\n"
              "   \"statusId\": \"ID_4_updated\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 3\n"
              "   },\n"
              "   \"path\": \"quote\\\"d.txt\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-02 08:00:00\",\n"
              "    \"size\": 1\n"
              "   },\n"
              "   \"path\": \"tab\\there.txt\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 3\n"
              "   },\n"
              "   \"path\": \"\xE6\x97\xA5\xE6\x9C\xAC.txt\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:30\",\n"
              "    \"size\": 3\n"
              "   },\n"
              "   \"status\": \"modified\",\n"
              "   \"statusId\": \"ID_4_updated\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 1\n"
              "   },\n"
              "   \"path\": \"Dir With Space/a.css\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:00\",\n"
              "    \"size\": 1\n"
              "   },\n"
              "   \"status\": \"modified\",\n"
              "   \"statusId\": \"ID_4_updated\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": {\n"
              "    \"date\": \"2024-06-01 08:00:00\",\n"
              "    \"size\": 2\n"
              "   },\n"
              "   \"path\": \"Dir With Space/new\\r\\n.js\",\n"
              "   \"remote\": null,\n"
              "   \"status\": \"local only\",\n"
              "   \"statusId\": \"ID_1_right_only_new\"\n"
              "  },\n"
              "  {\n"
              "   \"directory\": false,\n"
              "   \"local\": null,\n"
              "   \"path\": \"locked/inside.txt\",\n"
              "   \"remote\": {\n"
              "    \"date\": \"2024-06-01 10:00:00\",\n"
              "    \"size\": 4\n"
              "   },\n"
              "   \"status\": \"local unreadable\",\n"
              "   \"statusId\": \"ID_12_local_unreadable\"\n"
              "  }\n"
              " ],\n"
              " \"sameSizeUpdated\": 3,\n"
              " \"serverUnreadable\": [],\n"
              " \"totals\": {\n"
              "  \"localFiles\": 9,\n"
              "  \"localSize\": 26,\n"
              "  \"remoteFiles\": 5,\n"
              "  \"remoteSize\": 22\n"
              " }\n"
              "}\n");
}

}  // namespace
}  // namespace pellwick::cli
