// The four reports of the transfer to its owner; the worker runs them on the user-interface thread.
#pragma once

#include <string>

namespace pellwick::upload {

class UploadReporter {
  public:
    virtual ~UploadReporter() = default;
    // A log text that may hold several lines separated by CR LF.
    virtual void AddMessage(const std::string& message) = 0;
    virtual void SetServerReply(const std::string& reply) = 0;
    virtual void UpdateUploadStats() = 0;
    // The server reported new file details: the records reach disk.
    virtual void SaveProject() = 0;
    // Status bar pane 1 ("uploading") or 2 (which file).
    virtual void SetStatusPane(int pane, const std::string& text) = 0;
};

}  // namespace pellwick::upload
