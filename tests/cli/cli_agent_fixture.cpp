// What the pellwick-cli tests share.
#include "cli_agent_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/project_secrets.h"
#include "app/project_settings.h"
#include "app/project_store_config.h"
#include "app/property_registry.h"
#include "app/property_store.h"
#include "cli/cli_main.h"
#include "common/files.h"
#include "common/text.h"
#include "support/recording_ui.h"
#include "support/test_context.h"

namespace pellwick::testing {

// Lets tests run the command line inside their own process and prepare its files. RunCliCaught
// passes string streams to RunCli and returns what was written with the exit code.
// WriteAgentProject fills a settings object and saves it through a property store, so that a later
// run can open the project by name.
CliRun RunCliCaught(const std::vector<std::string>& args, const ResolvedFolders& folders) {
    std::ostringstream out, err;
    const int code = cli::RunCli(args, folders, out, err);
    return {code, out.str(), err.str()};
}

CliRun CliFolders::Run(const std::vector<std::string>& args) const {
    return RunCliCaught(args, TestFolders(data));
}

std::string TestProjectName(const std::string& prefix) {
    // A test named Case/0 with the prefix P gives PCase_0. There must be a running test, as
    // current_test_info() is null outside one.
    return ReplaceAll(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name(), "/", "_");
}

std::string ReadFileBytes(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes, std::time_t modified) {
    WriteFileBytes(path, bytes);
    // Set after the write, which would otherwise replace it with the current time.
    std::filesystem::last_write_time(
        path, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(modified)));
}

double ServerAheadHours() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, so the sign is turned: at UTC+2, 7200 gives -2.0, and
    // at UTC-5, -18000 gives 5.0.
    return -static_cast<double>(local.tm_gmtoff) / 3600.0;
}

void WriteAgentProject(const TempFolder& data, const std::string& name, const AgentProjectSettings& project) {
    app::ProjectSettings settings;
    app::PropertyRegistry registry;
    app::RegisterProjectSettings(settings, registry);
    app::PropertyStoreHooks hooks;
    RecordingUi ui;
    const Context context = MakeTestContext(data, ui);
    app::UseProjectSecrets(hooks, context);
    app::PropertyStore store(context, registry, app::ProjectStoreConfig(), hooks);
    // Has to come before the assignments below, or the defaults would replace them.
    app::ProjectSettingsSetProjectDefaultValues(settings);
    settings.localRootDirectory = project.localRoot;
    settings.remoteRootDirectory = project.remoteRoot;
    settings.applicationUrl = project.agentUrl;
    settings.ftpUsername = project.username;
    settings.ftpPassword = project.password;
    // Tests for presence and not for zero, so an offset of 0 that was asked for is written too.
    if (project.serverTimeAheadBy) {
        settings.serverTimeAheadBy = *project.serverTimeAheadBy;
    }
    settings.connectMethod = app::kConnectHttp;
    store.WritePropertyFile(data.Path() + name + ".synch");
}

}  // namespace pellwick::testing
