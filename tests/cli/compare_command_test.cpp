// pellwick-cli compare: rows and totals as text and JSON, and its failures, on a fixture site.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "cli/cli_main.h"
#include "cli/compare_command.h"
#include "cli/terminal_ui.h"
#include "common/date_time.h"
#include "common/text.h"
#include "support/fake_directory_lister.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

class CompareCommandTest : public ::testing::Test {
  protected:
    CompareCommandTest() {
        const DateTime when = EncodeDateTime(2024, 6, 1, 8, 0, 0);
        folder.WriteTree({{"site/index.php", "12345", when},
                          {"site/img/logo.png", "1", when},
                          {"site/new.txt", "12", when}});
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
        TerminalUi ui(in, out, err, {});
        const Context context = testing::MakeTestContext(folder, ui);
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
              "ID_2_left_only_deleted\tgone.html\t\t\t9\t2024-06-01 10:00:00\n"
              "ID_4_updated\tindex.php\t5\t2024-06-01 08:00:00\t5\t2024-06-01 10:00:00\n"
              "ID_1_right_only_new\tnew.txt\t2\t2024-06-01 08:00:00\t\t\n"
              "ID_4_updated\timg/logo.png\t1\t2024-06-01 08:00:00\t1\t2024-06-01 10:00:30\n"
              "ID_0_identical\timg/\t\t\t\t\n"
              "Total files (Local): 3, total size: 8b,                         "
              "Total files (Remote): 3, total size: 15b\n");
}

TEST_F(CompareCommandTest, JsonListsRowsTotalsAndTheSameSizeUpdatedCount) {
    CliRun run = Run({"--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("{\"status\":\"ID_1_right_only_new\",\"path\":\"new.txt\",\"directory\":false,"
                           "\"local\":{\"size\":2,\"date\":\"2024-06-01 08:00:00\"},\"remote\":null}"),
              std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find("\"totals\":{\"localFiles\":3,\"localSize\":8,\"remoteFiles\":3,\"remoteSize\":15},"
                     "\"sameSizeUpdated\":2,\"problems\":[]}"),
        std::string::npos)
        << run.out;
}

TEST_F(CompareCommandTest, UploadRecordsSettleAPair) {
    // index.php was uploaded by this program at its current time; the server has reported its time since.
    // Keys are stored in lower case, as the program writes them.
    folder.WriteFile("p.uploaded_files",
                     "\xEF\xBB\xBF" + LowerCase(folder.Path()) +
                         "site/index.php|-|2024-06-01 10:00:00.000|2024-06-01 08:00:00.200\r\n");
    folder.WriteFile("p.remote_files", "\xEF\xBB\xBF/var/www/site/index.php|5|2024-06-01 12:00:00.000||\r\n");
    CliRun run = Run({"--uploaded-files", folder.Path() + "p.uploaded_files", "--remote-files",
                      folder.Path() + "p.remote_files"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("ID_0_identical\tindex.php\t"), std::string::npos) << run.out;
}

TEST_F(CompareCommandTest, RunsFromAProjectInTheDataFolder) {
    folder.WriteFile("demo.synch", "[edLocalRootDirectory.Text]\r\n>" + folder.Path() +
                                       "site\r\n[edRemoteRootDirectory.Text]\r\n>/var/www/site\r\n");
    folder.WriteFile("demo.snapshot", folder.ReadFile("p.snapshot"));
    std::ostringstream out, err;
    ASSERT_EQ(RunCli({"compare", "--project", "demo"}, testing::TestFolders(folder), out, err), 0)
        << err.str();
    EXPECT_NE(out.str().find("ID_1_right_only_new\tnew.txt\t2\t2024-06-01 08:00:00\t\t\n"), std::string::npos)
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
    EXPECT_EQ(missingRoot.err, "error: Path not found: " + folder.Path() + "nowhere/\n");

    folder.WriteFile("p.snapshot", "|files.v2|\r\n|/var/www/site/\r\nindex.php|five|x|y|0\r\n");
    CliRun damaged = Run({});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("Comparison failed: the snapshot file " + folder.Path() +
                               "p.snapshot is damaged at line 3: the size is not a whole number of bytes"),
              std::string::npos)
        << damaged.err;

    CliRun wrong = Run({"--bogus"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.err.find("unknown option: --bogus"), std::string::npos);
}

// A script must not take the rows for the whole tree when a local folder could not be read.
TEST_F(CompareCommandTest, AnUnreadableLocalFolderGoesToStandardErrorWithItsOwnExitCode) {
    testing::FailingDirectoryLister failing(platform::SystemDirectoryLister());
    const std::string locked = folder.Path() + "site/img/";
    failing.FailFolder(locked, "Permission denied");

    CliRun run = RunWithLister({}, failing);
    EXPECT_EQ(run.code, kExitLocalScanProblems);
    EXPECT_EQ(run.err, "Cannot read " + locked + ": Permission denied\n");
    EXPECT_NE(run.out.find("ID_12_local_unreadable\timg/logo.png\t\t\t1\t2024-06-01 10:00:30\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("ID_2_left_only_deleted\tgone.html\t"), std::string::npos) << run.out;

    CliRun json = RunWithLister({"--json"}, failing);
    EXPECT_EQ(json.code, kExitLocalScanProblems);
    EXPECT_NE(json.out.find("\"problems\":[{\"path\":\"" + locked + "\",\"reason\":\"Permission denied\"}]}"),
              std::string::npos)
        << json.out;

    CliRun readable = RunWithLister({"--json"}, platform::SystemDirectoryLister());
    EXPECT_EQ(readable.code, 0) << readable.err;
    EXPECT_NE(readable.out.find("\"problems\":[]}"), std::string::npos) << readable.out;
}

}  // namespace
}  // namespace pellwick::cli
