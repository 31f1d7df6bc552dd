// Setting up the agent, the two sites and the project value for the file command tests.
#include "agent_site_fixture.h"

#include <filesystem>
#include <fstream>

#include "common/files.h"
#include "serverlink/agent_script.h"
#include "serverlink/server_reply.h"

namespace pellwick::app {
namespace {

// The same login goes into the agent script the server runs and into project.login, so the client
// is accepted; changing only one of the two would get its requests refused.
const AgentLogin kLogin{"owner", "ENC-secret"};

// An ofstream does not create missing folders, so the parents are made first; binary mode keeps
// the bytes exactly as given.
void Write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// The site path is built from server.BaseFolder(), so server must stay declared before site in the
// header.
AgentSiteTest::AgentSiteTest()
    : server(GetParam(),
             ConfigureAgentScript(EmbeddedAgentScript(), kLogin.username, kLogin.password).value()),
      site(server.BaseFolder() + "site/") {
    std::filesystem::create_directories(site);
    project.agentUrl = server.Url();
    project.login = kLogin;
    project.remoteRootDirectory = site;
    project.remoteRootDir = site;
    project.localRootDir = local.Path();
    // The record files are only named here, not created, so a test that finds one on disk knows a
    // command wrote it.
    project.snapshotFn = data.Path() + "site.snapshot";
    project.uploadedFilesFn = data.Path() + "site.uploaded_files";
    project.remoteFilesFn = data.Path() + "site.remote_files";
    project.tempFolder = temp.Path();
    project.lastReplyFn = LastReplyFn(data.Path());
    remoteFiles.SetProjectValues(project.localRootDir, project.remoteRootDir, 0);
}

// The paths are joined as plain text, so relativePath has no leading slash.
std::string AgentSiteTest::ServerFile(const std::string& relativePath, const std::string& bytes) {
    Write(site + relativePath, bytes);
    return site + relativePath;
}

std::string AgentSiteTest::LocalFile(const std::string& relativePath, const std::string& bytes) {
    Write(local.Path() + relativePath, bytes);
    return local.Path() + relativePath;
}

std::string AgentSiteTest::Read(const std::string& path) {
    return ReadWholeFile(path).value_or("");
}

remote::RowFiles AgentSiteTest::Row(const std::string& relativePath) const {
    remote::RowFiles row;
    row.localPath = local.Path() + relativePath;
    const std::size_t slash = relativePath.rfind('/');
    row.fileName = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    // For "sub/a.txt" the name is "a.txt" and the first 9 - 5 = 4 characters, "sub/", follow the
    // site; for "a.txt" nothing follows it.
    row.remoteFolder = site + relativePath.substr(0, relativePath.size() - row.fileName.size());
    // Set without looking at the server, so the test has to place the file with ServerFile itself.
    row.hasRemote = true;
    return row;
}

std::string AgentSiteTest::Text(const Status& status) {
    return status ? std::string() : status.error().text;
}

}  // namespace pellwick::app
