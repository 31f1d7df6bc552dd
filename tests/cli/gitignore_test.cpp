// The site's .gitignore rules through compare, queue and upload with the real agent: what git ignores is
// left out on both sides when the option is on, and nothing changes when it is off.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/project_secrets.h"
#include "app/project_settings.h"
#include "app/project_store_config.h"
#include "app/property_registry.h"
#include "app/property_store.h"
#include "cli/cli_main.h"
#include "cli/exit_codes.h"
#include "cli_agent_fixture.h"
#include "common/files.h"
#include "common/text.h"
#include "platform/process.h"
#include "serverlink/agent_script.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

using testing::CliRun;
using testing::ServerAheadHours;
using testing::WriteFileBytes;

// Git is pointed at the folder with -C, so the test's own working directory stays as it is. A
// worse exit code, such as git's 128 for a fatal error, fails the test, but the output is still
// returned.
std::string Git(const std::vector<std::string>& args, const std::string& folder) {
    std::vector<std::string> argv{"git", "-C", folder};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string output;
    // check-ignore ends with 1 when it ignores none of the paths.
    EXPECT_LE(platform::RunCommandCaptureOutput(argv, "", output), 1) << output;
    return output;
}

const std::time_t kWhen = 1704103200;  // 2024-01-01 10:00:00 UTC

// Files on both sides, relative to the roots, among them what the rules below ignore and what they keep.
const std::vector<std::string> kFiles{"index.html",
                                      "error.log",
                                      "keep.log",
                                      "node_modules/pkg/index.js",
                                      "lib/node_modules/deep.js",
                                      "lib/app.js",
                                      "lib/trace.log",
                                      "logs.log/inside.txt",
                                      "sub/page.html",
                                      "sub/secret.txt",
                                      "sub/debug.log",
                                      "sub/keep.log",
                                      "sub/inner/secret.txt",
                                      "notes/local-notes.txt",
                                      "notes/readme.txt"};
// On the server alone: the ignored ones must never show as "server only".
const std::vector<std::string> kServerOnly{"node_modules/only-on-server.js", "cache/old.log",
                                           "sub/secret.txt.bak/x", "gone.html"};
// Here alone: the ignored ones are neither "local only" nor queued nor uploaded.
const std::vector<std::string> kLocalOnly{"new.html", "new.log", "node_modules/new.js", "sub/new-secret/a"};

// Expected results come from git itself: GitIgnores asks it about the local tree, and the tests
// hold the program's answers against that. SetUp makes the server, the project and the rules;
// WriteTrees adds the files and needs all of them in place.
class GitignoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The server comes first because WriteProject reads its URL and the remote root derived
        // from it.
        server_ = std::make_unique<testing::AgentServer>(
            testing::WebServerKind::PhpBuiltIn,
            *ConfigureAgentScript(EmbeddedAgentScript(), "gitignore", "ENC-61T1"));
        remoteRoot_ = server_->WebRoot() + "site/";
        std::filesystem::create_directories(remoteRoot_);
        WriteProject();
        // Creates the repository in the local tree alone, before the exclude file is written into
        // its .git folder. The server's side has no .git.
        Git({"init", "-q", "."}, local_.Path());
        // In git the last matching pattern wins, so "!keep.log" has to follow "*.log":
        // lib/trace.log is ignored, while keep.log and sub/keep.log are kept.
        WriteFileBytes(local_.Path() + ".gitignore", "node_modules/\n*.log\n!keep.log\n", kWhen);
        // These rules reach only what lies below sub/. They match whole names at any depth there,
        // so sub/inner/secret.txt is ignored but sub/secret.txt.bak/x is not.
        WriteFileBytes(local_.Path() + "sub/.gitignore", "secret.txt\nnew-secret/\n", kWhen);
        // A third source of rules, which is not a .gitignore file and applies to the whole tree:
        // it ignores notes/local-notes.txt and leaves notes/readme.txt.
        WriteFileBytes(local_.Path() + ".git/info/exclude", "local-notes.txt\n", kWhen);
    }

    // Writes the whole project file anew from defaults, so a second call with true switches the
    // option on and keeps the other values the same.
    void WriteProject(bool honourGitignore = false) {
        app::ProjectSettings settings;
        app::PropertyRegistry registry;
        app::RegisterProjectSettings(settings, registry);
        app::PropertyStoreHooks hooks;
        testing::RecordingUi ui;
        const Context context = testing::MakeTestContext(data_, ui);
        app::UseProjectSecrets(hooks, context);
        app::PropertyStore store(context, registry, app::ProjectStoreConfig(), hooks);
        // The defaults have to go in before the assignments below, or they would overwrite them.
        app::ProjectSettingsSetProjectDefaultValues(settings);
        settings.localRootDirectory = local_.Path();
        settings.remoteRootDirectory = remoteRoot_;
        settings.applicationUrl = server_->Url();
        // The same pair that SetUp puts into the agent script; the two places have to agree.
        settings.ftpUsername = "gitignore";
        settings.ftpPassword = "ENC-61T1";
        settings.serverTimeAheadBy = ServerAheadHours();
        settings.connectMethod = app::kConnectHttp;
        settings.honourGitignore = honourGitignore;
        store.WritePropertyFile(data_.Path() + project_ + ".synch");
    }

    void WriteTrees() {
        for (const std::string& file : kFiles) {
            // A file's content is its own path, so both sides get equal bytes, and with the equal
            // time the pair counts as identical.
            WriteFileBytes(remoteRoot_ + file, file, kWhen);
            WriteFileBytes(local_.Path() + file, file, kWhen);
        }
        // The rule files are copied with the same bytes and time, so they compare as "identical"
        // and not as "local only". The exclude file is not copied: its rule is known from the
        // local tree alone, yet has to hide the server's notes/local-notes.txt as well.
        for (const char* file : {".gitignore", "sub/.gitignore"}) {
            WriteFileBytes(remoteRoot_ + file, ReadWholeFile(local_.Path() + file).value_or(std::string()),
                           kWhen);
        }
        for (const std::string& file : kServerOnly)
            WriteFileBytes(remoteRoot_ + file, file, kWhen);
        for (const std::string& file : kLocalOnly)
            WriteFileBytes(local_.Path() + file, file, kWhen);
    }

    // The paths among these that git itself ignores in the local tree.
    std::set<std::string> GitIgnores(const std::vector<std::string>& paths) {
        // With --no-index git judges by the rules alone and does not look at which files are
        // tracked. The paths need not exist locally, so names found only on the server can be
        // asked about too.
        std::vector<std::string> args{"check-ignore", "--no-index"};
        args.insert(args.end(), paths.begin(), paths.end());
        std::set<std::string> ignored;
        for (const std::string& line : Explode(Git(args, local_.Path()), "\n", false)) {
            // Git ends its last line with a line break, which leaves an empty piece after the
            // split. Without this check the empty string would count as an ignored path.
            if (!line.empty())
                ignored.insert(line);
        }
        return ignored;
    }

    CliRun Run(const std::vector<std::string>& args) {
        // Output and errors are caught apart, so that messages cannot end up in the JSON that the
        // callers parse.
        std::ostringstream out, err;
        const int code = RunCli(args, testing::TestFolders(data_), out, err);
        return {code, out.str(), err.str()};
    }

    // "path: status" of every file row.
    std::map<std::string, std::string> CompareFiles(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"compare", "--project", project_, "--json"};
        // The extra arguments let one helper run the same command with and without --gitignore.
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = Run(args);
        EXPECT_LE(run.code, 1) << run.err;
        std::map<std::string, std::string> rows;
        const nlohmann::json document = nlohmann::json::parse(run.out);
        for (const nlohmann::json& row : document["rows"]) {
            const std::string path = row["path"].get<std::string>();
            // Folder rows end in "/" and are dropped, because the expected rows are built from
            // lists of files.
            if (!path.ends_with("/"))
                rows[path] = row["status"].get<std::string>();
        }
        return rows;
    }

    std::set<std::string> QueuePaths(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"queue", project_, "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = Run(args);
        // The queue has to end with 0 also when it is empty, as it is after the upload with
        // --gitignore.
        EXPECT_EQ(run.code, 0) << run.err;
        std::set<std::string> paths;
        const nlohmann::json document = nlohmann::json::parse(run.out);
        for (const nlohmann::json& row : document["rows"])
            paths.insert(row["path"].get<std::string>());
        return paths;
    }

    // Every file's row when nothing is left out: the pairs identical, the rest on its one side.
    static std::map<std::string, std::string> AllRows() {
        // Gives 25 rows: the two rule files, 15 pairs, four files on the server alone and four
        // here alone.
        std::map<std::string, std::string> rows{{".gitignore", "identical"}, {"sub/.gitignore", "identical"}};
        for (const std::string& file : kFiles)
            rows[file] = "identical";
        for (const std::string& file : kServerOnly)
            rows[file] = "server only";
        for (const std::string& file : kLocalOnly)
            rows[file] = "local only";
        return rows;
    }

    std::map<std::string, std::string> RowsGitKeeps() {
        std::vector<std::string> all;
        std::map<std::string, std::string> rows = AllRows();
        all.reserve(rows.size());
        for (const auto& [path, status] : rows)
            all.push_back(path);
        // Git is asked about all 25 paths in one call, whichever side they are on. It ignores 14
        // of them, which leaves 11 rows.
        for (const std::string& ignored : GitIgnores(all))
            rows.erase(ignored);
        return rows;
    }

    testing::TempFolder data_;
    testing::TempFolder local_;
    // Destroyed before the two folders, since it is declared after them.
    std::unique_ptr<testing::AgentServer> server_;
    std::string remoteRoot_;
    // The name becomes part of a file name in data_, so a "/" in the test's name must not survive
    // as a path separator.
    const std::string project_ =
        "gitignore_" + ReplaceAll(::testing::UnitTest::GetInstance()->current_test_info()->name(), "/", "_");
};

TEST_F(GitignoreTest, TheOracleIgnoresWhatTheFixtureMeans) {
    // The one place where git's answer is held against a list written by hand; the other tests
    // trust GitIgnores. WriteTrees is not called, since the rules are applied to the bare paths.
    // Of the 11 asked about, keep.log, sub/keep.log and lib/app.js are kept. logs.log/inside.txt
    // goes because its folder matches "*.log".
    const std::set<std::string> ignored =
        GitIgnores({"error.log", "keep.log", "node_modules/pkg/index.js", "lib/node_modules/deep.js",
                    "logs.log/inside.txt", "sub/secret.txt", "sub/keep.log", "sub/inner/secret.txt",
                    "notes/local-notes.txt", "lib/app.js", "cache/old.log"});
    EXPECT_EQ(ignored,
              (std::set<std::string>{"error.log", "node_modules/pkg/index.js", "lib/node_modules/deep.js",
                                     "logs.log/inside.txt", "sub/secret.txt", "sub/inner/secret.txt",
                                     "notes/local-notes.txt", "cache/old.log"}));
}

TEST_F(GitignoreTest, CompareLeavesOutOnBothSidesExactlyWhatGitIgnores) {
    WriteTrees();
    // The comparisons below all use this one snapshot, taken with the option off, so the server's
    // ignored files are in reach and have to be left out when comparing.
    ASSERT_EQ(Run({"snapshot", project_}).code, kExitDone);
    EXPECT_EQ(CompareFiles({}), AllRows()) << "the option is off";
    const std::map<std::string, std::string> kept = RowsGitKeeps();
    // If git ignored nothing, the next check would compare two full lists and prove nothing about
    // the option.
    ASSERT_LT(kept.size(), AllRows().size());
    EXPECT_EQ(CompareFiles({"--gitignore"}), kept);

    // The same result is now expected from the setting stored in the project, without the
    // argument.
    WriteProject(true);
    EXPECT_EQ(CompareFiles({}), kept) << "the project's option";
}

TEST_F(GitignoreTest, QueueAndUploadLeaveOutWhatGitIgnores) {
    WriteTrees();
    // The queue is built from local files, so kServerOnly is not part of it: 2 + 15 + 4 = 21
    // paths, of which git ignores 12 and keeps 9.
    std::set<std::string> everything{".gitignore", "sub/.gitignore"};
    everything.insert(kFiles.begin(), kFiles.end());
    everything.insert(kLocalOnly.begin(), kLocalOnly.end());
    EXPECT_EQ(QueuePaths({}), everything) << "the option is off";
    const std::set<std::string> ignored = GitIgnores({everything.begin(), everything.end()});
    std::set<std::string> kept;
    for (const std::string& path : everything) {
        if (!ignored.contains(path))
            kept.insert(path);
    }
    ASSERT_LT(kept.size(), everything.size());
    EXPECT_EQ(QueuePaths({"--gitignore"}), kept);

    // Makes sure that a file found on the server afterwards was put there by the upload.
    for (const std::string& file : kLocalOnly)
        ASSERT_FALSE(std::filesystem::exists(remoteRoot_ + file));
    const CliRun upload = Run({"--yes", "upload", project_, "--gitignore"});
    ASSERT_EQ(upload.code, 0) << upload.out << upload.err;
    for (const std::string& file : kLocalOnly) {
        // Of the four, new.html has to arrive; new.log, node_modules/new.js and sub/new-secret/a
        // must not.
        EXPECT_EQ(std::filesystem::exists(remoteRoot_ + file), !ignored.contains(file)) << file;
    }
    EXPECT_EQ(QueuePaths({"--gitignore"}), std::set<std::string>{}) << "what was left out stays out";
    // The 12 ignored files must not be recorded as uploaded just because a run passed over them;
    // otherwise they would be missing from this list.
    EXPECT_EQ(QueuePaths({}), ignored) << "and waits for an upload without the option";
}

// Outside a git work tree git ignores nothing, and so does the option.
TEST_F(GitignoreTest, OutsideAGitWorkTreeNothingIsLeftOut) {
    // Takes away the repository that SetUp made but leaves the .gitignore files with their rules.
    // They must have no effect without it, even though the option is given.
    std::filesystem::remove_all(local_.Path() + ".git");
    WriteTrees();
    ASSERT_EQ(Run({"snapshot", project_}).code, kExitDone);
    EXPECT_EQ(CompareFiles({"--gitignore"}), AllRows());
}

}  // namespace
}  // namespace pellwick::cli
