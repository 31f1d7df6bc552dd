// pellwick-cli compare: rows and totals as text and JSON, and its failures, on a fixture site.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <utility>

#include "cli/cli_main.h"
#include "cli/compare_command.h"
#include "cli/exit_codes.h"
#include "cli/terminal_ui.h"
#include "common/date_time.h"
#include "common/text.h"
#include "support/fake_directory_lister.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

// Compares a small local tree with a snapshot of the server's tree and checks the rows, totals,
// messages and exit codes of the compare command. The fixture writes both sides to a temporary
// folder, and each test adds options or replaces files before running. Most runs go through the
// full command line; the unreadable folder test calls the command directly so that it can pass its
// own lister. Tests that change the snapshot or the tree affect only their own fixture, as each
// test gets a new one.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// The two sides are laid out to give each basic kind of row: index.php and logo.png exist on both
// sides with equal sizes and different times, new.txt only locally, gone.html only in the
// snapshot, and img/ as a folder on both.
class CompareCommandTest : public ::testing::Test {
  protected:
    CompareCommandTest() {
        const DateTime when = EncodeDateTime(2024, 6, 1, 8, 0, 0);
        folder.WriteTree({{"site/index.php", "12345", when},
                          {"site/img/logo.png", "1", when},
                          {"site/new.txt", "12", when}});
        // A line that starts with a bar and holds a path opens a folder, and the file lines after
        // it belong to that folder, so logo.png must stay below the img line.
        folder.WriteFile("p.snapshot",
                         "\xEF\xBB\xBF|files.v2|\r\n|/var/www/site/\r\n"
                         "index.php|5|2024-06-01 10:00:00|2024-06-01 10:00:00|0\r\n"
                         "gone.html|9|2024-06-01 10:00:00|2024-06-01 10:00:00|0\r\n"
                         "|/var/www/site/img/\r\n"
                         "logo.png|1|2024-06-01 10:00:30|2024-06-01 10:00:30|0\r\n");
    }

    CliRun Run(std::vector<std::string> extra) {
        std::vector<std::string> args = Arguments(std::move(extra));
        std::ostringstream out, err;
        int code = RunCli(args, testing::TestFolders(folder), out, err);
        return {code, out.str(), err.str()};
    }

    // As RunCli runs the command, with a lister of the test's own for the local tree.
    CliRun RunWithLister(std::vector<std::string> extra, const platform::DirectoryLister& lister) {
        std::vector<std::string> args = Arguments(std::move(extra));
        std::istringstream in;
        std::ostringstream out, err;
        TerminalUi ui(in, err, {});
        const Context context = testing::MakeTestContext(folder, ui);
        // The command function gets only what follows its own name, so the leading "compare" that
        // RunCli needs is dropped here.
        int code = RunCompareCommand(context, {args.begin() + 1, args.end()}, out, err, lister);
        return {code, out.str(), err.str()};
    }

    std::vector<std::string> Arguments(std::vector<std::string> extra) const {
        std::vector<std::string> args{"compare",
                                      "--local",
                                      folder.Path() + "site",
                                      "--snapshot",
                                      folder.Path() + "p.snapshot",
                                      "--remote-root",
                                      "/var/www/site",
                                      "--offset",
                                      "2"};
        // The extra options come last, so a repeated option such as --local replaces the fixture's
        // value. The missing root test relies on that.
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    testing::TempFolder folder;
};

TEST_F(CompareCommandTest, PrintsOneLinePerRowAndTheTotals) {
    CliRun run = Run({});
    ASSERT_EQ(run.code, 0) << run.err;
    // The snapshot's times are already in local time; the offset only applies to recorded server times.
    EXPECT_EQ(run.out,
              "server only\tgone.html\t\t\t9\t2024-06-01 10:00:00\n"
              "modified\tindex.php\t5\t2024-06-01 08:00:00\t5\t2024-06-01 10:00:00\n"
              "local only\tnew.txt\t2\t2024-06-01 08:00:00\t\t\n"
              "modified\timg/logo.png\t1\t2024-06-01 08:00:00\t1\t2024-06-01 10:00:30\n"
              "identical\timg/\t\t\t\t\n"
              "Total files (Local): 3, total size: 8b,                         "
              "Total files (Remote): 3, total size: 15b\n");
}

TEST_F(CompareCommandTest, JsonListsRowsTotalsAndTheSameSizeUpdatedCount) {
    CliRun run = Run({"--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    ASSERT_EQ(document["rows"].size(), 5u) << run.out;
    // Rows are taken by position, in the same order as the text output: gone.html, index.php, then
    // new.txt at index 2.
    const nlohmann::json& added = document["rows"][2];
    EXPECT_EQ(added["status"], "local only");
    EXPECT_EQ(added["statusId"], "ID_1_right_only_new");
    EXPECT_EQ(added["path"], "new.txt");
    EXPECT_EQ(added["directory"], false);
    EXPECT_EQ(added["local"], nlohmann::json({{"size", 2}, {"date", "2024-06-01 08:00:00"}}));
    EXPECT_TRUE(added["remote"].is_null());
    EXPECT_EQ(document["totals"],
              nlohmann::json({{"localFiles", 3}, {"localSize", 8}, {"remoteFiles", 3}, {"remoteSize", 15}}));
    // These are index.php and logo.png: 5 and 1 bytes on both sides, but with other times.
    EXPECT_EQ(document["sameSizeUpdated"], 2);
    EXPECT_TRUE(document["problems"].empty());
    EXPECT_EQ(run.err, "");
}

TEST_F(CompareCommandTest, UploadRecordsSettleAPair) {
    // index.php was uploaded by this program at its current time; the server has reported its time since.
    // Keys are stored in lower case, as the program writes them.
    folder.WriteFile("p.uploaded_files",
                     "\xEF\xBB\xBF" + LowerCase(folder.Path()) +
                         "site/index.php|-|2024-06-01 10:00:00.000|2024-06-01 08:00:00.200\r\n");
    // The server time recorded here is 12:00, and less the offset of 2 it is the 10:00 of the
    // snapshot. The upload record's 08:00:00.200 lies 200 milliseconds past the local file's time,
    // and the pair still counts as identical.
    folder.WriteFile("p.remote_files", "\xEF\xBB\xBF/var/www/site/index.php|5|2024-06-01 12:00:00.000||\r\n");
    CliRun run = Run({"--uploaded-files", folder.Path() + "p.uploaded_files", "--remote-files",
                      folder.Path() + "p.remote_files"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("identical\tindex.php\t"), std::string::npos) << run.out;
}

TEST_F(CompareCommandTest, RunsFromAProjectInTheDataFolder) {
    // In a project file the setting's name stands in brackets and its value on the next line after
    // a ">". These two settings take the place of --local and --remote-root.
    folder.WriteFile("demo.synch", "[edLocalRootDirectory.Text]\r\n>" + folder.Path() +
                                       "site\r\n[edRemoteRootDirectory.Text]\r\n>/var/www/site\r\n");
    // No --snapshot is given below, so the snapshot has to lie in the data folder under the
    // project's name.
    folder.WriteFile("demo.snapshot", folder.ReadFile("p.snapshot"));
    std::ostringstream out, err;
    ASSERT_EQ(RunCli({"compare", "--project", "demo"}, testing::TestFolders(folder), out, err), 0)
        << err.str();
    EXPECT_NE(out.str().find("local only\tnew.txt\t2\t2024-06-01 08:00:00\t\t\n"), std::string::npos)
        << out.str();

    std::ostringstream missingOut, missingErr;
    EXPECT_EQ(
        RunCli({"compare", "--project", "absent"}, testing::TestFolders(folder), missingOut, missingErr), 1);
    EXPECT_EQ(missingErr.str(), "error: Project not found: absent\n");
    EXPECT_EQ(missingOut.str(), "");
}

TEST_F(CompareCommandTest, FailuresEndWithoutRows) {
    CliRun missingRoot = Run({"--local", folder.Path() + "nowhere"});
    EXPECT_EQ(missingRoot.code, 1);
    EXPECT_EQ(missingRoot.out, "");
    // The message shows the path with the closing slash that the option lacked.
    EXPECT_EQ(missingRoot.err, "error: Path not found: " + folder.Path() + "nowhere/\n");

    // The damaged size stands on the third line, after the format line and the folder line, which
    // is the line number the message must give. The byte order mark is left out as well, without
    // changing that count.
    folder.WriteFile("p.snapshot", "|files.v2|\r\n|/var/www/site/\r\nindex.php|five|x|y|0\r\n");
    CliRun damaged = Run({});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("Comparison failed: the snapshot file " + folder.Path() +
                               "p.snapshot is damaged at line 3: the size is not a whole number of bytes"),
              std::string::npos)
        << damaged.err;

    // The snapshot is still damaged at this point, yet the result is the usage code 2 and not 1,
    // so the options are judged before the files are read.
    CliRun wrong = Run({"--bogus"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.err.find("--bogus"), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.out, "");
}

// A script must not take the rows for the whole tree when a local folder could not be read.
TEST_F(CompareCommandTest, AnUnreadableLocalFolderGoesToStandardErrorAndFails) {
    // Wraps the real lister and fails for one folder only, so the rest of the tree is still read
    // and compared.
    testing::FailingDirectoryLister failing(platform::SystemDirectoryLister());
    const std::string locked = folder.Path() + "site/img/";
    failing.FailFolder(locked, "Permission denied");

    CliRun run = RunWithLister({}, failing);
    EXPECT_EQ(run.code, kExitFailed);
    EXPECT_EQ(run.err, "Cannot read " + locked + ": Permission denied\n");
    // logo.png must not appear as "server only", since nobody knows whether it exists locally. Its
    // local fields stay empty and the snapshot's values are kept, while gone.html, whose folder
    // could be read, is still reported as missing locally.
    EXPECT_NE(run.out.find("local unreadable\timg/logo.png\t\t\t1\t2024-06-01 10:00:30\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("server only\tgone.html\t"), std::string::npos) << run.out;

    CliRun json = RunWithLister({"--json"}, failing);
    EXPECT_EQ(json.code, kExitFailed);
    EXPECT_EQ(nlohmann::json::parse(json.out)["problems"],
              nlohmann::json::array({{{"path", locked}, {"reason", "Permission denied"}}}))
        << json.out;

    // The same call with the plain lister succeeds, which shows that the failure above comes from
    // the locked folder and not from the way the command is called here.
    CliRun readable = RunWithLister({"--json"}, platform::SystemDirectoryLister());
    EXPECT_EQ(readable.code, 0) << readable.err;
    EXPECT_TRUE(nlohmann::json::parse(readable.out)["problems"].empty()) << readable.out;
}

TEST_F(CompareCommandTest, ChangesOnlyHidesIdenticalAndFolderRows) {
    CliRun run = Run({"--changes-only"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.find("identical\t"), std::string::npos) << run.out;
    // The tab after the slash matters: it matches the folder's own row only, while the row of
    // img/logo.png has to stay.
    EXPECT_EQ(run.out.find("img/\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("local only\tnew.txt"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("server only\tgone.html"), std::string::npos) << run.out;
    const nlohmann::json document = nlohmann::json::parse(Run({"--changes-only", "--json"}).out);
    // Five rows less the one for img/, which is the fixture's only identical row.
    EXPECT_EQ(document["rows"].size(), 4u);
}

TEST_F(CompareCommandTest, ExitCodeTellsWhetherTheTreesDiffer) {
    // Without the option the same differing trees end with 0, as the first test shows; with it a
    // difference alone gives the failure code.
    EXPECT_EQ(Run({"--exit-code"}).code, kExitFailed);
    // The same tree on both sides: only identical rows.
    const DateTime when = EncodeDateTime(2024, 6, 1, 8, 0, 0);
    testing::TempFolder same;
    // Run always compares the fixture's tree, so this pair gets a folder and a command line of its
    // own. Size and time agree exactly on both sides, 5 bytes at 08:00:00.
    same.WriteTree({{"site/index.php", "12345", when}});
    same.WriteFile("p.snapshot",
                   "\xEF\xBB\xBF|files.v2|\r\n|/var/www/site/\r\nindex.php|5|2024-06-01 08:00:00|"
                   "2024-06-01 08:00:00|0\r\n");
    std::ostringstream out, err;
    const int code = RunCli({"compare", "--local", same.Path() + "site", "--snapshot",
                             same.Path() + "p.snapshot", "--remote-root", "/var/www/site", "--exit-code"},
                            testing::TestFolders(same), out, err);
    EXPECT_EQ(code, kExitDone) << out.str() << err.str();
    EXPECT_NE(out.str().find("identical\tindex.php"), std::string::npos) << out.str();
}

TEST_F(CompareCommandTest, ProjectAndExplicitTreeOptionsExcludeEachOther) {
    // Run already passes --local, --snapshot and --remote-root, so adding --project is enough for
    // the conflict. No project named demo exists here, but the usage code shows that the options
    // are refused before it is looked for.
    CliRun run = Run({"--project", "demo"});
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_NE(run.err.find("--project"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(CompareCommandTest, NamesThatAreNotUtf8StayRecoverableAndEscaped) {
    const DateTime when = EncodeDateTime(2024, 6, 1, 8, 0, 0);
    // The byte E9 followed by a full stop is not valid UTF-8. The second name is valid but holds a
    // tab, because "\t" ends before "here"; printed raw, it would add a column to the text output.
    folder.WriteTree({{"site/caf\xE9.txt", "abc", when}, {"site/tab\there.txt", "abc", when}});
    CliRun json = Run({"--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    bool found = false;
    for (const nlohmann::json& row : document["rows"]) {
        // The checks inside run for every row that has this field, so they also prove that no
        // other name gets it, not even the one with the tab.
        if (row.contains("pathBytes")) {
            found = true;
            // The replacement character stands where the byte was, so this text no longer names
            // the file on disk. A reader that needs the real name has to take pathBytes.
            EXPECT_EQ(row["path"], "caf\xEF\xBF\xBD.txt");
            EXPECT_EQ(row["pathBytes"], "Y2Fm6S50eHQ=");
        }
    }
    // Without this the test would pass when no row had the field, as the loop would then check
    // nothing.
    EXPECT_TRUE(found) << json.out;
    EXPECT_NE(json.err.find("warning: a name is not valid UTF-8: caf\\xE9.txt"), std::string::npos)
        << json.err;

    CliRun text = Run({});
    EXPECT_NE(text.out.find("local only\tcaf\\xE9.txt\t"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("local only\ttab\\there.txt\t"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace pellwick::cli
