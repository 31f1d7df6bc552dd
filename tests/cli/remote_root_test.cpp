// pellwick-cli never acts on a server name outside the remote root, and keeps the stored snapshot when a
// reply is no whole snapshot; the agent runs on every test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/exit_codes.h"
#include "cli_agent_fixture.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/stopped_agent.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"

namespace pellwick::cli {
namespace {

using testing::WebServerKind;

// Builds a web server whose remote root site/ has the file outside.txt beside it, runs commands
// through Run, then reads the exit code, both output streams and the files on disk to see what the
// command did. A bad name comes in by one of three ways: a stored snapshot written by
// StoreSnapshot, a forged reply set up by AnswerWith, or an argument of the command. AnswerWith
// also rewrites the project file, so later commands in that test talk to the forged script and no
// longer to the agent.
constexpr std::string_view kDate = "|7|2024-01-01 00:00:00|2024-01-01 00:00:00|0";
// The exact bytes that StoreSnapshot writes for the format line alone: byte order mark, line,
// CRLF. A change to one needs the same change to the other.
const std::string kOldSnapshot = "\xEF\xBB\xBF|files.v2|\r\n";

class RemoteRootTest : public ::testing::TestWithParam<WebServerKind>, protected testing::CliFolders {
  protected:
    using CliFolders::Run;  // not ::testing::Test::Run

    // With a base folder of /x/ the root becomes /x/site/ and the file beside it /x/outside.txt.
    // Both are joined as plain text, so the base folder has to end in a slash.
    RemoteRootTest()
        : server(GetParam(), *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret")),
          site(server.BaseFolder() + "site/"),
          outside(server.BaseFolder() + "outside.txt") {
        std::filesystem::create_directories(local.Path());
        WriteFileBytes(site + "index.php", "server index");
        WriteFileBytes(outside, "outside");
        WriteProject(server.Url());
    }

    // Writes to the same project file on every call, so a second call points the project at
    // another agent address while its roots stay the same.
    void WriteProject(const std::string& agentUrl) {
        data.WriteFile(project + ".synch",
                       testing::AgentProjectFileWithoutCode(local.Path(), site, agentUrl));
    }
    // A stand-in for the agent beside it that answers every request with these lines after its version.
    void AnswerWith(const std::string& name, const std::vector<std::string>& lines) {
        std::string text = "[script version]\\r\\n" + std::string(kAgentScriptVersion) + "\\r\\n";
        for (const std::string& line : lines) {
            text += line + "\\r\\n";
        }
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before a command can ask for it.
        std::ofstream(server.WebRoot() + name)
            << "<?php header('Content-Type: text/plain; charset=utf-8'); echo \"" << text << "\";\n";
        WriteProject(testing::UrlBeside(server.Url(), name));
    }
    void StoreSnapshot(const std::vector<std::string>& lines) const {
        std::string text = "\xEF\xBB\xBF";
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        std::ofstream(SnapshotFn(), std::ios::binary) << text;
    }
    std::string SnapshotFn() const { return data.Path() + project + ".snapshot"; }

    // Must stay declared above site and outside: members are initialised in this order, and both
    // read the server's base folder.
    testing::AgentServer server;
    const std::string project = testing::TestProjectName("root_");
    std::string site;
    std::string outside;  // beside the remote root, where no command may reach
};

struct HostileSnapshot {
    const char* name;
    std::vector<std::string> lines;
    std::size_t line;
    std::string reason;
};

// A snapshot stored by an older program, or forged on disk: the comparison refuses it, so nothing is deleted.
TEST_P(RemoteRootTest, DeleteRemoteRefusesASnapshotNamingFilesOutsideTheRoot) {
    const std::string base = server.BaseFolder();
    // Opens with the quote that closes the path, since each reason below supplies the opening one.
    const std::string outsideRoot = "\" does not lie below the remote root " + site;
    const HostileSnapshot cases[] = {
        {"a file one folder up",
         {"|files.v2|", "|" + site, "index.php|12|2024-01-01 00:00:00|2024-01-01 00:00:00|0",
          "../outside.txt" + std::string(kDate)},
         4,
         "the file \"" + site + "../outside.txt" + outsideRoot},
        {"a folder one up",
         {"|files.v2|", "|" + site, "|" + site + "../", "outside.txt" + std::string(kDate)},
         3,
         "the folder \"" + site + "../" + outsideRoot},
        {"an absolute file name",
         {"|files.v2|", "|" + site, outside + std::string(kDate)},
         3,
         "the file \"" + site + outside + outsideRoot},
        {"a top folder outside the root",
         {"|files.v2|", "|" + site, "|" + base, "outside.txt" + std::string(kDate)},
         3,
         "the folder \"" + base + outsideRoot},
    };
    for (const HostileSnapshot& c : cases) {
        // Both files are written anew for each case, so a deletion in one cannot make the next one
        // fail.
        WriteFileBytes(site + "index.php", "server index");
        WriteFileBytes(outside, "outside");
        StoreSnapshot(c.lines);
        const CliRun run = Run({"delete-remote", project, "--yes"});
        EXPECT_EQ(run.code, kExitFailed) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_NE(run.err.find("is damaged at line " + std::to_string(c.line) + ": " + c.reason),
                  std::string::npos)
            << c.name << ": " << run.err;
        EXPECT_EQ(ReadFileBytes(outside), "outside") << c.name;
        EXPECT_TRUE(std::filesystem::exists(site + "index.php")) << c.name << ": nothing at all is deleted";
    }
}

TEST_P(RemoteRootTest, SnapshotRefusesAReplyNamingAFileOutsideTheRootAndKeepsTheOldOne) {
    StoreSnapshot({"|files.v2|"});
    AnswerWith("hostile.php",
               {"[snapshot]", "|files.v2|", "|" + site, "../outside.txt" + std::string(kDate)});
    const CliRun run = Run({"snapshot", project});
    EXPECT_EQ(run.code, kExitFailed) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("The server's snapshot was refused at line 6 of the reply (\"../outside.txt" +
                           std::string(kDate) + "\"): the file \"" + site +
                           "../outside.txt\" does not lie below the remote root " + site +
                           "; the stored snapshot was kept."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes(SnapshotFn()), kOldSnapshot);
    EXPECT_EQ(ReadFileBytes(outside), "outside");
}

// Paths given on the command line go through the same check as those of a snapshot.
TEST_P(RemoteRootTest, CommandsRefuseAServerPathOutsideTheRootBeforeAnyRequest) {
    // The path is shown joined but not resolved, its ../ still in it.
    const std::string refusal = "Refused \"" + site +
                                "../outside.txt\": it does not lie below the remote root " + site +
                                "; nothing was sent to the server.";
    const CliRun rename = Run({"rename-remote", project, "../outside.txt", "moved.txt"});
    EXPECT_EQ(rename.code, kExitFailed) << rename.err;
    EXPECT_NE(rename.err.find(refusal), std::string::npos) << rename.err;
    EXPECT_EQ(ReadFileBytes(outside), "outside");
    // Looks beside outside.txt, where a rename within that folder would have put the file.
    EXPECT_FALSE(std::filesystem::exists(server.BaseFolder() + "moved.txt"));

    const CliRun download = Run({"download", project, "../outside.txt", "--to", local.Path() + "copy.txt"});
    EXPECT_EQ(download.code, kExitFailed) << download.err;
    EXPECT_NE(download.err.find(refusal), std::string::npos) << download.err;
    EXPECT_FALSE(std::filesystem::exists(local.Path() + "copy.txt"));
}

struct PartialReply {
    const char* name;
    std::vector<std::string> lines;
    std::string error;
};

// The fake agent answers with its version and no more, or with a snapshot cut before its first folder.
TEST_P(RemoteRootTest, SnapshotRefusesAReplyWithoutItsSnapshotAndKeepsTheOldOne) {
    // Each reply gets one step further than the one before: no section, a section without its
    // format line, a format line without the root's folder line.
    const PartialReply cases[] = {
        {"the version alone",
         {},
         "The server's reply holds no [snapshot] section; the stored snapshot was kept."},
        {"the section header alone",
         {"[snapshot]"},
         "The server's snapshot lacks its format line \"|files.v2|\"; the stored snapshot was kept."},
        {"no folder line",
         {"[snapshot]", "|files.v2|"},
         "The server's snapshot lacks the folder line of the remote root \"|" + site +
             "\"; the stored snapshot was kept."},
    };
    // Gives partial1.php, partial2.php and partial3.php, so no case depends on a server noticing
    // that a script it has already compiled was changed.
    int script = 0;
    for (const PartialReply& c : cases) {
        StoreSnapshot({"|files.v2|", "|" + site, "index.php|12|2024-01-01 00:00:00|2024-01-01 00:00:00|0"});
        const std::string before = ReadFileBytes(SnapshotFn());
        AnswerWith("partial" + std::to_string(++script) + ".php", c.lines);
        const CliRun run = Run({"snapshot", project});
        EXPECT_EQ(run.code, kExitFailed) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(ReadFileBytes(SnapshotFn()), before) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, RemoteRootTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::cli
