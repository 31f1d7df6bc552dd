// The pattern editor of the settings dialog: a filter's ";"-separated patterns edited one per line.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace pellwick::gui {

// The filter's patterns, trimmed, one per line.
QString PatternLines(const QString& filterText);
// The non-empty trimmed lines joined with "; ".
QString FilterFromPatternLines(const QString& lines);

class PatternEditor : public QDialog {
    Q_OBJECT

  public:
    PatternEditor(const QString& filterText, QWidget* parent = nullptr);

    QString FilterText() const;
    QPlainTextEdit* Lines() const { return lines_; }

  private:
    QPlainTextEdit* lines_ = nullptr;
};

}  // namespace pellwick::gui
