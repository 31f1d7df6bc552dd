// The "Messages" panel's memo, its "Clear" button and the locale time stamp of its lines.
#include "gui/widgets/messages_panel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace pellwick::gui {

QString LocaleDateTimeText(const QDateTime& moment, const QLocale& locale) {
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Short time formats drop the seconds, which tell apart errors that come in a burst.
    if (!timeFormat.contains('s')) {
        timeFormat.replace("mm", "mm:ss");
    }
    return locale.toString(moment.date(), QLocale::ShortFormat) + ' ' +
           locale.toString(moment.time(), timeFormat);
}

MessagesPanel::MessagesPanel(QWidget* parent) : QDockWidget(tr("Messages"), parent) {
    setObjectName("panelMessages");
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    memo_ = new QPlainTextEdit(body);
    memo_->setObjectName("memoMessages");
    memo_->setReadOnly(true);
    layout->addWidget(memo_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* clear = new QPushButton(tr("Clear"), body);
    clear->setObjectName("bClearMessages");
    buttons->addWidget(clear);
    // The button's right edge sits 32 pixels in from the panel's right edge.
    buttons->addSpacing(32 - layout->contentsMargins().right());
    layout->addLayout(buttons);
    setWidget(body);
    connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
}

void MessagesPanel::AddErrorMessage(const QString& text) {
    show();
    raise();
    const QString line = LocaleDateTimeText(QDateTime::currentDateTime(), QLocale::system()) + ": " + text;
    if (memo_->document()->isEmpty()) {
        memo_->setPlainText(line);
    } else {
        QTextCursor cursor(memo_->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(line + '\n');
    }
}

QString MessagesPanel::MemoText() const {
    return memo_->toPlainText();
}

void MessagesPanel::closeEvent(QCloseEvent* event) {
    memo_->clear();
    QDockWidget::closeEvent(event);
}

}  // namespace pellwick::gui
