// The Qt side of the Ui port: message boxes, the input box, passing notices and the main window's panels.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

#include "common/ui.h"
#include "gui/notice_window.h"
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
    QObject uiThread_;
    QPointer<MainWindow> window_;
    std::string pendingAlertsFn_;
    std::unique_ptr<platform::ForegroundWindowQuery> foreground_;
    NoticeTiming noticeTiming_;
};

}  // namespace pellwick::gui
