// List-widget side of the log: changes run on the list's thread, the line count is kept on the caller's side.
#include "gui/widgets/log_list_view.h"

#include <QMetaObject>
#include <QThread>

namespace pellwick::gui {

template <typename Change>
void LogListView::Apply(Change change) {
    if (QThread::currentThread() == list_->thread()) {
        change();
    } else {
        QMetaObject::invokeMethod(list_, std::move(change), Qt::QueuedConnection);
    }
}

void LogListView::InsertAtTop(const std::string& line) {
    ++count_;
    Apply([list = list_, text = QString::fromStdString(line)] { list->insertItem(0, text); });
}

void LogListView::Clear() {
    count_ = 0;
    Apply([list = list_] { list->clear(); });
}

void LogListView::AddLine(const std::string& line) {
    InsertAtTop(line);
    if (Count() > kLogListMaxLines) {
        Clear();
    }
}

}  // namespace pellwick::gui
