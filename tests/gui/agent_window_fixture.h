// A main window with a project on the agent under php -S, its comparison shown, and outside tools that
// record how they were started: the base of the tests that drive the popup menu's commands.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/shell.h"
#include "gui/controllers/file_commands.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/main_window.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {

class AgentWindowTest : public ::testing::Test {
  protected:
    // The site: same.txt on both sides, changed.txt newer and longer on the server, server_only.txt and
    // local_only.txt.
    AgentWindowTest();
    ~AgentWindowTest() override;

    static void WriteFile(const std::string& path, const std::string& bytes,
                          std::filesystem::file_time_type time);
    static std::string ReadFile(const std::string& path);

    // Opens the project in a shown window and waits for its first Refresh (the snapshot question answered
    // Yes). False when it did not end within the bound.
    [[nodiscard]] bool OpenWindow();
    MainWindow& Window() { return *window_; }
    ComparisonPage& Page() { return *window_->Comparison(); }
    FileCommands& Files() { return window_->Binding()->Files(); }

    // Nothing runs: no Refresh, snapshot or server command.
    bool Idle() const;
    // Waits until the window has refreshed `count` times in all and nothing runs.
    [[nodiscard]] bool WaitForRefreshes(int count);
    // Waits until nothing runs.
    [[nodiscard]] bool WaitUntilIdle();

    // The list position of the row with that key (relative path); -1 when it is not listed.
    std::int32_t ListRow(const std::string& key);
    // Selects the row with that key and makes that side active.
    void Select(const std::string& key, bool localSide);
    // The keys of the listed rows, sorted.
    std::vector<std::string> ListedKeys();

    // A program that appends one line per start to <name>.log in the data folder: its arguments joined by
    // "|". Returns the program's path.
    std::string RecordingTool(const std::string& name, int exitCode = 0);
    // The lines the tool recorded so far.
    std::vector<std::string> Recorded(const std::string& name) const;
    // Waits until the tool has recorded `count` lines.
    [[nodiscard]] bool WaitForRecorded(const std::string& name, std::size_t count) const;

    const std::string project_ =
        std::string("fc_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    testing::AgentServer server_;
    // The server's copy of the site, and the local copy; both end in "/".
    std::string site_;
    testing::TempFolder data_;
    testing::TempFolder local_;
    testing::RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    // The temporary folder of the test's context.
    std::string temp_;
    int refreshes_ = 0;

  private:
    std::unique_ptr<MainWindow> window_;
};

}  // namespace pellwick::gui
