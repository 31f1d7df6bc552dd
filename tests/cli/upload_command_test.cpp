// pellwick-cli queue and upload against the agent on php's built-in server, followed by compare.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/terminal_ui.h"
#include "cli/upload_commands.h"
#include "cli_agent_fixture.h"
#include "common/text.h"
#include "serverlink/agent_script.h"
#include "support/agent_server.h"
#include "support/fake_directory_lister.h"
#include "support/small_tmpfs.h"
#include "support/started_program.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"

namespace pellwick::cli {
namespace {

// The names of the files in a folder; none when it is missing.
std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Given an error code, a folder that cannot be opened yields the end iterator instead of an
    // exception, so the loop body never runs and the list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Fixture with two local files, an empty remote root and a project that joins them. Commands run
// against its server, and the tests compare what was printed with what lies in remoteRoot_.
// Derived fixtures change the server kind or the agent script through the two virtual methods.
class UploadCommandTest : public ::testing::Test {
  protected:
    // The server is made here and not in a constructor because ServerKind and AgentScript are
    // virtual: called from the base constructor, they would not reach the overrides of a derived
    // fixture.
    void SetUp() override {
        server_ = std::make_unique<testing::AgentServer>(ServerKind(), AgentScript());
        remoteRoot_ = server_->WebRoot() + "site/";
        std::filesystem::create_directories(remoteRoot_);
        // The two files hold 13 and 11 bytes; the totals of 24 in the tests below come from these
        // texts.
        site_.WriteFile("index.html", "<h1>home</h1>");
        site_.WriteFile("about/team.html", "<p>team</p>");
        testing::WriteAgentProject(data_, project_,
                                   {site_.Path(), remoteRoot_, server_->Url(), "cli", "ENC-77AA"});
    }

    // A local edit a few seconds after the upload: an edit within 0.2 s of it would not count.
    void Edit(const std::string& relative, const std::string& bytes) {
        const std::string path = site_.WriteFile(relative, bytes);
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    }

    // Overridden by the parameterised fixture, so the same SetUp serves tests on one server and
    // tests on several.
    virtual testing::WebServerKind ServerKind() const { return testing::WebServerKind::PhpBuiltIn; }
    virtual std::string AgentScript() const {
        return *ConfigureAgentScript(EmbeddedAgentScript(), "cli", "ENC-77AA");
    }

    CliRun Run(const std::vector<std::string>& args) { return RunIn(testing::TestFolders(data_), args); }

    // Takes the folders from the caller, for a test whose data folder is not data_.
    CliRun RunIn(const ResolvedFolders& folders, const std::vector<std::string>& args) {
        return testing::RunCliCaught(args, folders);
    }

    // As RunCli runs `queue` or `upload` (with --yes), with a lister of the test's own for the local tree.
    CliRun RunWithLister(const std::vector<std::string>& args, const platform::DirectoryLister& lister) {
        // Calls the command function itself, because the lister is an argument there. No command
        // line options are parsed on this way, so the Yes that --yes would give is preset in the
        // ui. Questions go to err, as the ui writes to that stream, and the empty input leaves
        // nothing to read as an answer.
        std::istringstream in;
        std::ostringstream out, err;
        TerminalUiOptions options;
        options.presetAnswer = Answer::Yes;
        TerminalUi ui(in, err, options);
        const Context context = MakeContext(testing::TestFolders(data_), ui);
        const int code = RunQueueOrUploadCommand(context, args, out, err, lister);
        return {code, out.str(), err.str()};
    }

    std::string ProjectFn() const { return data_.Path() + project_ + ".synch"; }

    testing::TempFolder data_;
    testing::TempFolder site_;
    std::unique_ptr<testing::AgentServer> server_;
    std::string remoteRoot_;
    const std::string project_ = testing::TestProjectName("upload_");
};

// WithParamInterface adds GetParam without a second ::testing::Test base, which UploadCommandTest
// already brings.
class UploadCommandServersTest : public UploadCommandTest,
                                 public ::testing::WithParamInterface<testing::WebServerKind> {
  protected:
    testing::WebServerKind ServerKind() const override { return GetParam(); }
};

TEST_F(UploadCommandTest, QueueListsNewFilesWithTheirColumns) {
    const CliRun run = Run({"queue", project_});
    ASSERT_EQ(run.code, 0) << run.err;
    // 13 bytes are about 0.01 kb, which one decimal shows as 0.0.
    EXPECT_NE(run.out.find("index.html\t0.0 kb\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("about/team.html\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Total files (Local): 2, total size: 24b"), std::string::npos) << run.out;
    const CliRun json = Run({"queue", project_, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json rows = nlohmann::json::parse(json.out)["rows"];
    // The count is checked before the paths go into a set: the set leaves the order of the rows
    // open, but would also hide a row listed twice.
    ASSERT_EQ(rows.size(), 2u) << json.out;
    std::set<std::string> paths;
    for (const nlohmann::json& row : rows) {
        paths.insert(row["path"].get<std::string>());
    }
    EXPECT_EQ(paths, (std::set<std::string>{"index.html", "about/team.html"}));
}

TEST_F(UploadCommandTest, QueueKeepsANameThatIsNotUtf8RecoverableAndEscapesItInText) {
    // \xE9 followed by a dot is no valid UTF-8 sequence, so this name cannot be put into JSON as
    // it is.
    site_.WriteFile("caf\xE9.html", "<p>menu</p>");
    const CliRun json = Run({"queue", project_, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    // Without this flag the test would pass when no row carries pathBytes, as the checks in the
    // loop would not run at all.
    bool found = false;
    for (const nlohmann::json& row : document["rows"]) {
        if (row.contains("pathBytes")) {
            found = true;
            // The readable path has U+FFFD, three bytes in UTF-8, in place of the bad byte, so the
            // real name cannot be had back from it. pathBytes carries the nine raw bytes of the
            // name in base64, 12 characters without padding.
            EXPECT_EQ(row["path"], "caf\xEF\xBF\xBD.html");
            EXPECT_EQ(row["pathBytes"], "Y2Fm6S5odG1s");
        }
    }
    EXPECT_TRUE(found) << json.out;
    EXPECT_NE(json.err.find("warning: a name is not valid UTF-8: caf\\xE9.html"), std::string::npos)
        << json.err;
    const CliRun text = Run({"queue", project_});
    EXPECT_NE(text.out.find("caf\\xE9.html\t"), std::string::npos) << text.out;
}

TEST_F(UploadCommandTest, UploadsAChangedFileAndCompareShowsItIdentical) {
    CliRun run = Run({"--yes", "upload", project_, "--json"});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    const nlohmann::json summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["uploaded"], 2);
    EXPECT_EQ(summary["failed"], 0);
    EXPECT_EQ(summary["bytes"], 24);
    EXPECT_EQ(summary["queued"], 0);
    // The new text has 21 bytes: 3 and 4 for the tags, 14 for the words. That number comes back in
    // the upload's summary and in the compare row.
    Edit("about/team.html", "<p>the whole team</p>");
    run = Run({"--yes", "upload", project_, "about/team.html"});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("uploaded: 1, skipped: 0, failed: 0, bytes: 21, time: "), std::string::npos)
        << run.out;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "about/team.html"), "<p>the whole team</p>");
    const CliRun compare = Run({"compare", "--project", project_});
    ASSERT_EQ(compare.code, 0) << compare.err;
    EXPECT_NE(compare.out.find("identical\tabout/team.html\t21\t"), std::string::npos) << compare.out;
    // An empty queue shows that the uploads were recorded: both files are still on disk, yet
    // neither counts as new or changed.
    const CliRun queue = Run({"queue", project_});
    EXPECT_NE(queue.out.find("Total files (Local): 0"), std::string::npos) << queue.out;
}

TEST_F(UploadCommandTest, ConflictAnsweredFromTheOption) {
    const CliRun first = Run({"--yes", "upload", project_});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    // A conflict takes both edits: this one makes the server copy differ from what was uploaded,
    // and the local edit on the next line puts the file in the queue again.
    std::ofstream(remoteRoot_ + "index.html", std::ios::binary) << "edited on the server";
    Edit("index.html", "<h1>new home</h1>");
    CliRun run = Run({"--yes", "upload", project_, "--on-conflict", "cancel"});
    // Cancel counts the file as failed, and it stays queued, so the overwrite run below needs no
    // new edit.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("failed: 1"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "index.html"), "edited on the server");
    run = Run({"--yes", "upload", project_, "--on-conflict", "overwrite"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "index.html"), "<h1>new home</h1>");
    // A value the option does not know gives 2, a different code from the 1 of an upload that
    // failed.
    EXPECT_EQ(Run({"upload", project_, "--on-conflict", "maybe"}).code, 2);
}

TEST_P(UploadCommandServersTest, ASkippedConflictStaysQueuedAndALaterOverwriteSendsIt) {
    ASSERT_EQ(Run({"--yes", "upload", project_}).code, 0);
    std::ofstream(remoteRoot_ + "index.html", std::ios::binary) << "edited on the server";
    Edit("index.html", "<h1>new home</h1>");
    // A second changed file shows whether the batch goes on after the skip. Its 15 bytes are the
    // whole byte count below; the 17 of the skipped index.html are not in it.
    Edit("about/team.html", "<p>new team</p>");
    CliRun run = Run({"--yes", "upload", project_, "--on-conflict", "skip"});
    // A skip is no failure, unlike cancel: the command ends as done, and the skipped file is told
    // only by the count and the warning.
    EXPECT_EQ(run.code, kExitDone) << run.out << run.err;
    EXPECT_NE(run.out.find("uploaded: 1, skipped: 1, failed: 0, bytes: 15, "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("warning: skipped, the server copy changed: index.html\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "index.html"), "edited on the server");
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "about/team.html"), "<p>new team</p>") << "the batch went on";

    CliRun queue = Run({"queue", project_});
    EXPECT_NE(queue.out.find("index.html\t0.0 kb\t"), std::string::npos) << queue.out;
    // This is a separate run of the command, so the mark has outlived the upload that skipped the
    // file.
    EXPECT_NE(queue.out.find("\t(server copy changed) "), std::string::npos) << queue.out;
    EXPECT_NE(queue.out.find("Total files (Local): 1,"), std::string::npos) << queue.out;
    queue = Run({"queue", project_, "--json"});
    const nlohmann::json rows = nlohmann::json::parse(queue.out)["rows"];
    ASSERT_EQ(rows.size(), 1u) << queue.out;
    EXPECT_EQ(rows[0]["path"], "index.html");
    EXPECT_EQ(rows[0]["serverCopyChanged"], true);

    // Named, it is still queued; the question comes again and this time overwrites.
    run = Run({"--yes", "upload", project_, "index.html", "--on-conflict", "overwrite"});
    EXPECT_EQ(run.code, kExitDone) << run.out << run.err;
    // The question is still written out when the option answers it.
    EXPECT_NE(run.err.find("Conflict Detected"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("uploaded: 1, skipped: 0, failed: 0, bytes: 17, "), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "index.html"), "<h1>new home</h1>");
    queue = Run({"queue", project_});
    EXPECT_NE(queue.out.find("Total files (Local): 0"), std::string::npos) << queue.out;
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadCommandServersTest, testing::RealWebServers(),
                         testing::WebServerParamName);

// Ctrl-C cancels as the window's Cancel does: the running request ends, the part it left is dropped, and the
// server's file and the queue stay as they were.
TEST_F(UploadCommandTest, InterruptedUploadDropsItsPartAndFails) {
    // Only big.bin may be left to send: the replies are counted below, and another file's requests
    // would shift which one is held.
    std::filesystem::remove(site_.Path() + "index.html");
    std::filesystem::remove_all(site_.Path() + "about");
    // 3 times 262144 is 786432 bytes, exactly three chunks at the size set below, so the upload is
    // far from done when the second one is held.
    std::string bytes(std::size_t{3} * 262144, 'x');
    // Every seventh byte becomes a letter chosen by its position. The pattern repeats after 182
    // bytes, and 262144 is 64 more than a multiple of 182, so the chunks differ from one another.
    for (std::size_t i = 0; i < bytes.size(); i += 7) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    site_.WriteFile("big.bin", bytes);
    // Chunks of the size this test is written for, whatever the host's limits would allow.
    const std::string projectFile = data_.Path() + project_ + ".synch";
    // The key ends with its own line break, so the value starts right behind it and runs to the
    // next CRLF. The replacement covers just that stretch and leaves the rest of the file as it
    // was.
    const std::string key = "[edUploadChunkSize.Value]\r\n";
    std::string written = ReadFileBytes(projectFile);
    const std::size_t value = written.find(key);
    ASSERT_NE(value, std::string::npos) << written;
    written.replace(value + key.size(), written.find("\r\n", value + key.size()) - value - key.size(),
                    "262144.00000");
    WriteFileBytes(projectFile, written);
    std::ofstream(remoteRoot_ + "big.bin", std::ios::binary) << "the live copy";
    const std::string parts = server_->BaseFolder() + ".pellwick-parts/";
    const testing::TempFolder logs;
    // The host's limits are told and the first chunk is stored; the second waits until the program has had
    // its Ctrl-C.
    server_->HoldRepliesAfter(2);
    // Runs as a process of its own, so that the interrupt reaches the program and not the test.
    testing::StartedProgram cli(PELLWICK_CLI_FOLDER "/pellwick-cli", {"--yes", "upload", project_, "--force"},
                                {{"PELLWICK_DATA_DIR", data_.Path()}}, logs.Path() + "cli.log");
    // The checks on the parts folder make sense only once the second chunk is held; before that,
    // the first part may not be there yet.
    ASSERT_TRUE(server_->WaitUntilHeld(std::chrono::seconds(30))) << ReadFileBytes(logs.Path() + "cli.log");
    ASSERT_EQ(Files(parts).size(), 2u) << "the first chunk's part and its marker";
    cli.Interrupt();
    // The interrupt has to arrive before the reply does. Released at once, the held reply could
    // let the program send the next chunk before it had noticed the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server_->HoldReplies(false);
    // An empty optional differs from any exit code, so a program that has not ended within the
    // minute fails the check below.
    const std::optional<int> code = cli.WaitForExit(std::chrono::seconds(60));
    const std::string log = ReadFileBytes(logs.Path() + "cli.log");
    ASSERT_EQ(code, std::optional<int>(kExitFailed)) << log;
    EXPECT_NE(log.find("The upload was interrupted; the files not uploaded stay in the queue"),
              std::string::npos)
        << log;
    // Files gives an empty list for an empty folder and for a missing one, so either counts as
    // dropped.
    EXPECT_EQ(Files(parts), std::vector<std::string>()) << log;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "big.bin"), "the live copy");
    const CliRun queue = Run({"queue", project_});
    EXPECT_NE(queue.out.find("big.bin\t"), std::string::npos) << queue.out;
}

TEST_F(UploadCommandTest, MissingProjectFailsWithItsNameOnStandardError) {
    for (const char* command : {"queue", "upload"}) {
        const CliRun run = Run({command, "nosuch"});
        EXPECT_EQ(run.code, kExitFailed) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_NE(run.err.find("Project not found: nosuch"), std::string::npos) << command << ": " << run.err;
    }
}

TEST_F(UploadCommandTest, TheBatchEndsWithAFreshSnapshotUnlessSkipped) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        bool snapshotStored;
    };
    const Case cases[] = {
        {"default", {}, true},
        {"no_snapshot", {"--no-snapshot"}, false},
    };
    for (const Case& c : cases) {
        const std::string snapshotFn = data_.Path() + project_ + ".snapshot";
        // The snapshot of the case before would otherwise still be there, and the second case
        // expects none.
        std::filesystem::remove(snapshotFn);
        // Gives each case a changed file, so that there is a batch to end.
        Edit("about/team.html", std::string("<p>") + c.name + "</p>");
        std::vector<std::string> args = {"--yes", "upload", project_};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = Run(args);
        ASSERT_EQ(run.code, 0) << c.name << ": " << run.out << run.err;
        ASSERT_EQ(std::filesystem::exists(snapshotFn), c.snapshotStored) << c.name;
        if (c.snapshotStored) {
            // Looks for a name from the uploaded tree, so an empty file would not pass as a
            // snapshot.
            EXPECT_NE(ReadFileBytes(snapshotFn).find("team.html"), std::string::npos) << c.name;
        }
    }
}

// The records of what went up cannot reach a full disk: the next upload would send the files again, and over
// any server edit made meanwhile, so the upload must not end as a success.
TEST_P(UploadCommandServersTest, AFullDataFolderFailsTheUploadAndNamesTheRecordsFile) {
    const testing::SmallTmpfs full(std::int64_t{256} * 1024);
    // Mounting a file system can be refused to the user running the tests; the test is then
    // skipped with the reason.
    if (!full.Mounted()) {
        GTEST_SKIP() << full.Refusal();
    }
    // The project and the key that protects its password move to the small disk, which is then filled.
    for (const auto& entry : std::filesystem::directory_iterator(data_.Path())) {
        if (entry.is_regular_file()) {
            std::filesystem::copy_file(entry.path(), full.Path() + entry.path().filename().string());
        }
    }
    // Has to come after the copying, which needs the free space itself.
    full.Fill();
    // Only the data folder is on the full disk. The temporary folder stays where it was, so a
    // failure there cannot stand in for the one tested.
    const ResolvedFolders folders{full.Path(), testing::TestFolders(data_).tempFolder, std::nullopt};

    // Without --no-snapshot the new snapshot would go to the full folder too and could fail the
    // command by itself.
    const CliRun run = RunIn(folders, {"--yes", "upload", project_, "--no-snapshot"});
    EXPECT_EQ(run.code, kExitFailed) << run.out << run.err;
    EXPECT_NE(run.out.find("uploaded: 2, skipped: 0, failed: 0, "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("The upload records could not be saved: " + full.Path() + project_ +
                           ".uploaded_files: No space left on device\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "index.html"), "<h1>home</h1>") << "the files themselves went up";
}

TEST_F(UploadCommandTest, QueueAndUploadRefuseAMissingLocalRoot) {
    const std::string root = site_.Path();
    // The trailing slash goes first: /x/site/ becomes /x/site-moved, a sibling, and not a name
    // inside the folder being moved.
    const std::string moved = root.substr(0, root.size() - 1) + "-moved";
    std::filesystem::rename(root, moved);
    for (const char* command : {"queue", "upload"}) {
        const CliRun run = Run({"--yes", command, project_});
        EXPECT_EQ(run.code, kExitFailed) << command << ": " << run.out;
        EXPECT_NE(run.err.find("Path not found: " + root + "\n"), std::string::npos)
            << command << ": " << run.err;
        // An empty queue would read as nothing left to do, so a missing root must not be listed as
        // one.
        EXPECT_EQ(run.out.find("Total files (Local): 0"), std::string::npos) << command << ": " << run.out;
    }
    // Gives site_ its folder back. The loop uses only EXPECT checks, so a failed one does not
    // return early and leave the folder moved.
    std::filesystem::rename(moved, root);
}

// As compare names them: whatever lies in the folder is missing from the queue, so the exit code says so.
TEST_F(UploadCommandTest, QueueAndUploadNameALocalFolderTheyCouldNotRead) {
    // Wraps the real lister and fails for one folder by name. Mode bits would not do here, as they
    // do not stop a test run by root.
    testing::FailingDirectoryLister failing(platform::SystemDirectoryLister());
    const std::string locked = site_.Path() + "about/";
    failing.FailFolder(locked, "Permission denied");
    const std::string problem = "Cannot read " + locked + ": Permission denied\n";

    const CliRun queue = RunWithLister({"queue", project_}, failing);
    EXPECT_EQ(queue.code, kExitFailed);
    EXPECT_NE(queue.err.find(problem), std::string::npos) << queue.err;
    EXPECT_NE(queue.out.find("index.html\t"), std::string::npos) << "what could be read is listed";

    const CliRun upload = RunWithLister({"upload", project_, "--no-snapshot"}, failing);
    EXPECT_EQ(upload.code, kExitFailed) << upload.out << upload.err;
    EXPECT_NE(upload.err.find(problem), std::string::npos) << upload.err;
    // The unread folder is not in the failed count, which covers files of the queue; only the
    // message and the exit code tell of it.
    EXPECT_NE(upload.out.find("uploaded: 1, skipped: 0, failed: 0, "), std::string::npos) << upload.out;
    EXPECT_FALSE(std::filesystem::exists(remoteRoot_ + "about/team.html"));

    // The same command with the plain lister ends as done, so the failure above came from the
    // folder alone.
    const CliRun readable = RunWithLister({"queue", project_}, platform::SystemDirectoryLister());
    EXPECT_EQ(readable.code, kExitDone) << readable.err;
    EXPECT_EQ(readable.err.find("Cannot read"), std::string::npos) << readable.err;
}

// An agent that stores files but refuses every snapshot request.
class SnapshotRefusedTest : public UploadCommandServersTest {
  protected:
    std::string AgentScript() const override {
        // The base version is named in full, as a plain call would come back to this override. The
        // check goes in after the script's first line, ahead of the agent's own handling: a
        // snapshot request ends there, and other modes run on as before.
        std::string script = UploadCommandTest::AgentScript();
        script.insert(
            script.find('\n') + 1,
            "if (($_POST['mode'] ?? '') === 'get_snapshot') { echo 'error: snapshots are switched off "
            "here'; exit; }\n");
        return script;
    }
};

TEST_P(SnapshotRefusedTest, TheUploadFailsAndSaysTheComparisonIsOutOfDate) {
    const CliRun run = Run({"--yes", "upload", project_});
    EXPECT_EQ(run.code, kExitFailed) << run.out << run.err;
    EXPECT_NE(run.out.find("uploaded: 2, skipped: 0, failed: 0, "), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + "index.html"), "<h1>home</h1>");
    // The later parts are searched from this position on, so they must follow the opening words
    // and cannot be met earlier in the output.
    const std::size_t stale = run.err.find("The upload is done, but the new server snapshot failed: ");
    ASSERT_NE(stale, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("snapshots are switched off here", stale), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; the comparison is out of date until the next snapshot.\n", stale),
              std::string::npos)
        << run.err;
    // Run against the same agent, this shows that the failure above came from the snapshot step,
    // and that the files it had sent were recorded.
    EXPECT_EQ(Run({"--yes", "upload", project_, "--no-snapshot"}).code, kExitDone) << "nothing left to send";
}

INSTANTIATE_TEST_SUITE_P(Servers, SnapshotRefusedTest, testing::RealWebServers(),
                         testing::WebServerParamName);

// An upload changes no setting, so the project file stays as it is: its bytes (here a control byte that a
// rewrite would drop, and a file cut in the middle of a line that a rewrite would fill with empty values)
// and its modification time.
TEST_F(UploadCommandTest, UploadLeavesTheProjectFileAsItWas) {
    const std::string written = ReadFileBytes(ProjectFn());
    const std::string host = "[edFtpHostName.Text]\r\n";
    ASSERT_NE(written.find(host), std::string::npos);
    // The key with its brackets and line break is 29 characters long, so adding 30 keeps one
    // character of the value line and drops its line end and the rest of the file.
    const std::size_t cut = written.find("[edServerTimeAheadBy.Value]\r\n") + 30;
    ASSERT_LT(cut, written.size());
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"control_byte", ReplaceAll(written, host + "\r\n", host + ">ftp.example.com\x07\r\n")},
        {"cut_in_a_line", written.substr(0, cut)},
    };
    for (const Case& c : cases) {
        std::ofstream(ProjectFn(), std::ios::binary | std::ios::trunc) << c.bytes;
        // Set ten seconds back, so that a rewrite shows in the time even where it falls within the
        // same clock step as the write above.
        const auto before = std::filesystem::last_write_time(ProjectFn()) - std::chrono::seconds(10);
        std::filesystem::last_write_time(ProjectFn(), before);
        // Later than the previous case's edit by more than the 0.2 s an upload record allows for.
        const std::string page = site_.WriteFile("index.html", std::string("<h1>") + c.name + "</h1>");
        // The position in the array gives the shift: 10 seconds for the first case, 20 for the
        // second. Both pages are written moments apart, so without it the second might not count
        // as changed and would not be sent.
        std::filesystem::last_write_time(
            page, std::filesystem::last_write_time(page) + std::chrono::seconds(10 * (&c - cases + 1)));
        const CliRun run = Run({"--yes", "upload", project_, "--no-snapshot"});
        EXPECT_EQ(run.code, kExitDone) << c.name << ": " << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(remoteRoot_ + "index.html"), std::string("<h1>") + c.name + "</h1>")
            << c.name;
        EXPECT_EQ(ReadFileBytes(ProjectFn()), c.bytes) << c.name;
        EXPECT_EQ(std::filesystem::last_write_time(ProjectFn()), before) << c.name;
    }
}

}  // namespace
}  // namespace pellwick::cli
