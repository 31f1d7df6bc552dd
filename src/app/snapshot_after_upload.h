// The server snapshot taken after an upload batch, through the remote snapshot service.
#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "common/ui.h"
#include "remote/remote_project.h"
#include "upload/upload_batch.h"

namespace pellwick::app {

// The service's request sequence, its failures shown in the box each kind asks for. Setting canceled (the
// upload's closing flag) ends a running request, and no further attempt follows.
class SnapshotAfterUpload final : public upload::FollowUpSnapshot {
  public:
    SnapshotAfterUpload(remote::RemoteProject project, Ui& ui, const std::atomic<bool>& canceled)
        : project_(std::move(project)), ui_(ui), canceled_(canceled) {}
    void RequestSnapshot() override;
    // Whether the batch's end asked for the snapshot, and whether it was stored.
    bool Requested() const { return requested_; }
    bool Succeeded() const { return succeeded_; }
    // The first failure's text; empty when there was none.
    const std::string& FailureText() const { return failureText_; }

  private:
    remote::RemoteProject project_;
    Ui& ui_;
    const std::atomic<bool>& canceled_;
    bool requested_ = false;
    bool succeeded_ = false;
    std::string failureText_;
};

}  // namespace pellwick::app
