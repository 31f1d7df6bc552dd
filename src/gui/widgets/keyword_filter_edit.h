// The keyword box of the comparison page: a line edit with a help icon at its right end whose hint explains
// keywords and exclusions, and a timer that waits for the typing to pause.
#pragma once

#include <QLineEdit>
#include <QTimer>

class QAction;

namespace pellwick::gui {

class KeywordFilterEdit : public QLineEdit {
    Q_OBJECT

  public:
    static constexpr int kDelayMs = 500;
    static const char* const kHint;

    explicit KeywordFilterEdit(QWidget* parent = nullptr);

    QAction* HelpIcon() const { return help_; }
    QTimer& Timer() { return timer_; }

  signals:
    // The text has not changed for kDelayMs.
    void keywordsSettled();

  private:
    QAction* help_ = nullptr;
    QTimer timer_;
};

}  // namespace pellwick::gui
