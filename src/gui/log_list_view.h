// The log list at the bottom of the upload queue page, as the list side of the log; callable from any thread.
#pragma once

#include <QListWidget>
#include <QPointer>

#include "common/log.h"

namespace pellwick::gui {

class LogListView final : public LogListSink {
  public:
    explicit LogListView(QListWidget* list) : list_(list) {}

    void InsertAtTop(const std::string& line) override;
    std::size_t Count() const override;
    void Clear() override;

    // Inserts the line and empties the list when it then holds more than kLogListMaxLines.
    void AddLine(const std::string& line);

  private:
    QPointer<QListWidget> list_;
};

}  // namespace pellwick::gui
