// The fixture of the agent tests: the agent on a real web server, requests through the program's client.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "serverlink/agent_request.h"
#include "support/agent_server.h"
#include "support/temp_folder.h"
#include "support/web_servers.h"

namespace pellwick::testing {

// The login as a project stores it, with characters that need escaping in the script's settings block.
extern const AgentLogin kLogin;

struct Reply {
    std::vector<std::string> lines;
    std::string bytes;
    std::string contentEncoding;
    std::string contentType;
};

// The servers run PHP with date.timezone UTC, so the agent's clock texts are UTC.
std::time_t UtcEpoch(int year, int month, int day, int hour, int minute, int second);
DateTime UtcDate(std::time_t t);
void SetModified(const std::string& path, std::time_t t);
bool Exists(const std::string& path);
// What follows the fifth CR (and its LF) of a download reply: the chunk's bytes.
std::string ChunkBytes(const std::string& reply);
std::string PseudoRandomBytes(std::size_t count);
// Every file below the folder (links not followed), as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& folder);
// The agent as the program deploys it, with kLogin filled in.
std::string ConfiguredAgent();

class AgentTest : public ::testing::TestWithParam<WebServerKind> {
  protected:
    void SetUp() override;
    void TearDown() override;

    Reply Send(const AgentRequest& request) const { return SendTo(*server_, request); }
    static Reply SendTo(const AgentServer& server, const AgentRequest& request);
    bool Check(const Reply& reply) const { return CheckLines(reply.lines, server_->Url()); }
    // Passes or fails as the reply check does; the reason of the last failure stays for the assertions.
    bool CheckLines(const std::vector<std::string>& lines, std::string_view url) const;
    const std::string& LastServerError() const { return lastError_; }

    std::string Write(const std::string& relative, const std::string& bytes, std::time_t modified = 0) const;
    std::string Read(const std::string& path) const;
    // Where the agent writes part files and whole files before they go in place: above the web root.
    std::string PartFolder() const { return server_->BaseFolder() + ".pellwick-parts/"; }
    UploadRequestFields Upload(const std::string& savePath, const std::string& name,
                               const std::string& bytes) const;

    TempFolder data_;
    std::unique_ptr<AgentServer> server_;
    std::string root_;
    mutable std::string lastError_;
};

}  // namespace pellwick::testing
