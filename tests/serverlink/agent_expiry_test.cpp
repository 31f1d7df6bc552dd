// An agent with an expiry time: after it every request is refused, and, when told so, the agent deletes
// itself.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "agent_test_fixture.h"
#include "serverlink/agent_script.h"

namespace pellwick {
namespace {

using testing::AgentServer;
using testing::AgentTest;
using testing::ConfiguredAgent;
using testing::Exists;
using testing::kLogin;

constexpr const char* kExpired = "error: this agent has expired";

class AgentExpiryTest : public AgentTest {
  protected:
    // The agent as the program writes it, expiring `days` from now (negative: in the past).
    static std::string ExpiringAgent(int days, bool deleteWhenExpired) {
        return *SetAgentExpiry(ConfiguredAgent(), AgentExpiryTime(std::chrono::system_clock::now(), days),
                               deleteWhenExpired);
    }

    // The agent's file on that server.
    static std::string AgentFile(const AgentServer& server) {
        return server.WebRoot() + server.Url().substr(server.Url().rfind('/') + 1);
    }
};

TEST_P(AgentExpiryTest, BeforeItsTimeTheAgentAnswers) {
    const AgentServer server(GetParam(), ExpiringAgent(1, true));
    EXPECT_TRUE(CheckLines(SendTo(server, ScriptRootPathRequest(kLogin)).lines, server.Url()))
        << LastServerError();
    EXPECT_TRUE(Exists(AgentFile(server)));
}

TEST_P(AgentExpiryTest, AnExpiredAgentRefusesEveryRequest) {
    const AgentServer server(GetParam(), ExpiringAgent(-1, false));
    const std::string page = server.WebRoot() + "page.html";
    std::ofstream(page) << "kept";
    for (const AgentRequest& request :
         {VersionRequest(kLogin), ScriptRootPathRequest(kLogin),
          ScriptRootPathRequest({kLogin.username, "ENC-guess"}), DeleteRequest(page, kLogin)}) {
        EXPECT_FALSE(CheckLines(SendTo(server, request).lines, server.Url()));
        EXPECT_EQ(LastServerError(), kExpired);
    }
    EXPECT_TRUE(Exists(page));
    EXPECT_TRUE(Exists(AgentFile(server)));
}

TEST_P(AgentExpiryTest, AnExpiredAgentToldSoDeletesItself) {
    // Put in place once the server answers: its start-up probe would already be a request.
    const AgentServer server(GetParam(), ExpiringAgent(1, true));
    std::ofstream(AgentFile(server), std::ios::trunc) << ExpiringAgent(-1, true);
    EXPECT_FALSE(CheckLines(SendTo(server, VersionRequest({"", ""})).lines, server.Url()));
    EXPECT_EQ(LastServerError(), kExpired);
    EXPECT_FALSE(Exists(AgentFile(server)));
}

INSTANTIATE_TEST_SUITE_P(Servers, AgentExpiryTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick
