// Message boxes with an empty title, notices and panel updates, each run on the user-interface thread.
#include "gui/port/qt_ui.h"

#include <QInputDialog>
#include <QMessageBox>

#include "gui/port/call_on_ui_thread.h"
#include "gui/port/pending_alerts.h"
#include "gui/port/qt_text.h"
#include "gui/widgets/main_window.h"
#include "gui/widgets/messages_panel.h"

namespace pellwick::gui {
namespace {

// The program's texts break lines with CR or CR LF, which Qt's labels do not show as line breaks.
QString BoxText(const std::string& text) {
    QString result = ToQt(text);
    result.replace("\r\n", "\n");
    result.replace('\r', '\n');
    return result;
}

QMessageBox::StandardButton RunBox(QWidget* owner, QMessageBox::Icon icon, const std::string& text,
                                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape) {
    QMessageBox box(icon, QString(), BoxText(text), buttons, owner);
    box.setEscapeButton(escape);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

QtUi::QtUi(MainWindow* window, std::string pendingAlertsFn,
           std::unique_ptr<platform::ForegroundWindowQuery> foreground, NoticeTiming noticeTiming)
    : window_(window),
      pendingAlertsFn_(std::move(pendingAlertsFn)),
      foreground_(std::move(foreground)),
      noticeTiming_(noticeTiming) {}

void QtUi::AttachWindow(MainWindow* window) {
    window_ = window;
}

void QtUi::SetUnattended(bool unattended) {
    unattended_ = unattended;
}

bool QtUi::ReportedUnattended(const std::string& text, void (StandardErrorUi::*print)(const std::string&)) {
    if (!unattended_) {
        return false;
    }
    (standardError_.*print)(text);
    AddErrorMessage(text);
    ++problemsReported_;
    return true;
}

void QtUi::Information(const std::string& text) {
    if (ReportedUnattended(text, &StandardErrorUi::Information)) {
        return;
    }
    CallOnUiThread(&uiThread_, [&] {
        RunBox(window_, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
    });
}

void QtUi::Error(const std::string& text) {
    if (ReportedUnattended(text, &StandardErrorUi::Error)) {
        return;
    }
    CallOnUiThread(&uiThread_,
                   [&] { RunBox(window_, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok); });
}

Answer QtUi::AskYesNoCancel(const std::string& text) {
    if (unattended_) {
        return standardError_.AskYesNoCancel(text);
    }
    return CallOnUiThread(&uiThread_, [&] {
        switch (RunBox(window_, QMessageBox::Question, text,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            default:
                return Answer::Cancel;
        }
    });
}

bool QtUi::AskOkCancel(const std::string& text) {
    if (unattended_) {
        return standardError_.AskOkCancel(text);
    }
    return CallOnUiThread(&uiThread_, [&] {
        return RunBox(window_, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel,
                      QMessageBox::Cancel) == QMessageBox::Ok;
    });
}

std::optional<std::string> QtUi::InputBox(const std::string& caption, const std::string& prompt,
                                          const std::string& initialText) {
    if (unattended_) {
        return standardError_.InputBox(caption, prompt, initialText);
    }
    return CallOnUiThread(&uiThread_, [&]() -> std::optional<std::string> {
        bool ok = false;
        const QString answer = QInputDialog::getText(window_, ToQt(caption), BoxText(prompt),
                                                     QLineEdit::Normal, ToQt(initialText), &ok);
        if (!ok) {
            return std::nullopt;
        }
        return answer.toStdString();
    });
}

void QtUi::Notify(const std::string& text) {
    CallOnUiThread(&uiThread_, [&] {
        if (foreground_ && DeferNoticeIfFullScreen(*foreground_, pendingAlertsFn_, text)) {
            return;
        }
        NoticeWindow::Show(ToQt(text), noticeTiming_);
    });
}

void QtUi::AddErrorMessage(const std::string& text) {
    CallOnUiThread(&uiThread_, [&] {
        if (window_) {
            window_->Messages()->AddErrorMessage(ToQt(text));
        }
    });
}

void QtUi::SetStatusText(const std::string& text) {
    CallOnUiThread(&uiThread_, [&] {
        if (window_) {
            window_->SetStatusText(ToQt(text));
        }
    });
}

void QtUi::LogLine(const std::string& line) {
    CallOnUiThread(&uiThread_, [&] {
        if (window_) {
            window_->LogView().AddLine(line);
        }
    });
}

void QtUi::SetProgress(const std::string& text, int percent) {
    CallOnUiThread(&uiThread_, [&] {
        if (window_) {
            window_->SetProgress(ToQt(text), percent);
        }
    });
}

}  // namespace pellwick::gui
