// The log list at the bottom of the upload queue page, as the list side of the log; callable from any thread.
#pragma once

#include <QListWidget>

#include <atomic>

#include "common/log.h"

namespace pellwick::gui {

// Calls from other threads are queued to the list's thread and never wait for it: the log calls its list
// while holding its own lock, which the user-interface thread may be waiting for.
class LogListView final : public LogListSink {
  public:
    // The list must outlive the view; every change of the list goes through the view.
    explicit LogListView(QListWidget* list) : list_(list) {}

    void InsertAtTop(const std::string& line) override;
    // The lines the list holds once the queued changes have run.
    std::size_t Count() const override { return count_.load(); }
    void Clear() override;

    // Inserts the line and empties the list when it then holds more than kLogListMaxLines.
    void AddLine(const std::string& line);

  private:
    template <typename Change>
    void Apply(Change change);

    QListWidget* list_;
    std::atomic<std::size_t> count_{0};
};

}  // namespace pellwick::gui
