// Runs the snapshot service's request sequence at the end of an upload batch and shows its failures.
#include "app/snapshot_after_upload.h"

#include "remote/snapshot_service.h"
#include "serverlink/agent_client.h"

namespace pellwick::app {

void SnapshotAfterUpload::RequestSnapshot() {
    requested_ = true;
    AgentClient client(AgentClientSettings{.cancel = &canceled_});
    const remote::SnapshotOutcome outcome = remote::RequestSnapshot(client, project_, canceled_, ui_);
    succeeded_ = outcome.stored;
    for (const Error& error : outcome.errors) {
        ShowError(ui_, error);
    }
    if (!outcome.errors.empty()) {
        failureText_ = outcome.errors.front().text;
    }
}

}  // namespace pellwick::app
