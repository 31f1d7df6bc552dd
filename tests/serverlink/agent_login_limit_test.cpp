// The agent's limit on guessing the login: an address that fails too often is locked out, others are not.
// The server sees the address the connection comes from; the test connects from two loopback addresses.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>

#include "agent_test_fixture.h"
#include "common/percent_encoding.h"

namespace pellwick {
namespace {

using testing::AgentTest;
using testing::kLogin;

constexpr const char* kWrongLogin = "error: login failed: wrong user name or password";
constexpr const char* kGuesser = "127.0.0.2";
constexpr const char* kOwner = "127.0.0.1";

class AgentLoginLimitTest : public AgentTest {
  protected:
    // The raw reply to a request for the agent's folder, from `from` with this password.
    std::string AskFrom(const char* from, const std::string& password) const {
        const std::string url = server_->Url();
        const std::string path = url.substr(url.find('/', url.find("://") + 3));
        const std::string body =
            "mode=get_script_rootpath&response_nocompress=1&username=" + PercentEncode(kLogin.username, "") +
            "&password=" + PercentEncode(password, "");
        return server_->ExchangeFrom(
            from, "POST " + path +
                      " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                      "Content-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    bool Answered(const char* from) const {
        return AskFrom(from, kLogin.password).find("[script_rootpath]") != std::string::npos;
    }
};

TEST_P(AgentLoginLimitTest, ElevenWrongLoginsLockTheAddressOutButNotAnother) {
    ASSERT_TRUE(Answered(kGuesser)) << "the server cannot be reached from " << kGuesser;
    for (int attempt = 1; attempt <= 9; ++attempt) {
        ASSERT_NE(AskFrom(kGuesser, "ENC-guess").find(kWrongLogin), std::string::npos) << attempt;
    }
    // Nine failures are not yet the limit; a good login then clears them.
    ASSERT_TRUE(Answered(kGuesser));
    for (int attempt = 1; attempt <= 11; ++attempt) {
        ASSERT_NE(AskFrom(kGuesser, "ENC-guess").find(kWrongLogin), std::string::npos) << attempt;
    }
    const std::string locked = AskFrom(kGuesser, kLogin.password);
    EXPECT_NE(locked.find(kWrongLogin), std::string::npos) << locked;
    EXPECT_EQ(locked.find("[script_rootpath]"), std::string::npos) << locked;
    EXPECT_TRUE(Answered(kOwner));
    // The owner's good login leaves the guesser locked out.
    EXPECT_FALSE(Answered(kGuesser));
}

TEST_P(AgentLoginLimitTest, TheLockEndsAfterTenMinutes) {
    for (int attempt = 1; attempt <= 10; ++attempt) {
        ASSERT_NE(AskFrom(kGuesser, "ENC-guess").find(kWrongLogin), std::string::npos) << attempt;
    }
    ASSERT_FALSE(Answered(kGuesser));
    // Ten minutes on: the lock's end as the agent wrote it, moved into the past.
    const std::string file = PartFolder() + ".pellwick-logins";
    const std::string kept = Read(file);
    ASSERT_EQ(kept.find(std::string(kGuesser) + "|"), 0U) << kept;
    const std::size_t until = kept.find('|') + 1;
    const long lockedUntil = std::stol(kept.substr(until));
    EXPECT_GE(lockedUntil, static_cast<long>(std::time(nullptr)) + 590);
    std::ofstream(file, std::ios::trunc) << kGuesser << '|' << lockedUntil - 600 << "|\n";
    EXPECT_TRUE(Answered(kGuesser));
}

INSTANTIATE_TEST_SUITE_P(Servers, AgentLoginLimitTest, testing::RealWebServers(),
                         testing::WebServerParamName);

}  // namespace
}  // namespace pellwick
