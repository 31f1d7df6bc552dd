// The end of a chunked upload that will not be finished: the agent is asked to remove its part file.
#pragma once

#include <string>

#include "serverlink/agent_request.h"
#include "upload/upload_reporter.h"

namespace pellwick::upload {

// Bounds on the request, so a server that no longer answers cannot hold up a cancel or the program's close.
inline constexpr int kDropPartConnectTimeoutMs = 10000;
inline constexpr int kDropPartStallTimeoutMs = 20000;

// Sends the drop request for the upload these fields describe and logs the outcome through the reporter:
// an agent too old for it leaves the part (a log line, no error); a failure is an error line.
void DropUnfinishedPart(const std::string& url, const UploadRequestFields& fields,
                        const std::string& localPath, const std::string& lastReplyFn,
                        UploadReporter& reporter);

}  // namespace pellwick::upload
