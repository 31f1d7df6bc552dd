// The real web servers the server tests run on, as GoogleTest parameters: a suite instantiated with them runs
// on every server the harness can start.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "support/agent_server.h"

namespace pellwick::testing {

inline constexpr std::array kRealWebServers{WebServerKind::PhpBuiltIn, WebServerKind::NginxPhpFpm,
                                            WebServerKind::ApacheModPhp};
// The servers shared hosts run; php's built-in server is for development only.
inline constexpr std::array kHostedWebServers{WebServerKind::NginxPhpFpm, WebServerKind::ApacheModPhp};

inline auto RealWebServers() {
    return ::testing::ValuesIn(kRealWebServers);
}

inline auto HostedWebServers() {
    return ::testing::ValuesIn(kHostedWebServers);
}

// The server's name in GoogleTest's messages.
inline void PrintTo(WebServerKind kind, std::ostream* os) {
    *os << WebServerName(kind);
}

// The server's name as the test's name suffix.
inline std::string WebServerParamName(const ::testing::TestParamInfo<WebServerKind>& info) {
    return WebServerName(info.param);
}

}  // namespace pellwick::testing
