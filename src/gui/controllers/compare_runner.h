// The window's comparison runs: the job's reports arrive as queued signals on the user-interface thread, so
// the window keeps its own event loop running and nothing re-enters it.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "app/session.h"
#include "core/compare_job.h"
#include "gui/port/posted_calls.h"

namespace pellwick::gui {

// Lives on the user-interface thread. While a run lasts, its job alone writes the session's comparison
// state; the window shows no rows from it until `finished`.
class CompareRunner : public QObject {
    Q_OBJECT

  public:
    explicit CompareRunner(app::Session& session, QObject* parent = nullptr);
    // Cancels a run that is still going and waits for its job.
    ~CompareRunner() override;

    // The input checks alone: false after the refusal has been shown in its box.
    bool CheckInputs();
    // The input checks (a refusal is shown in its box and nothing starts), the debug notice "comparing
    // trees", then the run on the job's thread. False when nothing started, also while a run is going.
    bool Start();
    // The run ends as cancelled at the worker's next check; `finished` follows.
    void Cancel();
    bool IsRunning() const { return job_ != nullptr; }

  signals:
    // About every 100 ms, the text to show; an empty text when the worker has ended.
    void progress(const QString& shownText);
    // Last. completed: the rows are ready for the view, and what the local scan could not read has gone to
    // the Messages panel. A failure has been shown in an error box before.
    void finished(bool completed);

  private:
    void Finish(const Result<CompareOutcome>& result);

    app::Session& session_;
    PostedCalls posted_;
    std::unique_ptr<CompareJob> job_;
};

}  // namespace pellwick::gui
