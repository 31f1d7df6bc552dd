// Dot-names (.htaccess, .user.ini, .well-known/) through snapshot, compare, queue, download-all and upload
// with the real agent, and the names that no side shows; on every test server.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli_agent_fixture.h"
#include "common/compared_names.h"
#include "common/text.h"
#include "core/snapshot_agent.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "support/agent_server.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"

namespace pellwick::cli {
namespace {

using testing::WebServerKind;

// The agent as it was before it listed dot-names: 1.0.0.29 left out every name beginning with ".".
std::string AgentBeforeDotNames(const std::string& script) {
    // Both replacements search for exact text, so they take effect only while the agent script
    // holds that version literal and that name test word for word. With the second one, a leading
    // dot is enough to drop a name: ".htaccess" goes as surely as "." and "..".
    return ReplaceAll(ReplaceAll(script, "'" + std::string(kAgentScriptVersion) + "'", "'1.0.0.29'"),
                      "return $name === '' || $name === '.' || $name === '..'",
                      "return $name === '' || $name[0] === '.'");
}

// Earlier than kWhen by 4,103,200 seconds, about 47 days, so a pair written with the two times
// differs by far more than any time zone shift.
const std::time_t kOld = 1700000000;   // 2023-11-14
const std::time_t kWhen = 1704103200;  // 2024-01-01 10:00:00 UTC

class DotNamesTest : public ::testing::TestWithParam<WebServerKind> {
  protected:
    // Has to come before WriteTrees and Run: it sets remoteRoot_, which is empty until then, and
    // writes the project that the commands name. The server is started first because its web root
    // and URL go into that project.
    void StartServer(const std::string& script) {
        server_ = std::make_unique<testing::AgentServer>(GetParam(), script);
        remoteRoot_ = server_->WebRoot() + "site/";
        std::filesystem::create_directories(remoteRoot_);
        testing::WriteAgentProject(
            data_, project_,
            {local_.Path(), remoteRoot_, server_->Url(), "dots", "ENC-5EC2", testing::ServerAheadHours()});
    }
    // The two strings are the same pair that StartServer writes into the project, so a change to
    // one place needs the same change in the other.
    std::string AgentScript() const {
        return *ConfigureAgentScript(EmbeddedAgentScript(), "dots", "ENC-5EC2");
    }

    // Both sides: identical pairs, a modified pair, and the names that no side shows, on each side.
    void WriteTrees() {
        // The same bytes and the same time go under both roots, which is what makes these pairs
        // come out as "identical".
        for (const std::string& root : {remoteRoot_, local_.Path()}) {
            WriteFileBytes(root + ".user.ini", "memory_limit=1G", kWhen);
            WriteFileBytes(root + ".well-known/x", "proof", kWhen);
            WriteFileBytes(root + "index.html", "<h1>home</h1>", kWhen);
            // These stand on both sides on purpose. A name left out on one side alone would give a
            // one-sided row, and one left out on neither side an "identical" row; either breaks
            // the equality with kComparedRows.
            for (const char* leftOut :
                 {".git/HEAD", ".svn/entries", ".hg/store", ".pellwick-parts/p", ".pellwick-parts-3f9a0c/p",
                  "--old.txt", "uploaded_images/a.jpg", "jpg_icons/i.png"}) {
                WriteFileBytes(root + leftOut, "left out", kWhen);
            }
        }
        // Content, length (13 bytes against 16) and time all differ here, with the local copy the
        // newer one. This is the single "modified" pair.
        WriteFileBytes(remoteRoot_ + ".htaccess", "Deny from all", kOld);
        WriteFileBytes(local_.Path() + ".htaccess", "Options -Indexes", kWhen);
    }

    CliRun Run(const std::vector<std::string>& args) {
        return testing::RunCliCaught(args, testing::TestFolders(data_));
    }

    // "status path" of every comparison row.
    std::map<std::string, std::string> CompareRows() {
        const CliRun run = Run({"compare", "--project", project_, "--json"});
        // Exit code 1 is accepted as well as 0, because the trees compared here may differ and the
        // rows are still wanted.
        EXPECT_LE(run.code, 1) << run.err;
        std::map<std::string, std::string> rows;
        const nlohmann::json document = nlohmann::json::parse(run.out);
        for (const nlohmann::json& row : document["rows"]) {
            // Keyed by path, so the order of the rows does not matter to the tests; a path listed
            // twice would keep its later status.
            rows[row["path"].get<std::string>()] = row["status"].get<std::string>();
        }
        return rows;
    }

    std::set<std::string> QueuePaths() {
        const CliRun run = Run({"queue", project_, "--json"});
        // Unlike the comparison, listing the queue has to end with 0 even when there are files
        // waiting.
        EXPECT_EQ(run.code, 0) << run.err;
        std::set<std::string> paths;
        const nlohmann::json document = nlohmann::json::parse(run.out);
        for (const nlohmann::json& row : document["rows"]) {
            paths.insert(row["path"].get<std::string>());
        }
        return paths;
    }

    // Serves as the program's own folder in Run: the project is written here, and the snapshot and
    // the file with the agent's version are read back from here.
    testing::TempFolder data_;
    testing::TempFolder local_;
    // Declared after the two folders, so it is destroyed before them. It is null until StartServer
    // runs.
    std::unique_ptr<testing::AgentServer> server_;
    // Ends with "/", so the tests append relative names to it directly.
    std::string remoteRoot_;
    const std::string project_ = testing::TestProjectName("dots_");
};

// The row ending in "/" is the folder itself. None of the left-out names from WriteTrees may
// appear, since the tests compare the whole map.
const std::map<std::string, std::string> kComparedRows{{".htaccess", "modified"},
                                                       {".user.ini", "identical"},
                                                       {"index.html", "identical"},
                                                       {".well-known/x", "identical"},
                                                       {".well-known/", "identical"}};

TEST_P(DotNamesTest, TheAgentsSnapshotKeepsExactlyTheNamesTheProgramCompares) {
    StartServer(AgentScript());
    // Close neighbours are listed side by side, such as ".pellwick-parts-3f9a0c" and
    // ".pellwick-parts2", or "--old", "a--b" and "-x", to catch a rule that matches too much or
    // too little.
    const std::vector<std::string> names{".htaccess",
                                         ".user.ini",
                                         ".env",
                                         ".git",
                                         ".svn",
                                         ".hg",
                                         ".pellwick-parts",
                                         ".pellwick-parts-3f9a0c",
                                         ".pellwick-parts2",
                                         "--old",
                                         "a--b",
                                         "-x",
                                         "my_uploaded_images",
                                         "jpg_icons.txt",
                                         "server_files"};
    // A name is tried both as a file and as a folder, under separate parents because one folder
    // cannot hold a file and a folder of the same name.
    for (const std::string& name : names) {
        WriteFileBytes(remoteRoot_ + "files/" + name, "f", kWhen);
        WriteFileBytes(remoteRoot_ + "folders/" + name + "/f", "f", kWhen);
    }
    ASSERT_EQ(Run({"snapshot", project_}).code, kExitDone);
    const std::string snapshotFn = data_.Path() + project_ + ".snapshot";
    const std::string snapshot = ReadFileBytes(snapshotFn);
    for (const std::string& name : names) {
        // The expected result comes from the program's own rule and not from a list written here,
        // so the test fails when the agent's rule and the program's drift apart.
        const bool listed = !IsLeftOutName(name);
        // The line break before the name and the "|" after it tie the match to a whole name:
        // ".pellwick-parts" is not found inside ".pellwick-parts2".
        EXPECT_EQ(snapshot.find("\r\n" + name + "|1|") != std::string::npos, listed) << "file " << name;
        // Folders are looked up by their full server path. The closing slash and line break keep a
        // longer path from matching.
        EXPECT_EQ(snapshot.find("|" + remoteRoot_ + "folders/" + name + "/\r\n") != std::string::npos, listed)
            << "folder " << name;
    }
    // The file kept for the snapshot holds a UTF-8 byte order mark, the agent's version and a line
    // break, and nothing else.
    EXPECT_EQ(ReadFileBytes(SnapshotAgentFn(snapshotFn)),
              "\xEF\xBB\xBF" + std::string(kAgentScriptVersion) + "\r\n");
}

TEST_P(DotNamesTest, DotNamesAreComparedQueuedDownloadedAndGuardedByTheConflictCheck) {
    StartServer(AgentScript());
    WriteTrees();
    ASSERT_EQ(Run({"snapshot", project_}).code, kExitDone);
    EXPECT_EQ(CompareRows(), kComparedRows);
    // Identical files are queued along with the modified one, but the folder row ".well-known/"
    // has no counterpart here.
    EXPECT_EQ(QueuePaths(), (std::set<std::string>{".htaccess", ".user.ini", ".well-known/x", "index.html"}));

    const CliRun download = Run({"download-all", project_});
    ASSERT_EQ(download.code, kExitDone) << download.err;
    // The four are .htaccess, .user.ini, .well-known/x and index.html; a left-out name that
    // slipped through would raise the count.
    EXPECT_EQ(download.out, "4 done, 0 skipped, 0 failed\n");
    EXPECT_EQ(ReadFileBytes(local_.Path() + "server_files/.htaccess"), "Deny from all");
    EXPECT_EQ(ReadFileBytes(local_.Path() + "server_files/.well-known/x"), "proof");
    EXPECT_FALSE(std::filesystem::exists(local_.Path() + "server_files/.git"));
    // The downloads land in server_files/ inside the local root, so without the exclusion they
    // would show up as extra local rows and be queued for upload.
    EXPECT_EQ(CompareRows(), kComparedRows) << "the downloads are not part of the comparison";
    EXPECT_EQ(QueuePaths().count("server_files/.htaccess"), 0u);

    // This upload replaces the server's differing .htaccess without a conflict. It is the starting
    // point for the next step, where both sides change after it.
    const CliRun first = Run({"--yes", "upload", project_});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + ".htaccess"), "Options -Indexes");
    WriteFileBytes(remoteRoot_ + ".htaccess", "Deny from all, edited on the server", std::time(nullptr));
    // The local copy is given a time five seconds ahead, so it is the newer of the two. Being
    // newer must not be enough to overwrite the server's edit.
    WriteFileBytes(local_.Path() + ".htaccess", "Options -Indexes +FollowSymLinks", std::time(nullptr) + 5);
    const CliRun conflict = Run({"--yes", "upload", project_, "--on-conflict", "cancel"});
    EXPECT_EQ(conflict.code, 1) << conflict.out << conflict.err;
    EXPECT_NE((conflict.out + conflict.err).find("Conflict Detected. Could not upload file. (2)"),
              std::string::npos)
        << conflict.out << conflict.err;
    // The message alone would not prove that the upload was held back; the server's bytes do.
    EXPECT_EQ(ReadFileBytes(remoteRoot_ + ".htaccess"), "Deny from all, edited on the server");
}

// A snapshot of an agent that could not list dot-names: the local ones are hidden, not called local-only.
TEST_P(DotNamesTest, AnOlderAgentsSnapshotHidesTheLocalDotNames) {
    const std::string older = AgentBeforeDotNames(AgentScript());
    // A replacement that finds nothing leaves the script as it was, and the test would then run
    // with the current agent. These two checks stop it in that case.
    ASSERT_NE(older.find("'1.0.0.29'"), std::string::npos);
    ASSERT_NE(older.find("$name[0] === '.'"), std::string::npos);
    StartServer(older);
    WriteTrees();
    ASSERT_EQ(Run({"snapshot", project_}).code, kExitDone);
    // The literal is split after the byte order mark because a hex escape takes in all hex digits
    // that follow: joined, "\xBF1" would be read as one escape that is too large for a char.
    EXPECT_EQ(ReadFileBytes(SnapshotAgentFn(data_.Path() + project_ + ".snapshot")),
              "\xEF\xBB\xBF"
              "1.0.0.29\r\n");
    // The agent did not list the server's dot-names, so .htaccess, .user.ini and .well-known/
    // would look "local only" if the local ones were not hidden too.
    EXPECT_EQ(CompareRows(), (std::map<std::string, std::string>{{"index.html", "identical"}}));
}

// Without this line the TEST_P bodies would have no parameters to run with; it repeats them for
// the servers that RealWebServers returns.
INSTANTIATE_TEST_SUITE_P(Servers, DotNamesTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::cli
