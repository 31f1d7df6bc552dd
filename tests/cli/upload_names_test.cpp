// pellwick-cli upload of local names that are not UTF-8 or that the agent cannot list, on every test
// server: each file goes up under its own bytes or is refused and stays queued.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/exit_codes.h"
#include "cli_agent_fixture.h"
#include "serverlink/agent_script.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"

namespace pellwick::cli {
namespace {

using testing::WebServerKind;

class UploadNamesTest : public ::testing::TestWithParam<WebServerKind>, protected testing::CliFolders {
  protected:
    using CliFolders::Run;  // not ::testing::Test::Run

    UploadNamesTest()
        : server(GetParam(), *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret")),
          remoteRoot(server.BaseFolder() + "site/") {
        std::filesystem::create_directories(remoteRoot);
        data.WriteFile(project + ".synch",
                       testing::AgentProjectFileWithoutCode(local.Path(), remoteRoot, server.Url()));
    }

    // A local edit a few seconds after the upload: an edit within 0.2 s of it would not count.
    void Edit(const std::string& relative, const std::string& bytes) const {
        const std::string path = local.WriteFile(relative, bytes);
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    }

    testing::AgentServer server;
    const std::string project = testing::TestProjectName("names_");
    std::string remoteRoot;
};

// Both became "caf_.html", one over the other, and both counted as uploaded.
TEST_P(UploadNamesTest, NamesThatAreNotUtf8GoUpUnderTheirOwnBytes) {
    local.WriteFile("caf\xE9.html", "acute");
    local.WriteFile("caf\xE8.html", "grave!");
    // One of them alone first: the other one's record must not take it for uploaded.
    CliRun run = Run({"--yes", "upload", project, "caf\xE9.html", "--no-snapshot"});
    ASSERT_EQ(run.code, kExitDone) << run.out << run.err;
    EXPECT_NE(run.out.find("uploaded: 1, skipped: 0, failed: 0"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(remoteRoot + "caf\xE9.html"), "acute");
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "caf\xE8.html"));
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "caf_.html"));
    CliRun queue = Run({"queue", project});
    EXPECT_NE(queue.out.find("caf\\xE8.html\t"), std::string::npos) << queue.out;
    EXPECT_EQ(queue.out.find("caf\\xE9.html\t"), std::string::npos) << queue.out;

    run = Run({"--yes", "upload", project, "--json"});
    ASSERT_EQ(run.code, kExitDone) << run.out << run.err;
    const nlohmann::json summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["uploaded"], 1);
    EXPECT_EQ(summary["failed"], 0);
    EXPECT_EQ(summary["queued"], 0);
    EXPECT_EQ(ReadFileBytes(remoteRoot + "caf\xE9.html"), "acute");
    EXPECT_EQ(ReadFileBytes(remoteRoot + "caf\xE8.html"), "grave!");
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "caf_.html"));

    // The snapshot taken after the batch lists both, and each pairs with its own local file.
    const CliRun compare = Run({"compare", "--project", project});
    ASSERT_EQ(compare.code, kExitDone) << compare.err;
    EXPECT_NE(compare.out.find("identical\tcaf\\xE9.html\t5\t"), std::string::npos) << compare.out;
    EXPECT_NE(compare.out.find("identical\tcaf\\xE8.html\t6\t"), std::string::npos) << compare.out;

    // A change to one of them queues that one alone.
    Edit("caf\xE8.html", "grave, again");
    run = Run({"--yes", "upload", project});
    ASSERT_EQ(run.code, kExitDone) << run.out << run.err;
    EXPECT_NE(run.out.find("uploaded: 1, skipped: 0, failed: 0"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFileBytes(remoteRoot + "caf\xE8.html"), "grave, again");
    EXPECT_EQ(ReadFileBytes(remoteRoot + "caf\xE9.html"), "acute");
    queue = Run({"queue", project});
    EXPECT_NE(queue.out.find("Total files (Local): 0"), std::string::npos) << queue.out;
}

// "what?.html" went up as "what_.html", over the local file of that name.
TEST_P(UploadNamesTest, ANameTheAgentCannotListIsRefusedAndStaysQueued) {
    local.WriteFile("what_.html", "underscore");
    const std::string asking = local.WriteFile("what?.html", "question");
    const CliRun run = Run({"--yes", "upload", project});
    EXPECT_EQ(run.code, kExitFailed) << run.out << run.err;
    EXPECT_NE((run.out + run.err)
                  .find(asking + " is not uploaded: the server agent lists no name that holds \"?\", so the "
                                 "file could not be seen on the server; it stays queued."),
              std::string::npos)
        << run.out << run.err;
    EXPECT_FALSE(std::filesystem::exists(remoteRoot + "what?.html"));
    EXPECT_NE(ReadFileBytes(remoteRoot + "what_.html"), "question");
    const CliRun queue = Run({"queue", project});
    EXPECT_NE(queue.out.find("what?.html\t"), std::string::npos) << queue.out;
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadNamesTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::cli
