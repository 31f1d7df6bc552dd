// The Qt side of the Ui port: message boxes, the input box, passing notices and the main window's panels.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <string>

#include "common/ui.h"
#include "gui/dialogs/notice_window.h"
#include "platform/foreground_window.h"

namespace pellwick::gui {

class MainWindow;

// Construct on the user-interface thread. Every call may come from any thread: from a worker it runs on the
// user-interface thread while the worker waits, so a question blocks the worker until the user answers.
class QtUi final : public Ui {
  public:
    // window may be null (until AttachWindow): boxes then have no owner and the panel calls do nothing.
    // Notices raised while a full-screen program is in front go to pendingAlertsFn ("pending_alerts.log" in
    // the data folder); without a foreground query they are always shown.
    QtUi(MainWindow* window, std::string pendingAlertsFn,
         std::unique_ptr<platform::ForegroundWindowQuery> foreground = platform::MakeForegroundWindowQuery(),
         NoticeTiming noticeTiming = {});

    // The window that owns the boxes and shows the panels, once it exists. On the user-interface thread.
    void AttachWindow(MainWindow* window);
    // For a run that closes itself once its command-line tasks are done: nobody is there to answer, so a
    // box goes to standard error and the Messages panel instead, and a question is cancelled.
    void SetUnattended(bool unattended);
    // The boxes an unattended run has turned into messages.
    int ProblemsReported() const { return problemsReported_.load(); }

    void Information(const std::string& text) override;
    void Error(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initialText) override;
    void Notify(const std::string& text) override;
    void AddErrorMessage(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void LogLine(const std::string& line) override;
    void SetProgress(const std::string& text, int percent) override;

  private:
    // True when the text went to standard error and the panel instead of a box.
    bool ReportedUnattended(const std::string& text, void (StandardErrorUi::*print)(const std::string&));

    QObject uiThread_;
    QPointer<MainWindow> window_;
    std::string pendingAlertsFn_;
    std::unique_ptr<platform::ForegroundWindowQuery> foreground_;
    NoticeTiming noticeTiming_;
    std::atomic<bool> unattended_{false};
    std::atomic<int> problemsReported_{0};
    StandardErrorUi standardError_;
};

}  // namespace pellwick::gui
