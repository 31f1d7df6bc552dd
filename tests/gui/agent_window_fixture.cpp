// The window, the project on the agent and the recording tools of the popup command tests.
#include "agent_window_fixture.h"

#include <QTableView>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/files.h"
#include "serverlink/agent_script.h"
#include "support/agent_project_file.h"

namespace pellwick::gui {

namespace fs = std::filesystem;

// Prepares a server site, a local copy and a project file that joins them, then drives a real
// MainWindow over them. OpenWindow has to come before the helpers that use the window, because
// window_ is null until then. It hooks a counter to each finished Refresh, and the wait functions
// poll that counter and Idle while Qt's events go on being handled. Rows are addressed by key, and
// outside programs are replaced by scripts whose logs Recorded reads back.
AgentWindowTest::AgentWindowTest()
    : server_(testing::WebServerKind::PhpBuiltIn,
              *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret")),
      site_(server_.BaseFolder() + "site/"),
      temp_(data_.Path() + "tmp/") {
    // One value serves both copies of same.txt, so their times match exactly. The local
    // changed.txt is set an hour further back, three hours old against the server's two.
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(2);
    WriteFile(site_ + "same.txt", "same bytes", earlier);
    WriteFile(local_.Path() + "same.txt", "same bytes", earlier);
    WriteFile(site_ + "changed.txt", "the server's newer text", earlier);
    WriteFile(local_.Path() + "changed.txt", "local text", earlier - std::chrono::hours(1));
    WriteFile(site_ + "server_only.txt", "only there", earlier);
    WriteFile(local_.Path() + "local_only.txt", "only here", earlier);
    data_.WriteFile(project_ + ".synch", testing::AgentProjectFile(local_.Path(), site_, server_.Url()));
    // Opening a folder and showing a file in the file manager are recorded, not done.
    context_.shellTools = {RecordingTool("opener"), RecordingTool("file-manager")};
}

AgentWindowTest::~AgentWindowTest() {
    // Runs before any member is destroyed, so the window goes while the context, ui_ and the
    // server still exist, wherever window_ is declared.
    window_.reset();
}

void AgentWindowTest::WriteFile(const std::string& path, const std::string& bytes, fs::file_time_type time) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of this statement. Were it still open, a later
    // flush would overwrite the time set next.
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, time);
}

std::string AgentWindowTest::ReadFile(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

bool AgentWindowTest::OpenWindow() {
    // Queued before the session is attached, so the answer is ready whenever the question comes.
    ui_.ScriptYesNoCancel(Answer::Yes);  // generate the missing snapshot
    window_ = std::make_unique<MainWindow>();
    window_->resize(1400, 700);
    window_->AttachSession(context_, {project_});
    // Hooked before the waiting starts; a Refresh that ended unseen would leave the counter at 0
    // and the wait would time out.
    window_->Binding()->RefreshRun().afterRefresh = [this] { ++refreshes_; };
    window_->show();
    return WaitForRefreshes(1);
}

bool AgentWindowTest::Idle() const {
    SessionBinding& binding = *window_->Binding();
    // Before the start timer is done nothing may be running yet, and without this check that
    // moment would pass for idle.
    return binding.StartTimerDone() && !binding.RefreshRun().Running() && !binding.Snapshots().Running() &&
           !binding.Files().Task().Running();
}

// The count runs from the opening of the window, not from this call: after OpenWindow it is 1, so
// the Refresh of the first command is awaited with 2.
bool AgentWindowTest::WaitForRefreshes(int count) {
    return QTest::qWaitFor([&] { return refreshes_ >= count && Idle(); }, 30000);
}

bool AgentWindowTest::WaitUntilIdle() {
    // Returns at once when nothing is running, so the work to wait for must already have started.
    return QTest::qWaitFor([&] { return Idle(); }, 30000);
}

std::int32_t AgentWindowTest::ListRow(const std::string& key) {
    const auto position = Page().Model().Rows()->FindSelection(key);
    return position ? static_cast<std::int32_t>(*position) : -1;
}

void AgentWindowTest::Select(const std::string& key, bool localSide) {
    Page().List()->selectionModel()->setCurrentIndex(
        Page().Model().index(ListRow(key), 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Page().SetLocalSideActive(localSide);
}

std::vector<std::string> AgentWindowTest::ListedKeys() {
    std::vector<std::string> keys;
    for (std::int32_t row : Page().Model().Rows()->Items()) {
        keys.push_back(Page().Model().Rows()->SelectionKey(row));
    }
    // Sorted so that expected lists do not depend on the order of the view.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Started with a, b and c, the script logs "a|b|c": the first argument begins the line and each
// later one adds a bar before itself.
std::string AgentWindowTest::RecordingTool(const std::string& name, int exitCode) {
    const std::string log = data_.Path() + name + ".log";
    // One printf of the whole line: an appended write of a short line is never split.
    std::string path = data_.WriteFile(
        name + ".sh",
        "#!/bin/sh\nline=\"$1\"\nshift\nfor a in \"$@\"; do line=\"$line|$a\"; done\nprintf '%s\\n' "
        "\"$line\" >> '" +
            log + "'\nexit " + std::to_string(exitCode) + "\n");
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
    return path;
}

std::vector<std::string> AgentWindowTest::Recorded(const std::string& name) const {
    // The log does not exist before the tool's first start; it then reads as empty and gives no
    // lines.
    std::istringstream in(ReadFile(data_.Path() + name + ".log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool AgentWindowTest::WaitForRecorded(const std::string& name, std::size_t count) const {
    // More lines than asked for also end the wait, so a test of the exact number has to compare
    // Recorded itself.
    return QTest::qWaitFor([&] { return Recorded(name).size() >= count; }, 20000);
}

}  // namespace pellwick::gui
