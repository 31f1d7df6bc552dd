// One server operation at a time on a worker thread with its own HTTP client, so that the window never
// waits on the network; its end is handed back to the user-interface thread.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "gui/port/posted_calls.h"
#include "serverlink/agent_client.h"

namespace pellwick::gui {

class RemoteTask : public QObject {
    Q_OBJECT

  public:
    using Work = std::function<void(AgentClient& client, const std::atomic<bool>& cancel)>;

    explicit RemoteTask(QObject* parent = nullptr);
    // Cancels a running operation and waits for its thread.
    ~RemoteTask() override;

    // work runs on the task's thread; the client's requests end at once when the task is cancelled. `then`
    // runs afterwards on this object's thread. False, and nothing started, while another operation runs.
    bool Start(Work work, std::function<void()> then = {});
    // From the user-interface thread: the running request ends, and the work sees the flag.
    void Cancel();
    bool Running() const { return running_; }
    // The last operation was cancelled; still true in its `then`.
    bool Canceled() const { return cancel_.load(); }

  signals:
    void ended();

  private:
    void Finish(const std::function<void()>& then);

    std::unique_ptr<AgentClient> client_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
    // Before the thread: destroyed after it is joined.
    PostedCalls posted_;
    std::thread thread_;
};

}  // namespace pellwick::gui
