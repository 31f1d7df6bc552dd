// Setting up the agent, the two sites and the project value for the remote service tests.
#include "remote_fixture.h"

#include <filesystem>
#include <fstream>

#include "common/files.h"
#include "serverlink/agent_script.h"
#include "serverlink/server_reply.h"

namespace pellwick::remote {
namespace {

// Builds the environment shared by the remote service tests: an agent script carrying this login,
// a site folder on its server, and a project value that uses the same login and paths. The helpers
// write files on either side and turn statuses and files into strings that tests can compare.
// Nothing is mocked between client and agent, so the login in the script and in the project must
// stay the same.
const AgentLogin kLogin{"owner", "ENC-secret"};

// A script that cannot take the login yields no value, and value() then throws, which stops the
// test before any server starts.
std::string ConfiguredAgent() {
    return ConfigureAgentScript(EmbeddedAgentScript(), kLogin.username, kLogin.password).value();
}

void Write(const std::string& path, const std::string& bytes) {
    // Relative paths may name subfolders that do not exist yet, and opening the stream would not
    // create them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the agent is asked about them.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// The server is declared before the site string in the class, so its base folder is known when the
// string is built.
RemoteFixture::RemoteFixture()
    : server(testing::WebServerKind::PhpBuiltIn, ConfiguredAgent()), site(server.BaseFolder() + "site/") {
    std::filesystem::create_directories(site);
    project.agentUrl = server.Url();
    project.login = kLogin;
    project.remoteRootDirectory = site;
    project.remoteRootDir = site;
    project.localRootDir = local.Path();
    project.snapshotFn = data.Path() + "site.snapshot";
    project.uploadedFilesFn = data.Path() + "site.uploaded_files";
    project.remoteFilesFn = data.Path() + "site.remote_files";
    project.tempFolder = temp.Path();
    project.lastReplyFn = LastReplyFn(data.Path());
}

RemoteFixture::~RemoteFixture() {
    // The body runs before the members are destroyed, so the server is still there to let go of
    // replies a test left held.
    server.HoldReplies(false);
}

std::string RemoteFixture::ServerFile(const std::string& relativePath, const std::string& bytes) {
    Write(site + relativePath, bytes);
    return site + relativePath;
}

std::string RemoteFixture::LocalFile(const std::string& relativePath, const std::string& bytes) {
    Write(local.Path() + relativePath, bytes);
    return local.Path() + relativePath;
}

std::string RemoteFixture::Text(const Status& status) {
    return status ? std::string() : status.error().text;
}

std::vector<std::string> RemoteFixture::Texts(const std::vector<Error>& errors) {
    std::vector<std::string> texts;
    texts.reserve(errors.size());
    for (const Error& error : errors) {
        texts.push_back(error.text);
    }
    return texts;
}

std::string RemoteFixture::Read(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

bool RemoteFixture::Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string RemoteFixture::Bytes(std::size_t n) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        // The values repeat every 251 bytes, and the second term moves them on by one at each
        // multiple of 262144. Byte 262144 is 199, where the first term alone would give 198.
        bytes[i] = static_cast<char>((i * 7 + i / 262144) % 251);
    }
    return bytes;
}

}  // namespace pellwick::remote
