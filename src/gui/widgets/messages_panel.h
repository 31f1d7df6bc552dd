// The "Messages" panel: error lines of the running work, newest on top, each with the local date and time.
#pragma once

#include <QDateTime>
#include <QDockWidget>
#include <QLocale>

class QPlainTextEdit;

namespace pellwick::gui {

// The date in the locale's short form and the time with seconds.
QString LocaleDateTimeText(const QDateTime& moment, const QLocale& locale);

class MessagesPanel : public QDockWidget {
    Q_OBJECT

  public:
    explicit MessagesPanel(QWidget* parent = nullptr);

    // Shows the panel, brings it to the front and inserts the stamped line at the top of the memo.
    void AddErrorMessage(const QString& text);
    QString MemoText() const;

  protected:
    // The panel's own close button empties the memo as well.
    void closeEvent(QCloseEvent* event) override;

  private:
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace pellwick::gui
