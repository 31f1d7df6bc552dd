// The comparison page's Refresh command: settings check, the snapshot question, the comparison run under
// its progress window, the kept selection and the after-refresh step.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

namespace pellwick::app {
class Session;
}

namespace pellwick::gui {

class CompareRunner;
class ComparisonPage;
class PleaseWaitWindow;
class SnapshotController;

inline constexpr const char* kSnapshotQuestion =
    "Do you want to generate a snapshot of the remote files structure?";

class RefreshCommand : public QObject {
    Q_OBJECT

  public:
    // window: the progress window's parent. Everything handed in outlives the command.
    RefreshCommand(app::Session& session, CompareRunner& runner, ComparisonPage& page,
                   SnapshotController& snapshots, QWidget* window);
    ~RefreshCommand() override;

    // Runs the command; it goes on in the window's loop and ends with `ended`.
    void Run();
    bool Running() const { return running_; }
    // Null when none is open.
    PleaseWaitWindow* ProgressWindow() const;

    // The settings check (the connection dialog's validation); without one the settings count as valid.
    std::function<bool()> validateSettings;
    // Runs after every Refresh that got as far as the comparison (the comparison wizard's opening).
    std::function<void()> afterRefresh;
    // The row to select after the next comparison instead of the selected one (a renamed file's new key).
    std::string nextSelection;

  signals:
    // completed: the comparison ran to its end and the list shows its rows.
    void ended(bool completed);

  private:
    void Compare();
    void ComparisonFinished(bool completed);
    void End(bool completed, bool runAfterRefresh);
    void CloseProgressWindow();

    app::Session& session_;
    CompareRunner& runner_;
    ComparisonPage& page_;
    SnapshotController& snapshots_;
    QWidget* window_;
    QPointer<PleaseWaitWindow> progress_;
    std::string selection_;
    bool running_ = false;
};

}  // namespace pellwick::gui
