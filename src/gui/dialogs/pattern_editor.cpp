// Splits a filter into lines for editing and joins the edited lines back; OK or Ctrl+Enter keeps them.
#include "gui/dialogs/pattern_editor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace pellwick::gui {

// Converts a filter to one pattern per line and back, and wraps the two conversions in a dialog
// whose FilterText gives the edited filter. An empty part becomes an empty line and is dropped on
// the way back: "a;;b" shows as three lines and returns as "a; b".
QString PatternLines(const QString& filterText) {
    QStringList parts;
    for (const QString& part : filterText.trimmed().split(';')) {
        parts << part.trimmed();
    }
    return parts.join('\n');
}

// Spacing is made uniform, so an unedited filter can still come back with a different text: "a;b"
// returns as "a; b". Only empty lines give an empty filter.
QString FilterFromPatternLines(const QString& lines) {
    QStringList patterns;
    for (const QString& line : lines.split('\n')) {
        if (!line.trimmed().isEmpty()) {
            patterns << line.trimmed();
        }
    }
    return patterns.join("; ");
}

PatternEditor::PatternEditor(const QString& filterText, QWidget* parent) : QDialog(parent) {
    setObjectName("panelPatternEditor");
    setWindowTitle(tr("Define search paths"));
    lines_ = new QPlainTextEdit(PatternLines(filterText), this);
    lines_->setObjectName("memoPatterns");
    auto* note =
        new QLabel(tr("One pattern per line; a line beginning with \"-\" denotes an exclusion."), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Plain Enter starts a new line in the text box, so confirming from the keyboard needs its own
    // key.
    auto* confirm = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(confirm, &QShortcut::activated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines_, 1);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(480, 320);
}

QString PatternEditor::FilterText() const {
    return FilterFromPatternLines(lines_->toPlainText());
}

}  // namespace pellwick::gui
