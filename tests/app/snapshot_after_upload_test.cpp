// The snapshot after an upload batch, against the agent on php's built-in server: stored, failures shown,
// and the closing flag that ends it.
#include "app/snapshot_after_upload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/text.h"
#include "serverlink/agent_script.h"
#include "serverlink/server_reply.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick::app {
namespace {

using testing::AgentServer;
using testing::RecordingUi;
using testing::TempFolder;
using testing::WebServerKind;

// The same pair is written into the agent script and into the project's login. The agent has to
// recognise the login, so both places use these constants.
constexpr const char* kUser = "after";
constexpr const char* kPassword = "ENC-5E5E";

// The server, the site folder and the project data are real, and just the UI is a recording one.
// The tests therefore see the request go all the way to the agent and back into a stored file.
class SnapshotAfterUploadTest : public ::testing::Test {
  protected:
    SnapshotAfterUploadTest()
        : server_(WebServerKind::PhpBuiltIn, *ConfigureAgentScript(EmbeddedAgentScript(), kUser, kPassword)),
          site_(server_.BaseFolder() + "site/") {
        // The agent is going to list this folder, so it has to exist before the first request.
        std::filesystem::create_directories(site_);
        project_.agentUrl = server_.Url();
        project_.login = {kUser, kPassword};
        project_.remoteRootDirectory = site_;
        project_.remoteRootDir = site_;
        project_.snapshotFn = data_.Path() + "site.snapshot";
        project_.lastReplyFn = LastReplyFn(data_.Path());
    }

    bool SnapshotStored() const { return std::filesystem::exists(project_.snapshotFn); }

    // The site path is built from the server's base folder in the constructor's initialiser list,
    // so the server has to be declared first.
    AgentServer server_;
    std::string site_;
    TempFolder data_;
    RecordingUi ui_;
    remote::RemoteProject project_;
    // The closing test sets the flag in one thread while the request runs in another, so it has to
    // be atomic.
    std::atomic<bool> closing_{false};
};

TEST_F(SnapshotAfterUploadTest, StoresTheServerTreeWithoutAWord) {
    std::filesystem::create_directories(site_ + "about");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the agent looks at the folder.
    std::ofstream(site_ + "about/team.html") << "<p>team</p>";
    SnapshotAfterUpload snapshot(project_, ui_, closing_);
    snapshot.RequestSnapshot();
    EXPECT_TRUE(snapshot.Succeeded());
    const std::string stored = data_.ReadFile("site.snapshot");
    // rfind with position 0 can match at the very start only, so this is a test for the prefix:
    // the byte order mark and then the format line.
    EXPECT_EQ(stored.rfind("\xEF\xBB\xBF|files.v2|\r\n", 0), 0u) << stored;
    EXPECT_NE(stored.find("team.html"), std::string::npos) << stored;
    // The text behind << is evaluated only when the check fails, and then there is a first event
    // to show.
    EXPECT_TRUE(ui_.Events().empty()) << ui_.Events().front().text;
}

TEST_F(SnapshotAfterUploadTest, EachFailureIsShownInTheBoxItsKindAsksFor) {
    struct Case {
        const char* name;
        bool httpMode;
        std::string remoteRoot;
        std::string box;
        std::string textStart;
    };
    const std::vector<Case> cases = {
        {"not_http", false, site_, "information", "This function is only available in HTTP mode"},
        // The reply check gives the agent's reason as the agent wrote it.
        {"missing_root", true, site_ + "nowhere", "error",
         "error: directory " + site_ + "nowhere/ not found"},
    };
    for (const Case& c : cases) {
        ui_.Clear();
        project_.httpMode = c.httpMode;
        project_.remoteRootDirectory = c.remoteRoot;
        // The snapshot is made after the project has been changed for the case, so it works with
        // the new values.
        SnapshotAfterUpload snapshot(project_, ui_, closing_);
        snapshot.RequestSnapshot();
        EXPECT_FALSE(snapshot.Succeeded()) << c.name;
        EXPECT_FALSE(SnapshotStored()) << c.name;
        const std::vector<std::string> shown = ui_.Texts(c.box);
        // Five attempts give five boxes, and the notice between them comes four times, once before
        // each repeat.
        ASSERT_EQ(shown.size(), 5u) << c.name << ": one box per attempt";
        EXPECT_EQ(shown[0].rfind(c.textStart, 0), 0u)
            << c.name << ": " << shown[0] << "\nwanted: " << c.textStart;
        EXPECT_EQ(ui_.Texts("notify"), std::vector<std::string>(4, "retrying snapshot")) << c.name;
    }
}

TEST_F(SnapshotAfterUploadTest, TheClosingFlagEndsARunningRequestWithoutAFurtherAttempt) {
    // The replies are held before the thread starts, so the request cannot finish before the flag
    // is set.
    server_.HoldReplies(true);
    SnapshotAfterUpload snapshot(project_, ui_, closing_);
    std::thread requesting([&] { snapshot.RequestSnapshot(); });
    // The result is kept and checked after the join. An ASSERT here could leave the test with the
    // thread still running, and destroying such a thread ends the whole process.
    const bool held = server_.WaitUntilHeld(std::chrono::seconds(10));
    // The flag is set even if the wait timed out, so that the request ends and the join returns.
    closing_.store(true);
    requesting.join();
    ASSERT_TRUE(held) << server_.Logs();
    EXPECT_FALSE(snapshot.Succeeded());
    EXPECT_FALSE(SnapshotStored());
    // Closing is not shown as a failure: there is neither an error box nor a retry notice.
    EXPECT_TRUE(ui_.Events().empty()) << ui_.Events().front().text;
}

}  // namespace
}  // namespace pellwick::app
