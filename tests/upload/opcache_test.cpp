// PHP files the agent writes, renames or deletes run their new code at once where OPcache does not check file
// times; on nginx + php-fpm and Apache + mod_php, whose OPcache is on (php -S runs none).
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "serverlink/agent_client.h"
#include "serverlink/agent_request.h"
#include "serverlink/server_reply.h"
#include "upload/upload_fixture.h"

namespace pellwick::testing {
namespace {

// A page whose source does not hold what it prints, so a page served as text never passes for run code.
std::string Page(const std::string& word) {
    return "<?php echo 'runs-' . '" + word + "';\n";
}

std::string Ran(const std::string& word) {
    return "runs-" + word;
}

class OpcacheTest : public UploadTest {
  protected:
    PhpHost Host() const override {
        PhpHost host;
        // file_update_protection 0: a file just written is cached too, as one written a while ago would be.
        host.settings = {{"opcache.enable", "1"},
                         {"opcache.validate_timestamps", "0"},
                         {"opcache.file_update_protection", "0"}};
        return host;
    }

    void WriteOnServer(const std::string& name, const std::string& bytes) const {
        std::ofstream(ServerPath(name), std::ios::binary | std::ios::trunc) << bytes;
        // Older than any local file, so the upload sees no conflict.
        SetModified(ServerPath(name), std::time(nullptr) - 3600);
    }

    std::string Get(const std::string& name) const { return server_->Get("/" + name); }

    // Writes the page on the server and runs it, so OPcache holds its code.
    void Cached(const std::string& name, const std::string& word) {
        WriteOnServer(name, Page(word));
        ASSERT_NE(Get(name).find(Ran(word)), std::string::npos) << Get(name);
    }

    // Rewrites the page behind the agent's back: OPcache still runs the old code, which shows that it
    // does not check file times here.
    void StaleAfterRewrite(const std::string& name, const std::string& oldWord) {
        WriteOnServer(name, Page("rewritten"));
        ASSERT_NE(Get(name).find(Ran(oldWord)), std::string::npos) << "OPcache should run the cached code\n"
                                                                   << Get(name) << server_->Logs();
    }

    // The agent's checked answer to the request the program sends for a rename or a delete.
    Status Ask(const AgentRequest& request) {
        const Result<AgentReply> reply = client_.Post(server_->Url(), request);
        if (!reply) {
            return reply.error();
        }
        return CheckAgentReply(*reply, reply->Lines(), server_->Url(), data_.Path() + "LastReply.html");
    }

    AgentClient client_;
};

TEST_P(OpcacheTest, AnUploadedPhpFileRunsItsNewCode) {
    Cached("page.php", "one");
    StaleAfterRewrite("page.php", "one");
    const std::string local = Local("page.php", Page("uploaded"));
    RunBatch({local});
    ASSERT_TRUE(Recorded(local));
    EXPECT_EQ(BytesOf(ServerPath("page.php")), Page("uploaded"));
    EXPECT_NE(Get("page.php").find(Ran("uploaded")), std::string::npos) << Get("page.php");
}

TEST_P(OpcacheTest, ARenamedPhpFileRunsUnderItsNewNameAndItsOldNameIsForgotten) {
    Cached("old.php", "old");
    Cached("new.php", "stale");
    // Gone by other means (the host's file manager), while OPcache keeps its code.
    std::filesystem::remove(ServerPath("new.php"));
    const Status renamed = Ask(RenameRequest(ServerPath("old.php"), "new.php", Settings().login));
    ASSERT_TRUE(renamed) << renamed.error().text;
    EXPECT_NE(Get("new.php").find(Ran("old")), std::string::npos) << Get("new.php");
    WriteOnServer("old.php", Page("later"));
    EXPECT_NE(Get("old.php").find(Ran("later")), std::string::npos) << Get("old.php");
}

TEST_P(OpcacheTest, ADeletedPhpFileIsForgotten) {
    Cached("gone.php", "gone");
    const Status deleted = Ask(DeleteRequest(ServerPath("gone.php"), Settings().login));
    ASSERT_TRUE(deleted) << deleted.error().text;
    EXPECT_EQ(Get("gone.php").find(Ran("gone")), std::string::npos) << Get("gone.php");
    // Put back by other means, the name runs the new file.
    WriteOnServer("gone.php", Page("back"));
    EXPECT_NE(Get("gone.php").find(Ran("back")), std::string::npos) << Get("gone.php");
}

INSTANTIATE_TEST_SUITE_P(Servers, OpcacheTest, HostedWebServers(), WebServerParamName);

}  // namespace
}  // namespace pellwick::testing
