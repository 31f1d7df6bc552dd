// The worker's calls handed to the user-interface thread.
#include "gui/port/upload_worker_bridge.h"

#include <QCoreApplication>
#include <QEvent>

#include "gui/port/call_on_ui_thread.h"

namespace pellwick::gui {

bool UiThreadBridge::Run(const std::function<void()>& call) const {
    if (flags_.Closing()) {
        return false;
    }
    // Checked again on arrival: a call may have been posted just before the flag was set.
    CallOnUiThread(&object_, [&] {
        if (!flags_.Closing()) {
            call();
        }
    });
    return true;
}

void UiThreadBridge::DeliverWaitingCalls() const {
    QCoreApplication::sendPostedEvents(&object_, QEvent::MetaCall);
}

void WorkerUi::Information(const std::string& text) {
    bridge_.Run([&] { inner_.Information(text); });
}

void WorkerUi::Error(const std::string& text) {
    bridge_.Run([&] { inner_.Error(text); });
}

Answer WorkerUi::AskYesNoCancel(const std::string& text) {
    Answer answer = Answer::Cancel;
    bridge_.Run([&] { answer = inner_.AskYesNoCancel(text); });
    return answer;
}

bool WorkerUi::AskOkCancel(const std::string& text) {
    bool ok = false;
    bridge_.Run([&] { ok = inner_.AskOkCancel(text); });
    return ok;
}

std::optional<std::string> WorkerUi::InputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& initialText) {
    std::optional<std::string> answer;
    bridge_.Run([&] { answer = inner_.InputBox(caption, prompt, initialText); });
    return answer;
}

void WorkerUi::Notify(const std::string& text) {
    bridge_.Run([&] { inner_.Notify(text); });
}

void WorkerUi::AddErrorMessage(const std::string& text) {
    bridge_.Run([&] { inner_.AddErrorMessage(text); });
}

void WorkerUi::SetStatusText(const std::string& text) {
    bridge_.Run([&] { inner_.SetStatusText(text); });
}

void WorkerUi::LogLine(const std::string& line) {
    bridge_.Run([&] { inner_.LogLine(line); });
}

void WorkerUi::SetProgress(const std::string& text, int percent) {
    bridge_.Run([&] { inner_.SetProgress(text, percent); });
}

void WindowUploadReporter::AddMessage(const std::string& message) {
    bridge_.Run([&] { inner_.AddMessage(message); });
}

void WindowUploadReporter::SetServerReply(const std::string& reply) {
    bridge_.Run([&] {
        inner_.SetServerReply(reply);
        if (showServerReply) {
            showServerReply(reply);
        }
    });
}

void WindowUploadReporter::UpdateUploadStats() {
    bridge_.Run([&] { inner_.UpdateUploadStats(); });
}

void WindowUploadReporter::SaveProject() {
    bridge_.Run([&] { inner_.SaveProject(); });
}

void WindowUploadReporter::SetStatusPane(int pane, const std::string& text) {
    bridge_.Run([&] {
        if (showStatusPane) {
            showStatusPane(pane, text);
        }
    });
}

}  // namespace pellwick::gui
