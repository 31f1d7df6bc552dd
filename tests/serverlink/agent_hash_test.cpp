// The agent's hash request on every test server: digests of the named files, in order, and no
// digest of anything outside the root asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agent_test_fixture.h"
#include "serverlink/agent_request.h"
#include "serverlink/section_reader.h"

namespace pellwick {
namespace {

using testing::AgentTest;
using testing::kLogin;

// Asks the agent for file digests on real web servers and compares the lines of the reply's "file
// hashes" section. The fixture writes files below root_, while the requests name root_ + "site/"
// as their root, so a file directly in root_ lies outside what may be read. Each name asked for
// comes back on a line of its own, after a digest, "missing" or "refused"; a request refused as a
// whole gives an error and no such lines.
constexpr const char* kAbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kMillionASha256 = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

class AgentHashTest : public AgentTest {
  protected:
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value; after a refusal
    // the test is marked as failed and goes on with whatever lines there are.
    std::vector<std::string> Hashes(const std::string& root, const std::vector<std::string>& names) {
        const testing::Reply reply = Send(FileHashesRequest(root, names, kLogin));
        EXPECT_TRUE(Check(reply)) << LastServerError();
        return ReadSection(reply.lines, "file hashes");
    }
};

TEST_P(AgentHashTest, HashesTheNamedFilesInOrderAndReportsMissingOnes) {
    const std::string site = root_ + "site/";
    Write("site/a b.txt", "abc");
    Write("site/sub/big.bin", std::string(1000000, 'a'));
    std::filesystem::create_directories(site + "folder");
    // The names are deliberately not in alphabetical order, so a sorted reply would fail. A folder
    // has no digest and counts as missing.
    EXPECT_EQ(Hashes(site, {"sub/big.bin", "gone.txt", "a b.txt", "folder"}),
              (std::vector<std::string>{std::string(kMillionASha256) + "|sub/big.bin", "missing|gone.txt",
                                        std::string(kAbcSha256) + "|a b.txt", "missing|folder"}));
}

TEST_P(AgentHashTest, NothingOutsideTheRootIsRead) {
    const std::string site = root_ + "site/";
    Write("secret.txt", "abc");
    Write("site/inside.txt", "abc");
    // The folder sub has to exist so that sub/../../secret.txt really leads to the secret file.
    std::filesystem::create_directories(site + "sub");
    std::filesystem::create_symlink(root_ + "secret.txt", site + "link.txt");
    // The link leads to the parent of the site. So up/secret.txt ends outside and is refused,
    // while up/site/inside.txt comes back in and is hashed.
    std::filesystem::create_directory_symlink(root_, site + "up");
    EXPECT_EQ(Hashes(site, {"../secret.txt", "sub/../../secret.txt", root_ + "secret.txt", "link.txt",
                            "up/secret.txt", "up/site/inside.txt", "inside.txt"}),
              (std::vector<std::string>{
                  "refused|../secret.txt", "refused|sub/../../secret.txt", "refused|" + root_ + "secret.txt",
                  "refused|link.txt", "refused|up/secret.txt",
                  std::string(kAbcSha256) + "|up/site/inside.txt", std::string(kAbcSha256) + "|inside.txt"}))
        << "a link is followed to where it really leads";
}

TEST_P(AgentHashTest, WrongLoginOrMissingRootOrTooManyNamesIsRefused) {
    Write("site/a.txt", "abc");
    struct Case {
        const char* name;
        AgentRequest request;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"wrong login", FileHashesRequest(root_ + "site/", {"a.txt"}, {kLogin.username, "ENC-wrong"}),
         "error: login failed: wrong user name or password"},
        {"no root", FileHashesRequest("", {"a.txt"}, kLogin), "error: no path"},
        {"missing root", FileHashesRequest(root_ + "nowhere/", {"a.txt"}, kLogin), "error: directory "},
        {"too many names",
         FileHashesRequest(root_ + "site/", std::vector<std::string>(kMaxHashNames + 1, "a.txt"), kLogin),
         "error: too many file names: 1001, at most 1000 in one request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::Reply reply = Send(c.request);
        EXPECT_FALSE(Check(reply));
        // Compared as a beginning, since the text about a missing directory goes on after the part
        // given here.
        EXPECT_TRUE(LastServerError().starts_with(c.error)) << LastServerError();
        EXPECT_TRUE(ReadSection(reply.lines, "file hashes").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, AgentHashTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick
