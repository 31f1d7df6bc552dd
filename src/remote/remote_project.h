// What the remote services need of a project, filled by the application from the project's settings.
#pragma once

#include <string>

#include "serverlink/agent_request.h"

namespace pellwick::remote {

struct RemoteProject {
    std::string agentUrl;
    AgentLogin login;
    // Connection method HTTP / HTTPS; the other methods exist only as settings.
    bool httpMode = true;
    // The remote root as the settings hold it; requests send it normalised.
    std::string remoteRootDirectory;
    double serverTimeOffsetHours = 0;
    std::string snapshotFn;
    std::string localRootDir;   // native separator, ends in one
    std::string remoteRootDir;  // native separator, ends in one
    std::string uploadedFilesFn;
    std::string remoteFilesFn;
    // Scratch and downloaded copies; ends in the separator.
    std::string tempFolder;
    // Where the reply check keeps the last reply ("LastReply.html" in the data folder).
    std::string lastReplyFn;
};

}  // namespace pellwick::remote
