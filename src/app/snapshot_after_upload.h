// The server snapshot taken after an upload batch, written to the project's ".snapshot" file.
#pragma once

#include "app/session.h"
#include "upload/upload_batch.h"

namespace pellwick::app {

// Up to five attempts of the agent's get_snapshot request; the agent's errors are shown. It stands in for
// the remote-side snapshot service, which the batch reaches through the same interface.
class SnapshotAfterUpload final : public upload::FollowUpSnapshot {
  public:
    explicit SnapshotAfterUpload(Session& session) : session_(session) {}
    void RequestSnapshot() override;
    bool Succeeded() const { return succeeded_; }

  private:
    bool Attempt(bool last);

    Session& session_;
    bool succeeded_ = false;
};

}  // namespace pellwick::app
