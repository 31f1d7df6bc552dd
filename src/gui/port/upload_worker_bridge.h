// What the upload worker reaches of the window: its Ui and its reports, each run on the user-interface thread
// while the worker waits, and given up once the program is closing.
#pragma once

#include <QObject>

#include <functional>
#include <string>

#include "app/session_upload.h"
#include "common/ui.h"
#include "upload/current_upload.h"
#include "upload/upload_reporter.h"

namespace pellwick::gui {

// Every call runs on the bridge object's thread. Once the closing flag is set, questions answer Cancel and
// everything else is dropped, so a worker never waits for a window that is going away.
class UiThreadBridge {
  public:
    UiThreadBridge(QObject& uiThreadObject, const upload::UploadFlags& flags)
        : object_(uiThreadObject), flags_(flags) {}
    // False when nothing ran because the program is closing.
    bool Run(const std::function<void()>& call) const;
    // Delivers the calls waiting for the user-interface thread (used while the worker is being stopped).
    void DeliverWaitingCalls() const;

  private:
    QObject& object_;
    const upload::UploadFlags& flags_;
};

class WorkerUi final : public Ui {
  public:
    WorkerUi(const UiThreadBridge& bridge, Ui& inner) : bridge_(bridge), inner_(inner) {}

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
    const UiThreadBridge& bridge_;
    Ui& inner_;
};

// forsynch_*: the session's reporter, called on the user-interface thread; the last reply also goes to the
// debug page and the status panes to the status bar.
class WindowUploadReporter final : public upload::UploadReporter {
  public:
    WindowUploadReporter(const UiThreadBridge& bridge, app::SessionUploadReporter& inner)
        : bridge_(bridge), inner_(inner) {}

    void AddMessage(const std::string& message) override;
    void SetServerReply(const std::string& reply) override;
    void UpdateUploadStats() override;
    void SaveProject() override;
    void SetStatusPane(int pane, const std::string& text) override;

    std::function<void(const std::string& reply)> showServerReply;
    std::function<void(int pane, const std::string& text)> showStatusPane;

  private:
    const UiThreadBridge& bridge_;
    app::SessionUploadReporter& inner_;
};

}  // namespace pellwick::gui
