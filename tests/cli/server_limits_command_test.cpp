// pellwick-cli check prints the host's limits as the agent reports them, and upload names a local PHP of
// another version; on every real web server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <string>

#include "cli_agent_fixture.h"
#include "common/text.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"
#include "upload/php_versions.h"

namespace pellwick::cli {
namespace {

testing::PhpHost TightHost() {
    testing::PhpHost host;
    host.settings = {{"post_max_size", "2M"},
                     {"upload_max_filesize", "3M"},
                     {"memory_limit", "64M"},
                     {"max_execution_time", "45"}};
    return host;
}

class ServerLimitsCommandTest : public ::testing::TestWithParam<testing::WebServerKind> {
  protected:
    ServerLimitsCommandTest()
        : server_(GetParam(), *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret"),
                  TightHost()) {
        data_.WriteFile(project_ + ".synch",
                        testing::AgentProjectFile(site_.Path(), server_.WebRoot(), server_.Url()));
    }

    CliRun Run(const std::vector<std::string>& args) const {
        return testing::RunCliCaught(args, testing::TestFolders(data_));
    }

    testing::AgentServer server_;
    testing::TempFolder data_;
    testing::TempFolder site_;
    const std::string project_ = testing::TestProjectName("limits_");
};

TEST_P(ServerLimitsCommandTest, CheckPrintsTheHostsLimitsAndTheChunkSizeTheyAllow) {
    const CliRun json = Run({"check", project_, "--json"});
    ASSERT_EQ(json.code, 0) << json.out << json.err;
    const nlohmann::json limits = nlohmann::json::parse(json.out)["serverLimits"];
    EXPECT_EQ(limits["postMaxSize"], 2 << 20) << json.out;
    EXPECT_EQ(limits["uploadMaxFilesize"], 3 << 20);
    EXPECT_EQ(limits["memoryLimit"], 64 << 20);
    EXPECT_EQ(limits["maxExecutionTime"], 45);
    // php -S takes the settings as defaults a script may change; php-fpm and mod_php as the host's own, which
    // set_time_limit cannot lift.
    const bool lifted = GetParam() == testing::WebServerKind::PhpBuiltIn;
    EXPECT_EQ(limits["timeLimitLifted"], lifted);
    const std::string parts = server_.BaseFolder() + ".pellwick-parts/";
    EXPECT_EQ(limits["partsFolder"], parts);
    const std::int64_t free = limits["freeSpace"].get<std::int64_t>();
    const std::filesystem::space_info space = std::filesystem::space(server_.BaseFolder());
    // The same file system seen a moment apart: other programs write meanwhile.
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(space.available), 1e9);
    const std::string version = limits["phpVersion"].get<std::string>();
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+.*)"))) << version;

    const CliRun text = Run({"check", project_});
    ASSERT_EQ(text.code, 0) << text.out << text.err;
    EXPECT_NE(
        text.out.find("server limits\tok\tpost_max_size: 2M; upload_max_filesize: 3M; memory_limit: 64M; "
                      "max_execution_time: 45 s" +
                      std::string(lifted ? " (lifted for the agent)" : "") + "; PHP version: " + version +
                      "; OPcache: "),
        std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(" in " + parts + "; Uploads go in chunks of "), std::string::npos) << text.out;
}

// An agent before the limits request: check says so, and uploads keep the chunk size of today.
TEST_P(ServerLimitsCommandTest, CheckSaysAnOlderAgentReportsNoLimits) {
    std::string script = *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret");
    const std::size_t from = script.find("    case 'get_server_limits':");
    const std::size_t to = script.find("    case ", from + 10);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    script.erase(from, to - from);
    script = ReplaceAll(script, "'" + std::string(kAgentScriptVersion) + "'", "'1.0.0.33'");
    const testing::AgentServer old(GetParam(), script);
    data_.WriteFile(project_ + ".synch", testing::AgentProjectFile(site_.Path(), old.WebRoot(), old.Url()));
    const CliRun run = Run({"check", project_});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(
        run.out.find("server limits\tok\tThe agent reports no limits (it is older than 1.0.0.34); Uploads go "
                     "in chunks of 262,144 bytes\n"),
        std::string::npos)
        << run.out;
}

// The command line tells of a local PHP of another major.minor as the window does, once in the upload.
TEST_P(ServerLimitsCommandTest, UploadNamesALocalPhpOfAnotherVersionOnce) {
    const CliRun check = Run({"check", project_, "--json"});
    ASSERT_EQ(check.code, 0) << check.err;
    const std::string server =
        upload::MajorMinor(nlohmann::json::parse(check.out)["serverLimits"]["phpVersion"].get<std::string>());
    ASSERT_FALSE(server.empty());
    ASSERT_NE(server, "7.4");
    const testing::TempFolder tools;
    // A stand-in for another local PHP: it says it is 7.4 and leaves the syntax check to the real one.
    const std::string php = tools.WriteFile(
        "php7.4", "#!/bin/sh\nif [ \"$1\" = -r ]; then printf 7.4.33; exit 0; fi\nexec php \"$@\"\n");
    ::chmod(php.c_str(), 0755);
    data_.WriteFile("pellwick.ini",
                    "[cbCompilePHPscripts.Checked]\r\n1\r\n[edPHPPath.Text]\r\n>" + php + "\r\n");
    site_.WriteFile("a.php", "<?php echo 'a';\n");
    site_.WriteFile("b.php", "<?php echo 'b';\n");
    const CliRun upload = Run({"--yes", "upload", project_, "--no-snapshot"});
    ASSERT_EQ(upload.code, 0) << upload.err;
    const std::string told = "checked with PHP 7.4 here; the server runs " + server + "\n";
    const std::size_t first = upload.err.find(told);
    EXPECT_NE(first, std::string::npos) << upload.err;
    EXPECT_EQ(upload.err.find(told, first + 1), std::string::npos) << upload.err;
    EXPECT_EQ(ReadFileBytes(server_.WebRoot() + "b.php"), "<?php echo 'b';\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerLimitsCommandTest, testing::RealWebServers(),
                         testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::cli
