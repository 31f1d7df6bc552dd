// The keyword box: its help icon, hint and the typing pause timer.
#include "gui/widgets/keyword_filter_edit.h"

#include <QAction>
#include <QStyle>

#include "common/ui.h"

namespace pellwick::gui {

// Turns a burst of typing into one keywordsSettled signal: a text change restarts a one-shot
// timer, whose timeout is passed on as the signal. The constructor sets up this chain and the help
// icon that carries the hint. The box does not interpret the keywords.
const char* const KeywordFilterEdit::kHint =
    "Supports multiple keywords and also exclusions.\r\nTo exclude a term prefix the keyword with a dash (-) "
    ".\r\n\r\nExamples:\r\npaint: lists all applications that contain the word \"paint\".\r\nmicrosoft "
    "-office: "
    "lists all microsoft applications except office ones.\r\nartist1 mp3: lists all mp3 items for "
    "artist1.\r\nartist1 -mp3: lists all items for artist1 except mp3s (e.g. artist pictures)\r\n";

KeywordFilterEdit::KeywordFilterEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName("edCompareTreesFilter");
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    if (icon.isNull()) {
        CurrentUi().Error("Resourse not found");
    }
    help_ = addAction(icon, QLineEdit::TrailingPosition);
    help_->setObjectName("HelpIcon");
    help_->setToolTip(QString::fromUtf8(kHint));
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    // start() on a running timer begins the wait afresh: keys at 0, 200 and 400 ms give one signal
    // at about 900 ms.
    connect(this, &QLineEdit::textChanged, this, [this] { timer_.start(); });
    connect(&timer_, &QTimer::timeout, this, &KeywordFilterEdit::keywordsSettled);
}

}  // namespace pellwick::gui
