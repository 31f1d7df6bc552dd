// The window's snapshot commands: "Generate new server snapshot" on a worker with its caption panel and a
// Cancel that stops the running request, and the snapshot age.
#pragma once

#include <QFrame>
#include <QObject>

#include <functional>
#include <memory>

#include "app/session.h"
#include "gui/port/posted_calls.h"
#include "remote/snapshot_job.h"

class QLabel;
class QPushButton;

namespace pellwick::gui {

class ComparisonPage;

// The floating "Generating snapshot" panel.
class SnapshotPanel : public QFrame {
    Q_OBJECT

  public:
    explicit SnapshotPanel(QWidget* parent);
    // Centred in its parent, in front of everything else.
    void Popup(const QString& remoteRoot);

    QLabel* labelSnapshotStatus = nullptr;
    QPushButton* bCancelSnapshot = nullptr;
};

class SnapshotController : public QObject {
    Q_OBJECT

  public:
    // window: the panel's parent. The session and the page outlive the controller.
    SnapshotController(app::Session& session, ComparisonPage& page, QWidget* window);
    // Cancels a running request and waits for its worker.
    ~SnapshotController() override;

    // The Generate command; `then` runs once it has ended (also when nothing was requested).
    void Generate(std::function<void()> then = {});
    // The panel's Cancel: the running request ends at once and no further attempt follows.
    void Cancel();
    bool Running() const { return job_ != nullptr; }
    // The age of the snapshot file in the page's label (and the debug page's box, when given); "0" for an
    // empty age text, nothing without the file.
    void UpdateAge();
    // The page is shown: the age when the file exists, else "-".
    void ShowAgeOrDash();

    SnapshotPanel* Panel() const { return panel_; }
    // The Refresh command (set by the window).
    std::function<void()> afterSnapshot;
    // Empties the synchronization wizard's chosen files.
    std::function<void()> cleanUp;
    // The debug page's edSnapshotAge, when there is one.
    std::function<void(const QString&)> showAgeElsewhere;

  signals:
    void finished(bool stored, bool canceled);

  private:
    void Finish(const remote::SnapshotOutcome& outcome);

    app::Session& session_;
    ComparisonPage& page_;
    SnapshotPanel* panel_ = nullptr;
    PostedCalls posted_;
    std::unique_ptr<remote::SnapshotJob> job_;
    std::function<void()> then_;
};

}  // namespace pellwick::gui
