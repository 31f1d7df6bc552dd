// Tests of the verify and auto-detect operations against the agent under PHP's built-in server.
#include "app/connection_check.h"

#include <gtest/gtest.h>

#include <ctime>

#include "serverlink/agent_client.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

using testing::AgentServer;
using testing::RecordingUi;
using testing::TempFolder;
using testing::WebServerKind;

// Checks how a measured clock difference becomes an offset in steps of half an hour.
TEST(TimeOffsetRoundingTest, HundredthsGiveWholeOrHalfHours) {
    struct Case {
        const char* name;
        double hours;
        double offset;
    };
    // In these rows the fraction is taken to hundredths: below 0.15 it gives the whole hour, from
    // 0.15 to 0.74 the half hour, and from 0.75 the whole hour again without moving up to the
    // next. So 0.144 becomes 0.14 and gives 0, 0.149 becomes 0.15 and gives 0.5, and 2.80 gives 2,
    // not 3. Negative differences mirror this: -3.40 gives -3.5.
    const Case cases[] = {
        {"plus_2_33", 2.33, 2.5},
        {"plus_2_10", 2.10, 2},
        {"minus_3_40", -3.40, -3.5},
        {"plus_2_80", 2.80, 2},
        {"plus_1_15", 1.15, 1.5},
        {"plus_2_75", 2.75, 2},
        {"minus_0_30", -0.30, -0.5},
        {"zero", 0, 0},
        {"minus_5_00", -5.0, -5},
        {"plus_0_144", 0.144, 0},
        {"plus_0_149_rounds_up", 0.149, 0.5},
        {"plus_0_74", 0.74, 0.5},
    };
    for (const Case& c : cases) {
        // The function takes the difference in days, hence the division by 24. Whole and half
        // hours are exact in a double, so the results can be compared for equality.
        EXPECT_EQ(TimeOffsetFromDifference(c.hours / 24), c.offset) << c.name;
    }
}

// Each test gets its own agent server and a target with the right address and login; a test then
// changes just the part of the target it is about. The members' order matters: data_ and ui_ come
// before context_, which is built from them.
class ConnectionCheckTest : public ::testing::Test {
  protected:
    static constexpr const char* kUser = "checker";
    static constexpr const char* kPassword = "ENC-0A1B2C";

    ConnectionCheckTest()
        : server_(WebServerKind::PhpBuiltIn, *ConfigureAgentScript(EmbeddedAgentScript(), kUser, kPassword)),
          context_(testing::MakeTestContext(data_, ui_)) {
        // The remote root and the temp folder stay unset here, and the detection test relies on
        // the empty remote root.
        target_.url = server_.Url();
        target_.login = {kUser, kPassword};
    }

    TempFolder data_;
    RecordingUi ui_;
    AgentServer server_;
    Context context_;
    ConnectionTarget target_;
    AgentClient client_;
};

TEST_F(ConnectionCheckTest, UrlAnswersWithTheScriptVersion) {
    const Result<std::string> verified = VerifyUrl(client_, context_, target_);
    ASSERT_TRUE(verified) << verified.error().text;
    // The version comes from the constant, so a new script version needs no change here.
    EXPECT_EQ(*verified, "Location is OK: " + server_.Url() +
                             "\r\n\r\nScript version: " + std::string(kAgentScriptVersion));
}

TEST_F(ConnectionCheckTest, WrongLoginIsTheAgentsRefusal) {
    // Only the client's password changes; the script on the server still expects kPassword, so the
    // refusal comes from the agent.
    target_.login.password = "ENC-FFFF";
    const Result<std::string> verified = VerifyUrl(client_, context_, target_);
    ASSERT_FALSE(verified);
    EXPECT_NE(verified.error().text, "");
}

TEST_F(ConnectionCheckTest, UnreachableServerIsARefusalWithTheClientsMessage) {
    // The port is a free one on this machine, so the connection itself fails before any agent
    // could answer.
    target_.url = "http://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()) + "/pellwick_1.php";
    const Result<std::string> verified = VerifyUrl(client_, context_, target_);
    ASSERT_FALSE(verified);
    EXPECT_EQ(verified.error().kind, ErrorKind::Refusal);
}

TEST_F(ConnectionCheckTest, EmptyRemoteRootIsFilledWithTheAgentsFolder) {
    const Result<PathVerification> verified = VerifyRemoteRoot(client_, context_, target_);
    ASSERT_TRUE(verified) << verified.error().text;
    EXPECT_NE(verified->message.find("location verified:"), std::string::npos) << verified->message;
    // The detected root is set only when the target came without one; the next test checks the
    // opposite case.
    ASSERT_TRUE(verified->detectedRemoteRoot.has_value());
    const Result<std::string> location = DetectScriptLocation(client_, context_, target_);
    ASSERT_TRUE(location) << location.error().text;
    EXPECT_NE(*location, "");
    // The folder is obtained by two separate requests, and both answers are normalized so that a
    // difference in spelling alone does not fail the test.
    EXPECT_EQ(NormalizeRemoteFolder(*verified->detectedRemoteRoot), NormalizeRemoteFolder(*location));
}

TEST_F(ConnectionCheckTest, GivenRemoteRootIsVerifiedNotReplaced) {
    target_.remoteRoot = server_.WebRoot();
    const Result<PathVerification> verified = VerifyRemoteRoot(client_, context_, target_);
    ASSERT_TRUE(verified) << verified.error().text;
    EXPECT_NE(verified->message.find("location verified:"), std::string::npos) << verified->message;
    EXPECT_FALSE(verified->detectedRemoteRoot.has_value());
}

TEST_F(ConnectionCheckTest, TempFolderIsVerifiedOrReportedMissing) {
    // Nothing creates this folder, so the agent must report it missing. The same target is then
    // pointed at the web root, which exists, to show the success message.
    target_.tempFolder = server_.BaseFolder() + "no-such-folder/";
    const Result<std::string> verified = VerifyTempFolder(client_, context_, target_);
    ASSERT_FALSE(verified);
    EXPECT_NE(verified.error().text.find("path does not exist"), std::string::npos) << verified.error().text;
    target_.tempFolder = server_.WebRoot();
    const Result<std::string> existing = VerifyTempFolder(client_, context_, target_);
    ASSERT_TRUE(existing) << existing.error().text;
    EXPECT_NE(existing->find("location verified:"), std::string::npos) << *existing;
}

TEST_F(ConnectionCheckTest, TimeOffsetIsTheServerZoneAheadOfOurs) {
    // The harness runs PHP in UTC; the tests run in Europe/Berlin, so the server is behind by our UTC offset.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff holds the seconds east of UTC, daylight saving included. In summer Berlin has
    // 7200, which gives -2, and in winter 3600, which gives -1, so the test holds all year.
    const double expected = -static_cast<double>(local.tm_gmtoff) / 3600;
    const Result<double> offset = DetectTimeOffset(client_, context_, target_);
    ASSERT_TRUE(offset) << offset.error().text;
    EXPECT_EQ(*offset, expected);
    // One detection leaves exactly one log entry.
    EXPECT_EQ(ui_.Texts("log").size(), 1u);
}

}  // namespace
}  // namespace pellwick::app
