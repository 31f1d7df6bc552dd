// The test servers set PHP up as the test asks, on every server: a host's settings are in force for scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "agent_test_fixture.h"
#include "support/agent_server.h"
#include "support/web_servers.h"

namespace pellwick {
namespace {

using testing::AgentServer;
using testing::ConfiguredAgent;
using testing::PhpHost;
using testing::WebServerKind;

// What a probe script beside the agent prints: the body of the server's reply to its GET.
std::string Probe(const AgentServer& server, const std::string& script) {
    std::ofstream(server.WebRoot() + "probe.php") << script;
    const std::string reply = server.Get("/probe.php");
    const auto body = reply.find("\r\n\r\n");
    return body == std::string::npos ? reply : reply.substr(body + 4);
}

class WebServerHostTest : public ::testing::TestWithParam<WebServerKind> {};

// PHP reads some settings once at its start: a host's disabled functions are gone, not just listed.
TEST_P(WebServerHostTest, TheHostsSettingsAreInForce) {
    const AgentServer server(
        GetParam(), ConfiguredAgent(),
        PhpHost{{{"disable_functions", "chmod,set_time_limit"}, {"post_max_size", "3M"}}, 0});
    EXPECT_EQ(Probe(server,
                    "<?php echo var_export(function_exists('chmod'), true), ' ',\n"
                    "    var_export(function_exists('set_time_limit'), true), ' ',\n"
                    "    ini_get('post_max_size'), ' ', ini_get('memory_limit'), ' ', "
                    "date_default_timezone_get();\n"),
              "false false 3M 256M UTC")
        << server.Logs();
}

INSTANTIATE_TEST_SUITE_P(Servers, WebServerHostTest, testing::RealWebServers(), testing::WebServerParamName);

class HostedServerTest : public ::testing::TestWithParam<WebServerKind> {};

// A host's servers set PHP up with php_admin_value: a script cannot raise the memory limit.
TEST_P(HostedServerTest, AScriptCannotChangeTheHostsSettings) {
    const AgentServer server(GetParam(), ConfiguredAgent(), PhpHost{{{"memory_limit", "64M"}}, 0});
    EXPECT_EQ(Probe(server,
                    "<?php echo var_export(ini_set('memory_limit', '512M'), true), ' ',\n"
                    "    ini_get('memory_limit');\n"),
              "false 64M")
        << server.Logs();
}

INSTANTIATE_TEST_SUITE_P(Hosted, HostedServerTest, testing::HostedWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick
