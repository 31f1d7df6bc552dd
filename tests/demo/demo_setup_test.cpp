// Tests of the demo set-up: the folders and files, the project as the program reads it, and repeated runs.
#include "demo/demo_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>

#include "app/project_secrets.h"
#include "app/project_settings.h"
#include "app/project_store_config.h"
#include "app/property_store.h"
#include "common/files.h"
#include "serverlink/agent_client.h"
#include "serverlink/agent_request.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick::demo {
namespace {

namespace fs = std::filesystem;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// The tests run SetUpDemo against temporary folders and compare the layout it returns with what is
// on disk: two site trees, the agent script and the project file. Run fills in the options,
// LoadProject turns the project file back into settings, and AgentFiles shows which agent scripts
// lie in the web root. Runs within one test share folder_, so a second Run meets the files of the
// first, which is how keeping, resetting and repairing a demo are exercised. ReadAll gives an
// empty string for a file that cannot be read, so equality checks on two files need an existence
// check first.
std::string ReadAll(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

// The project file read back the way the program reads it, passwords unprotected with the demo's key.
app::ProjectSettings LoadProject(const DemoLayout& layout) {
    // The registry is tied to this local object, so applying the file through the store fills the
    // very settings that are returned. Registration and hooks must therefore be in place before
    // ApplyPropertyFile.
    app::ProjectSettings settings;
    app::PropertyRegistry registry;
    app::RegisterProjectSettings(settings, registry);
    RecordingUi ui;
    const Context context{layout.dataFolder, layout.dataFolder, ui};
    app::PropertyStoreHooks hooks;
    app::UseProjectSecrets(hooks, context);
    app::PropertyStore store(context, registry, app::ProjectStoreConfig(), hooks);
    store.ApplyPropertyFile(layout.projectFn);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list. Any message shown while loading fails the calling test.
    EXPECT_TRUE(ui.Events().empty()) << ui.Events().front().text;
    return settings;
}

std::vector<std::string> AgentFiles(const DemoLayout& layout) {
    std::vector<std::string> names;
    // Looks at the web root itself, not below it. The iteration order is unspecified, so comparing
    // the result with a whole list is reliable only while one name is expected.
    for (const auto& entry : fs::directory_iterator(layout.webRoot)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pellwick_")) {
            names.push_back(name);
        }
    }
    return names;
}

class DemoSetupTest : public ::testing::Test {
  protected:
    // Every call in a test uses the same demo folder, so a later call is a repeated run and not a
    // fresh set-up.
    DemoSetupResult Run(int port, bool reset = false) {
        DemoSetupOptions options;
        options.demoFolder = folder_.Path() + "demo";
        options.port = port;
        options.reset = reset;
        return SetUpDemo(options, ui_);
    }

    TempFolder folder_;
    RecordingUi ui_;
};

TEST_F(DemoSetupTest, BuildsTwoDifferingSitesTheAgentAndTheProject) {
    const DemoSetupResult result = Run(8123);
    ASSERT_TRUE(result.ok) << result.error;
    const DemoLayout& layout = result.layout;
    EXPECT_EQ(layout.localRoot, folder_.Path() + "demo/local/");
    EXPECT_EQ(layout.remoteRoot, folder_.Path() + "demo/server/www/site/");
    EXPECT_EQ(layout.projectFn, folder_.Path() + "demo/data/demo.synch");

    // These files must match in bytes and in time, so that neither tells the two sites apart. The
    // ASSERTs come first because two missing files would both read as empty, and last_write_time
    // throws for a missing file.
    for (const char* shared : {"index.html", "about.html", "contact.php", "includes/config.php", "js/menu.js",
                               "images/logo.png"}) {
        SCOPED_TRACE(shared);
        const std::string local = layout.localRoot + shared;
        const std::string server = layout.remoteRoot + shared;
        ASSERT_TRUE(fs::is_regular_file(local));
        ASSERT_TRUE(fs::is_regular_file(server));
        EXPECT_EQ(ReadAll(local), ReadAll(server));
        EXPECT_EQ(fs::last_write_time(local), fs::last_write_time(server));
    }
    // The hex escape ends before the P, which is no hex digit, so the literal is the four bytes
    // that open a PNG file.
    EXPECT_EQ(ReadAll(layout.localRoot + "images/logo.png").substr(0, 4), "\x89PNG");
    // The stylesheet is the file present on both sides that differs, with the local copy the newer
    // one. The checks after it cover one file found only locally and one found only on the server.
    EXPECT_NE(ReadAll(layout.localRoot + "css/style.css"), ReadAll(layout.remoteRoot + "css/style.css"));
    EXPECT_GT(fs::last_write_time(layout.localRoot + "css/style.css"),
              fs::last_write_time(layout.remoteRoot + "css/style.css"));
    EXPECT_TRUE(fs::is_regular_file(layout.localRoot + "news/2026/launch.html"));
    EXPECT_FALSE(fs::exists(layout.remoteRoot + "news/2026/launch.html"));
    EXPECT_TRUE(fs::is_regular_file(layout.remoteRoot + "old-offer.html"));
    EXPECT_FALSE(fs::exists(layout.localRoot + "old-offer.html"));

    // Nine digits without a leading zero, so 100000000 to 999999999.
    EXPECT_TRUE(std::regex_match(layout.securityCode, std::regex("[1-9][0-9]{8}"))) << layout.securityCode;
    // Comparing the whole list also proves that no second agent script lies beside the expected
    // one.
    EXPECT_EQ(AgentFiles(layout), std::vector<std::string>{"pellwick_" + layout.securityCode + ".php"});
    EXPECT_EQ(layout.agentUrl, "http://127.0.0.1:8123/pellwick_" + layout.securityCode + ".php");

    const app::ProjectSettings settings = LoadProject(layout);
    EXPECT_EQ(settings.localRootDirectory, layout.localRoot);
    EXPECT_EQ(settings.remoteRootDirectory, layout.remoteRoot);
    EXPECT_EQ(settings.applicationUrl, layout.agentUrl);
    EXPECT_EQ(settings.applicationSecurityCode, layout.securityCode);
    EXPECT_EQ(settings.connectMethod, app::kConnectHttp);
    EXPECT_EQ(settings.ftpUsername, "demo");
    // The prefix takes 4 characters and more than 32 must follow it, so a password of 36
    // characters fails the size check and one of 37 passes.
    ASSERT_TRUE(settings.ftpPassword.starts_with("ENC-")) << settings.ftpPassword;
    EXPECT_GT(settings.ftpPassword.size(), 4U + 2 * 16);

    // The agent expects exactly the login the project sends; the project file keeps the password protected.
    const std::string agent = ReadAll(layout.agentFn);
    EXPECT_NE(agent.find("$pellwick_login_username = 'demo';"), std::string::npos);
    EXPECT_NE(agent.find("$pellwick_login_password = '" + settings.ftpPassword + "';"), std::string::npos);
    const std::string projectText = ReadAll(layout.projectFn);
    // Finding the entry first gives the next check its meaning: the password's plain text is
    // absent although the entry for it was written.
    EXPECT_NE(projectText.find("[edFtpPassword.Text]"), std::string::npos);
    EXPECT_EQ(projectText.find(settings.ftpPassword), std::string::npos);
}

TEST_F(DemoSetupTest, TheAgentListsTheServerSiteForTheProjectsLogin) {
    const DemoSetupResult result = Run(8123);
    ASSERT_TRUE(result.ok) << result.error;
    const app::ProjectSettings settings = LoadProject(result.layout);
    // The generated script is served by a server of the test's own, so nothing has to listen on
    // port 8123 and the request goes to server.Url() instead of the project's address. The root
    // directory and login still come from the project file, which shows that they fit the script.
    pellwick::testing::AgentServer server(pellwick::testing::WebServerKind::PhpBuiltIn,
                                          ReadAll(result.layout.agentFn), result.layout.securityCode);
    AgentClient client;
    const Result<AgentReply> answer = client.Post(
        server.Url(),
        SnapshotRequest(settings.remoteRootDirectory, 0, {settings.ftpUsername, settings.ftpPassword}));
    ASSERT_TRUE(answer) << answer.error().text;
    const std::string reply = answer->Text();
    EXPECT_EQ(reply.find("error:"), std::string::npos) << reply;
    EXPECT_NE(reply.find("[snapshot]"), std::string::npos) << reply;
    // old-offer.html exists only in the server tree and launch.html only in the local one, so the
    // pair shows which of the two trees was listed.
    EXPECT_NE(reply.find("old-offer.html"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("launch.html"), std::string::npos) << reply;
}

TEST_F(DemoSetupTest, TwoRunsGetDifferentLogins) {
    const DemoSetupResult first = Run(8123);
    ASSERT_TRUE(first.ok) << first.error;
    // A second folder is needed because a repeated run in the same one keeps its login.
    TempFolder other;
    DemoSetupOptions options{other.Path() + "demo", 8123, false};
    const DemoSetupResult second = SetUpDemo(options, ui_);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_NE(LoadProject(first.layout).ftpPassword, LoadProject(second.layout).ftpPassword);
}

TEST_F(DemoSetupTest, SecondRunKeepsLoginAndSitesAndTakesTheNewPort) {
    const DemoSetupResult first = Run(8123);
    ASSERT_TRUE(first.ok) << first.error;
    const std::string edited = first.layout.localRoot + "about.html";
    folder_.WriteFile("demo/local/about.html", "edited during the demo");
    // Read before the second run, which updates the same project file; read afterwards, it would
    // be compared with itself.
    const std::string password = LoadProject(first.layout).ftpPassword;

    const DemoSetupResult second = Run(9000);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.layout.securityCode, first.layout.securityCode);
    // Only the port part of the address changes, from 8123 to 9000; the script name keeps the
    // first run's code.
    EXPECT_EQ(second.layout.agentUrl, "http://127.0.0.1:9000/pellwick_" + first.layout.securityCode + ".php");
    const app::ProjectSettings settings = LoadProject(second.layout);
    EXPECT_EQ(settings.applicationUrl, second.layout.agentUrl);
    EXPECT_EQ(settings.ftpPassword, password);
    EXPECT_EQ(ReadAll(edited), "edited during the demo");
    EXPECT_EQ(AgentFiles(second.layout).size(), 1U);
}

TEST_F(DemoSetupTest, ResetRestoresTheSitesAndDropsStrayAgents) {
    const DemoSetupResult first = Run(8123);
    ASSERT_TRUE(first.ok) << first.error;
    folder_.WriteFile("demo/local/about.html", "edited during the demo");
    // The name has the prefix AgentFiles looks for and a code of valid form, so it counts as an
    // agent until the reset removes it.
    folder_.WriteFile("demo/server/www/pellwick_111111111.php", "<?php // an old agent\n");
    // A file in the demo folder that the set-up did not make has to survive the reset.
    folder_.WriteFile("demo/notes.txt", "not the demo's");

    const DemoSetupResult second = Run(8123, true);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_NE(ReadAll(second.layout.localRoot + "about.html"), "edited during the demo");
    // The expected name is built from the second layout, so the test holds whether or not a reset
    // keeps the code.
    EXPECT_EQ(AgentFiles(second.layout),
              std::vector<std::string>{"pellwick_" + second.layout.securityCode + ".php"});
    EXPECT_EQ(ReadAll(folder_.Path() + "demo/notes.txt"), "not the demo's");
}

TEST_F(DemoSetupTest, ACorruptProjectGetsANewLogin) {
    const DemoSetupResult first = Run(8123);
    ASSERT_TRUE(first.ok) << first.error;
    // The code "12ab" does not have the nine-digit form, and the file has no password entry, so
    // there is no login to carry over.
    folder_.WriteFile("demo/data/demo.synch", "[edApplicationSecurityCode.Text]\r\n>12ab\r\n");
    const DemoSetupResult second = Run(8123);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_TRUE(std::regex_match(second.layout.securityCode, std::regex("[1-9][0-9]{8}")));
    // The first run's script is still in the web root when the second run starts, yet only one may
    // remain.
    EXPECT_EQ(AgentFiles(second.layout).size(), 1U);
    EXPECT_TRUE(LoadProject(second.layout).ftpPassword.starts_with("ENC-"));
}

TEST_F(DemoSetupTest, RefusesAMissingFolderOrPort) {
    // Port 0 and port 70000 lie on either side of the valid range 1 to 65535. The port cases name
    // a folder, so that the missing-folder error cannot hide theirs.
    const struct {
        const char* name;
        DemoSetupOptions options;
        const char* error;
    } cases[] = {
        {"no folder", {"", 8123, false}, "no demo folder given"},
        {"port 0", {"x", 0, false}, "not a port: 0"},
        {"port too big", {"x", 70000, false}, "not a port: 70000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DemoSetupResult result = SetUpDemo(c.options, ui_);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace
}  // namespace pellwick::demo
