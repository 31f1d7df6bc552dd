// Runs the settings dialog's verify and auto-detect requests on a worker thread, one at a time, and hands the
// outcome back to the user-interface thread through a queued signal.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/connection_check.h"
#include "common/context.h"
#include "gui/port/deferred_log_ui.h"
#include "gui/port/posted_calls.h"
#include "serverlink/agent_client.h"

namespace pellwick::gui {

// What one check ends with: the text to show (or the error) and, for the detections, the value to fill in.
struct CheckOutcome {
    Result<std::string> shown{std::string()};
    std::optional<std::string> detectedRemoteRoot;
    std::optional<std::string> scriptLocation;
    std::optional<double> timeOffset;
};

class ConnectionCheckRunner : public QObject {
    Q_OBJECT

  public:
    using Check = std::function<CheckOutcome(AgentClient& client, const Context& context)>;

    // `context` gives the data folder (the last reply is kept there); its Ui gets the log lines afterwards.
    explicit ConnectionCheckRunner(const Context& context, QObject* parent = nullptr);
    // Waits for a running check: its client is this object's.
    ~ConnectionCheckRunner() override;

    // False (and nothing starts) while a check runs.
    bool Start(Check check);
    bool IsRunning() const { return running_; }

    // The checks of the dialog, on its target.
    // The URL, then the host's limits and the chunk size uploads of a project with this setting get.
    static Check VerifyUrl(const app::ConnectionTarget& target, std::int64_t projectChunkSize);
    static Check VerifyRemoteRoot(const app::ConnectionTarget& target);
    static Check VerifyTempFolder(const app::ConnectionTarget& target);
    static Check DetectScriptLocation(const app::ConnectionTarget& target);
    static Check DetectTimeOffset(const app::ConnectionTarget& target);

  signals:
    // Queued to the user-interface thread; the log lines are written before it is sent.
    void finished(const pellwick::gui::CheckOutcome& outcome);

  private:
    void Deliver(const CheckOutcome& outcome);

    const Context& context_;
    DeferredLogUi workerUi_;
    Context workerContext_;
    // One client kept between requests, as the dialog has one.
    AgentClient client_;
    PostedCalls posted_;
    std::thread worker_;
    bool running_ = false;
};

}  // namespace pellwick::gui
