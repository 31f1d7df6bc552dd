// The settings of a running upload batch, captured on the user-interface thread when the batch starts.
#pragma once

#include <optional>
#include <string>

#include "serverlink/agent_request.h"

namespace pellwick::upload {

// Applies when the project sets no chunk size (0 or below) and the agent reports no limits to fit chunks to.
inline constexpr int kDefaultChunkSize = 262144;
// How long a request that does not get through is tried again before its file fails: five minutes.
inline constexpr int kDefaultRetryForSeconds = 300;

struct UploadSettings {
    // The project's chunk size; 0 or below: none set, so the chunks are sized to the host's limits.
    int chunk_size = 0;
    int retry_for_seconds = kDefaultRetryForSeconds;
    bool force_upload = false;
    std::string url;
    // The project's name: what is said once per project is remembered by it.
    std::string project;
    AgentLogin login;
    std::string temp_folder;              // the server's temp folder, as the project holds it
    std::optional<FtpImpersonation> ftp;  // set when FTP impersonation is on
    bool compile_php = false;
    std::string php_path = "/usr/bin/php";
    bool compile_cs = false;
    std::string csc_path = "/usr/bin/mcs";
    std::string localRootDir;       // ends in "/"
    std::string remoteRootUrlPath;  // "/" separated, ends in "/"
};

}  // namespace pellwick::upload
