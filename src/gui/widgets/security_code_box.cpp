// Keeps the code box digits-only and at most nine long, and the notice and script name in step with it.
#include "gui/widgets/security_code_box.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "app/settings_validation.h"
#include "serverlink/agent_script.h"

namespace pellwick::gui {

SecurityCodeBox::SecurityCodeBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edApplicationSecurityCode_ = new QLineEdit(this);
    edApplicationSecurityCode_->setObjectName("edApplicationSecurityCode");
    // Only digits can be typed or pasted; a tenth digit is let in and cut off, so the caret stays put.
    edApplicationSecurityCode_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edApplicationSecurityCode_));
    notice_ = new QLabel(this);
    notice_->setObjectName("lblSecurityCodeNotice");
    notice_->setStyleSheet("color: red;");
    edApplicationScriptFilename_ = new QLineEdit(this);
    edApplicationScriptFilename_->setObjectName("edApplicationScriptFilename");
    edApplicationScriptFilename_->setReadOnly(true);
    layout->addRow(tr("9-digit security code"), edApplicationSecurityCode_);
    layout->addRow(QString(), notice_);
    layout->addRow(tr("Script filename"), edApplicationScriptFilename_);
    connect(edApplicationSecurityCode_, &QLineEdit::textChanged, this, &SecurityCodeBox::CodeEdited);
    CodeEdited();
}

QString SecurityCodeBox::Code() const {
    return edApplicationSecurityCode_->text();
}

void SecurityCodeBox::SetCode(const QString& code) {
    edApplicationSecurityCode_->setText(code);
    CodeEdited();
}

QString SecurityCodeBox::ScriptFileName() const {
    return edApplicationScriptFilename_->text();
}

void SecurityCodeBox::CodeEdited() {
    const QString text = edApplicationSecurityCode_->text();
    const QString code = QString::fromStdString(app::SecurityCodeFromInput(text.toStdString()));
    if (code != text) {
        const int caret =
            std::min(edApplicationSecurityCode_->cursorPosition(), static_cast<int>(code.size()));
        const QSignalBlocker quiet(edApplicationSecurityCode_);
        edApplicationSecurityCode_->setText(code);
        edApplicationSecurityCode_->setCursorPosition(caret);
    }
    edApplicationScriptFilename_->setText(QString::fromStdString(AgentScriptFileName(code.toStdString())));
    const std::string notice = app::MissingDigitsNotice(code.toStdString());
    notice_->setText(QString::fromStdString(notice));
    notice_->setVisible(!notice.empty());
    emit codeChanged(code);
}

}  // namespace pellwick::gui
