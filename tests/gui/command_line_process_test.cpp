// The window program started as a scheduled job would start it: a separate offscreen process on a temporary
// data folder, its command-line tasks run against the agent under php -S.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "common/files.h"
#include "serverlink/agent_script.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/started_program.h"
#include "support/temp_folder.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::StartedProgram;

// A process that never ends fails its test instead of holding up the whole run.
constexpr auto kRunLimit = 90s;

std::string ReadAll(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

void Write(const std::string& path, const std::string& bytes, fs::file_time_type time) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, time);
}

// Every file below folder with its bytes, by its "/" separated path relative to the folder.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).generic_string()] = ReadAll(entry.path().string());
        }
    }
    return files;
}

std::vector<fs::file_time_type> TimesBelow(const std::string& folder) {
    std::vector<fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            times.push_back(entry.last_write_time());
        }
    }
    return times;
}

std::string TestName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The server's files, and the local copies that make them identical, modified or server-only.
const std::map<std::string, std::string> kServerFiles = {
    {"same.txt", "same bytes"},
    {"changed.txt", "the server's newer text"},
    {"abc_changed.txt", "abc on the server"},
    {"server_only.txt", "only there"},
    {"docs/deep.txt", "deep on the server"},
};

class CommandLineProcessTest : public ::testing::Test {
  protected:
    CommandLineProcessTest()
        : server_(testing::WebServerKind::PhpBuiltIn,
                  *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret")),
          site_(server_.BaseFolder() + "site/") {
        const auto earlier = fs::file_time_type::clock::now() - 2h;
        for (const auto& [path, bytes] : kServerFiles) {
            Write(site_ + path, bytes, earlier);
        }
        Write(local_.Path() + "same.txt", "same bytes", earlier);
        Write(local_.Path() + "changed.txt", "local text", earlier - 1h);
        Write(local_.Path() + "abc_changed.txt", "abc", earlier - 1h);
        Write(local_.Path() + "docs/deep.txt", "deep", earlier - 1h);
        // Opening a folder would start this instead of the desktop's file manager.
        tools_.WriteFile("xdg-open", "#!/bin/sh\necho \"$@\" >> " + tools_.Path() + "opened\n");
        fs::permissions(tools_.Path() + "xdg-open", fs::perms::owner_all);
    }

    void SetUp() override { MakeProject(project_); }

    // Made as the program makes it, so that a run that changes nothing has nothing to save.
    void MakeProject(const std::string& name) {
        ASSERT_EQ(Run(PELLWICK_CLI_PATH,
                      {"project", "new", name, "--url", server_.Url(), "--local", local_.Path(),
                       "--remote-root", site_, "--user", "owner", "--password", "ENC-secret"},
                      "cli-project.log"),
                  0)
            << Logs();
    }

    // The data folder, and lock files and scratch files of the test's own: the download mutex and the
    // temporary copies of downloads are machine-wide otherwise.
    StartedProgram::Environment Environment() const {
        return {{"PELLWICK_DATA_DIR", data_.Path()},
                {"XDG_RUNTIME_DIR", runtime_.Path()},
                {"TMPDIR", scratch_.Path()},
                {"QT_QPA_PLATFORM", "offscreen"},
                {"PATH", tools_.Path() + ":" + std::string(std::getenv("PATH"))}};
    }

    std::unique_ptr<StartedProgram> Start(const std::string& program, const std::vector<std::string>& args,
                                          const std::string& logName) {
        logs_.push_back(logs_folder_.Path() + logName);
        return std::make_unique<StartedProgram>(program, args, Environment(), logs_.back());
    }

    // The exit code of a run to its end; -1 when it did not end within the limit (it is then killed).
    int Run(const std::string& program, const std::vector<std::string>& args, const std::string& logName) {
        return Start(program, args, logName)->WaitForExit(kRunLimit).value_or(-1);
    }

    void TakeSnapshotWithCli() {
        ASSERT_EQ(Run(PELLWICK_CLI_PATH, {"snapshot", project_}, "cli-snapshot.log"), 0) << Logs();
    }

    std::string Logs() const {
        std::string text;
        for (const std::string& log : logs_) {
            text += "--- " + log + "\n" + ReadAll(log);
        }
        return text + server_.Logs();
    }

    std::string SnapshotFn(const std::string& name) const { return data_.Path() + name + ".snapshot"; }
    bool FolderOpened() const { return fs::exists(tools_.Path() + "opened"); }

    // Machine-wide project locks: a name of the test's own ("/" parts a parameterised test's name).
    const std::string project_ = "cmdline_" + TestName() + "_" + std::to_string(getpid());
    testing::AgentServer server_;
    std::string site_;
    testing::TempFolder data_;
    testing::TempFolder local_;
    testing::TempFolder runtime_;
    testing::TempFolder scratch_;
    testing::TempFolder tools_;
    testing::TempFolder logs_folder_;
    testing::TempFolder downloads_;
    std::vector<std::string> logs_;
};

TEST_F(CommandLineProcessTest, SnapshotFilterCheckBoxAndExitLeaveTheUnchangedProjectAsItWas) {
    const std::string projectFn = data_.Path() + project_ + ".synch";
    const std::string before = ReadAll(projectFn);
    const auto writtenBefore = fs::last_write_time(projectFn);
    ASSERT_EQ(Run(PELLWICK_PATH, {project_, "snapshot", "filter=abc", "cb_i=0", "exit"}, "window.log"), 0)
        << Logs();
    const std::string snapshot = ReadAll(SnapshotFn(project_));
    for (const auto& [path, bytes] : kServerFiles) {
        EXPECT_NE(snapshot.find(fs::path(path).filename().string()), std::string::npos) << path << snapshot;
    }
    EXPECT_EQ(ReadAll(projectFn), before);
    EXPECT_EQ(fs::last_write_time(projectFn), writtenBefore) << "an unchanged project is not saved";
}

// Written by hand with only the settings the run needs: a run that changes no setting leaves it as it is,
// although the program would write every setting (the file is compared with what was loaded, not with what
// would be written now).
TEST_F(CommandLineProcessTest, SnapshotFilterCheckBoxAndExitLeaveAHandWrittenProjectAsItWas) {
    const std::string name = project_ + "_by_hand";
    const std::string projectFn = data_.Path() + name + ".synch";
    data_.WriteFile(name + ".synch", testing::AgentProjectFile(local_.Path(), site_, server_.Url()));
    const std::string written = ReadAll(projectFn);
    const auto writtenAt = fs::last_write_time(projectFn) - std::chrono::seconds(10);
    fs::last_write_time(projectFn, writtenAt);
    ASSERT_EQ(Run(PELLWICK_PATH, {name, "snapshot", "filter=abc", "cb_i=0", "exit"}, "window.log"), 0)
        << Logs();
    EXPECT_TRUE(fs::exists(SnapshotFn(name)));
    EXPECT_EQ(ReadAll(projectFn), written);
    EXPECT_EQ(fs::last_write_time(projectFn), writtenAt);
}

struct DownloadCase {
    std::string name;
    std::vector<std::string> switches;
    // What the download folder holds afterwards; it starts with same.txt and changed.txt of other bytes.
    std::map<std::string, std::string> files;
};

void PrintTo(const DownloadCase& row, std::ostream* out) {
    *out << row.name;
}

class CommandLineDownloadTest : public CommandLineProcessTest,
                                public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(CommandLineDownloadTest, FillsTheDownloadFolderFromTheRowsTheViewShows) {
    TakeSnapshotWithCli();
    const std::string folder = downloads_.Path() + "into";
    Write(folder + "/same.txt", "SAME BYTES", fs::file_time_type::clock::now());
    Write(folder + "/changed.txt", "x", fs::file_time_type::clock::now());
    std::vector<std::string> args{project_, "download", "download_path=" + folder, "exit"};
    args.insert(args.end(), GetParam().switches.begin(), GetParam().switches.end());
    ASSERT_EQ(Run(PELLWICK_PATH, args, "window.log"), 0) << Logs();
    EXPECT_EQ(FilesBelow(folder), GetParam().files);
    EXPECT_FALSE(FolderOpened()) << ReadAll(tools_.Path() + "opened");
}

INSTANTIATE_TEST_SUITE_P(Switches, CommandLineDownloadTest,
                         ::testing::Values(
                             // Folder mode lists the root folder; server-only rows are not shown by default.
                             DownloadCase{"DefaultViewSkippingSameSize",
                                          {"skip_same_size"},
                                          {{"same.txt", "SAME BYTES"},
                                           {"changed.txt", "the server's newer text"},
                                           {"abc_changed.txt", "abc on the server"}}},
                             DownloadCase{"FlatViewWithServerOnlyRows",
                                          {"flatview", "cb_s=1"},
                                          {{"same.txt", "same bytes"},
                                           {"changed.txt", "the server's newer text"},
                                           {"abc_changed.txt", "abc on the server"},
                                           {"server_only.txt", "only there"},
                                           {"docs/deep.txt", "deep on the server"}}},
                             DownloadCase{"ServerOnlyYesChangesNothing",
                                          {"flatview", "cb_s=yes"},
                                          {{"same.txt", "same bytes"},
                                           {"changed.txt", "the server's newer text"},
                                           {"abc_changed.txt", "abc on the server"},
                                           {"docs/deep.txt", "deep on the server"}}},
                             DownloadCase{"FilterAndIdenticalBoxAfterASnapshot",
                                          {"snapshot", "flatview", "cb_s=1", "filter=abc", "cb_i=0"},
                                          {{"same.txt", "SAME BYTES"},
                                           {"changed.txt", "x"},
                                           {"abc_changed.txt", "abc on the server"}}}),
                         [](const ::testing::TestParamInfo<DownloadCase>& row) { return row.param.name; });

TEST_F(CommandLineProcessTest, TwoDownloadRunsStartedTogetherTakeTurns) {
    TakeSnapshotWithCli();
    // The first request of the first run waits, long enough for the other run to ask as well were it not
    // waiting for the first; without the mutex both would then download at the same time.
    server_.HoldReplies(true);
    const std::string first = downloads_.Path() + "first";
    const std::string second = downloads_.Path() + "second";
    auto one =
        Start(PELLWICK_PATH, {project_, "download", "download_path=" + first, "flatview", "cb_s=1", "exit"},
              "first.log");
    auto two =
        Start(PELLWICK_PATH, {project_, "download", "download_path=" + second, "flatview", "cb_s=1", "exit"},
              "second.log");
    ASSERT_TRUE(server_.WaitUntilHeld(kRunLimit)) << Logs();
    std::this_thread::sleep_for(3s);
    server_.HoldReplies(false);
    ASSERT_EQ(one->WaitForExit(kRunLimit), 0) << Logs();
    ASSERT_EQ(two->WaitForExit(kRunLimit), 0) << Logs();
    ASSERT_EQ(FilesBelow(first).size(), kServerFiles.size());
    ASSERT_EQ(FilesBelow(second).size(), kServerFiles.size());
    // The files' times are when each run wrote them: every file of one run is older than all of the other's.
    std::vector<fs::file_time_type> a = TimesBelow(first);
    std::vector<fs::file_time_type> b = TimesBelow(second);
    if (*std::min_element(b.begin(), b.end()) < *std::min_element(a.begin(), a.end())) {
        std::swap(a, b);
    }
    EXPECT_LT(*std::max_element(a.begin(), a.end()), *std::min_element(b.begin(), b.end()))
        << "the two runs downloaded at the same time";
}

TEST_F(CommandLineProcessTest, DeleteRemoteDeletesThePreparedListWithoutAQuestion) {
    TakeSnapshotWithCli();
    // Asked, the question would wait for an answer until the run is killed.
    ASSERT_EQ(Run(PELLWICK_PATH, {project_, "delete_remote", "flatview", "cb_s=1", "filter=changed", "exit"},
                  "window.log"),
              0)
        << Logs();
    std::map<std::string, std::string> left = kServerFiles;
    left.erase("changed.txt");
    left.erase("abc_changed.txt");
    EXPECT_EQ(FilesBelow(site_), left);
}

// A run that closes itself has nobody to answer a box: a box's text goes to standard error, a question is
// cancelled, and the exit code says that something went wrong. Asked, a box would wait until the run is
// killed.
TEST_F(CommandLineProcessTest, AnUnattendedSnapshotOfAStoppedServerEndsWithItsErrors) {
    server_.Stop();
    EXPECT_EQ(Run(PELLWICK_PATH, {project_, "snapshot", "exit"}, "window.log"), 1) << Logs();
    EXPECT_FALSE(fs::exists(SnapshotFn(project_)));
    const std::string log = ReadAll(logs_.back());
    EXPECT_NE(log.find("Couldn't connect to server - URL:" + server_.Url()), std::string::npos) << log;
}

TEST_F(CommandLineProcessTest, AnUnattendedDownloadWithoutASnapshotEndsWithoutAsking) {
    EXPECT_EQ(Run(PELLWICK_PATH, {project_, "download", "download_path=" + downloads_.Path(), "exit"},
                  "window.log"),
              1)
        << Logs();
    const std::string log = ReadAll(logs_.back());
    EXPECT_NE(log.find("question (cancelled): Do you want to generate a snapshot"), std::string::npos) << log;
    EXPECT_NE(log.find("Snapshot not found: " + SnapshotFn(project_)), std::string::npos) << log;
    EXPECT_TRUE(fs::is_empty(downloads_.Path()));
}

TEST_F(CommandLineProcessTest, AnUnattendedDeleteGoesOnAfterAFailedFileAndSaysSo) {
    TakeSnapshotWithCli();
    // Listed in the snapshot, gone from the server: its delete fails.
    fs::remove(site_ + "abc_changed.txt");
    EXPECT_EQ(
        Run(PELLWICK_PATH, {project_, "delete_remote", "flatview", "filter=changed", "exit"}, "window.log"),
        1)
        << Logs();
    EXPECT_NE(ReadAll(logs_.back()).find("abc_changed.txt"), std::string::npos) << Logs();
    EXPECT_FALSE(fs::exists(site_ + "changed.txt")) << "the file after the failed one was not deleted";
}

TEST_F(CommandLineProcessTest, ACliSnapshotWaitsWhileAWindowRunHoldsTheDownloadMutex) {
    const std::string cliProject = project_ + "_cli";
    MakeProject(cliProject);
    auto window = Start(PELLWICK_PATH, {project_, "snapshot"}, "window.log");
    // The window run takes the download mutex before its snapshot and keeps it while it stays open.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(SnapshotFn(project_)); }, kRunLimit)) << Logs();
    ASSERT_TRUE(window->Running()) << Logs();
    const std::string cliLog = logs_folder_.Path() + "cli.log";
    auto cli = Start(PELLWICK_CLI_PATH, {"snapshot", cliProject}, "cli.log");
    ASSERT_TRUE(WaitFor(
        [&] {
            return ReadAll(cliLog).find("Waiting for other download process to exit") != std::string::npos;
        },
        kRunLimit))
        << Logs();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(cli->Running()) << Logs();
    EXPECT_FALSE(fs::exists(SnapshotFn(cliProject)));
    window->Stop();
    ASSERT_EQ(cli->WaitForExit(kRunLimit), 0) << Logs();
    EXPECT_TRUE(fs::exists(SnapshotFn(cliProject)));
}

}  // namespace
}  // namespace pellwick::gui
