// List-widget side of the log, run on the list's thread.
#include "gui/log_list_view.h"

#include "gui/call_on_ui_thread.h"

namespace pellwick::gui {

void LogListView::InsertAtTop(const std::string& line) {
    if (!list_) {
        return;
    }
    CallOnUiThread(list_, [this, &line] { list_->insertItem(0, QString::fromStdString(line)); });
}

std::size_t LogListView::Count() const {
    if (!list_) {
        return 0;
    }
    return CallOnUiThread(list_, [this] { return static_cast<std::size_t>(list_->count()); });
}

void LogListView::Clear() {
    if (!list_) {
        return;
    }
    CallOnUiThread(list_, [this] { list_->clear(); });
}

void LogListView::AddLine(const std::string& line) {
    InsertAtTop(line);
    if (Count() > kLogListMaxLines) {
        Clear();
    }
}

}  // namespace pellwick::gui
