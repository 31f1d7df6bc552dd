// The agent's requests: one builder per mode, each listing its form fields in the order they go on the wire.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"

namespace pellwick {

struct FormField {
    std::string name;
    std::string value;
    bool operator==(const FormField&) const = default;
};
using AgentRequest = std::vector<FormField>;

// The login the agent compares with its settings block (the project's connection user name and password).
struct AgentLogin {
    std::string username;
    std::string password;
};

// Bytes per download chunk; the agent is always asked for this many.
inline constexpr std::int64_t kDownloadChunkSize = 262144;

// Trimmed, a separator added at the end, "\" turned into "/" and "//" collapsed; empty stays empty.
std::string NormalizeRemoteFolder(std::string_view folder);
// Hours as the settings show them: "2", "-3.5", "0.5".
std::string FormatTimeOffset(double hours);

// No mode: the agent answers with its version alone.
AgentRequest VersionRequest(const AgentLogin& login);
// The folders are normalised here (NormalizeRemoteFolder).
AgentRequest VerifyPathRequest(const AgentLogin& login, std::string_view folder);
// As VerifyPathRequest, and asks where uploads into the folder write their parts (an agent before 1.0.0.33
// does not say).
AgentRequest VerifyRemoteRootRequest(const AgentLogin& login, std::string_view folder,
                                     std::string_view tempFolder);
AgentRequest ScriptRootPathRequest(const AgentLogin& login);
AgentRequest ServerTimeRequest(const AgentLogin& login, std::string_view tempFolder);
AgentRequest ListingRequest(std::string_view remoteRoot, const AgentLogin& login);
AgentRequest SnapshotRequest(std::string_view remoteRoot, double timeOffsetHours, const AgentLogin& login);
// The program does not send it; the agent still wants the login.
AgentRequest FileStatRequest(std::string_view remotePath, const AgentLogin& login);
// lastFileStat: the stat of the first reply, empty for the first chunk.
AgentRequest DownloadRequest(std::string_view remotePath, const AgentLogin& login,
                             std::string_view lastFileStat, std::int64_t bytesFrom);
// The SHA-256 of files given relative to the remote root ("/" separators), one a line in `filenames`; an
// agent before 1.0.0.28 does not know the mode.
AgentRequest FileHashesRequest(std::string_view remoteRoot, const std::vector<std::string>& relativeNames,
                               const AgentLogin& login);
// At most this many names in one hash request; the agent refuses more.
inline constexpr std::size_t kMaxHashNames = 1000;
AgentRequest DeleteRequest(std::string_view remotePath, const AgentLogin& login);
// The new name is a bare name; it goes into the folder of remotePath.
AgentRequest RenameRequest(std::string_view remotePath, std::string_view newName, const AgentLogin& login);

struct UploadChunk {
    std::int64_t byteFrom = 1;  // 1-based position of the chunk's first byte
    bool lastChunk = false;
};

struct FtpImpersonation {
    std::string server;
    int port = 21;
    std::string userName;
    std::string userPassword;
    bool passiveMode = false;
    std::string pathToDocs;
};

struct UploadRequestFields {
    std::string compressedBytes;  // one zlib stream: the whole file or one chunk
    std::string fileName;         // bare name
    std::int64_t fileSize = 0;    // of the whole local file
    std::string savePath;         // remote folder with "/" separators and a trailing "/"
    DateTime localFileTime = 0;
    DateTime localSystemTime = 0;
    AgentLogin login;
    std::optional<UploadChunk> chunk;  // empty: the whole file in one request
    std::string tempFolder;            // normalised here
    std::optional<FtpImpersonation> ftp;
    bool force = false;        // skips both conflict checks; last_filestat is not sent then
    std::string lastFilestat;  // expected server stat, may be empty
    // Names the part file of this upload of the file, so that two programs uploading the same file keep
    // apart; the same for all its chunks and retries. Empty: not sent, and the agent names the part after
    // the target alone (as every agent before 1.0.0.32 does).
    std::string uploadId;
};
AgentRequest UploadRequest(const UploadRequestFields& fields);
// Ends a chunked upload that will not be finished: the agent removes the part file it would have made for
// these fields (only fileName, savePath, tempFolder, whether ftp is set, uploadId and the login count). An
// agent before 1.0.0.31 does not know the mode.
AgentRequest DropPartRequest(const UploadRequestFields& fields);

}  // namespace pellwick
