// Placing the path fields over the column groups and dragging the divider handles.
#include "gui/widgets/path_fields_bar.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>

#include "core/view_colours.h"
#include "core/view_sort.h"

namespace pellwick::gui {

// Keeps two path fields lined up with the local and remote column groups of a list header, with a
// draggable handle at the right end of each. A handle follows the mouse by itself and reports the
// total distance once, on release; it changes no column. Align computes all positions from the
// header's current sections, so it has to run again whenever those move. Focus and double clicks
// in the fields are caught by an event filter and passed on as signals.
SplitterHandle::SplitterHandle(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::VLine);
    setCursor(Qt::SplitHCursor);
    setFixedWidth(PathFieldsBar::kHandleWidth);
}

void SplitterHandle::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    // Global coordinates are used because the handle moves under the mouse, which would shift
    // positions measured from the handle itself.
    pressX_ = static_cast<int>(event->globalPosition().x());
    pressLeft_ = x();
}

void SplitterHandle::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_) {
        move(pressLeft_ + static_cast<int>(event->globalPosition().x()) - pressX_, y());
    }
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    // The distance is signed and counted from the press: pressed at 300 and released at 260 gives
    // -40.
    emit dragged(static_cast<int>(event->globalPosition().x()) - pressX_);
}

PathFieldsBar::PathFieldsBar(QHeaderView& header, QWidget* parent) : QWidget(parent), header_(header) {
    edLocalPath = new QLineEdit(this);
    edLocalPath->setObjectName("edLocalPath");
    edRemotePath = new QLineEdit(this);
    edRemotePath->setObjectName("edRemotePath");
    for (QLineEdit* field : {edLocalPath, edRemotePath}) {
        field->setReadOnly(true);
        field->installEventFilter(this);
    }
    panelSplitter1 = new SplitterHandle(this);
    panelSplitter1->setObjectName("panelSplitter1");
    panelSplitter2 = new SplitterHandle(this);
    panelSplitter2->setObjectName("panelSplitter2");
    setFixedHeight(edLocalPath->sizeHint().height());
    ShowActiveSide(true);
}

void PathFieldsBar::Align() {
    const auto width = [this](int first, int last) {
        int sum = 0;
        for (int column = first; column <= last; ++column) {
            // A hidden section has size 0, so hidden columns take no room in the field.
            sum += header_.sectionSize(column);
        }
        return sum;
    };
    // The header scrolls with the list; the fields follow its sections where they are now.
    const int origin = header_.mapTo(parentWidget(), QPoint(0, 0)).x() - pos().x();
    // origin is the header's left edge in this bar's coordinates: with the header at 30 and the
    // bar at 10 in their common parent, it is 20. mapTo requires the header to lie inside the
    // bar's parent.
    const int localLeft = origin + header_.sectionViewportPosition(kColLocalFile);
    const int localWidth = width(kColLocalFile, kColLocalDate);
    const int height = this->height();
    // The field gives up kHandleWidth so that field and handle together span exactly the column
    // group.
    edLocalPath->setGeometry(localLeft, 0, localWidth - kHandleWidth, height);
    panelSplitter1->setGeometry(localLeft + localWidth - kHandleWidth, 0, kHandleWidth, height);
    const int remoteLeft = localLeft + localWidth + kGap;
    const int remoteWidth = width(kColRemoteFile, kColRemoteDate) - 6;
    edRemotePath->setGeometry(remoteLeft, 0, remoteWidth - kHandleWidth, height);
    panelSplitter2->setGeometry(remoteLeft + remoteWidth - kHandleWidth, 0, kHandleWidth, height);
}

void PathFieldsBar::ShowActiveSide(bool local) {
    const auto tint = [](QLineEdit* field, std::uint32_t colour) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(colour)));
        field->setPalette(palette);
    };
    tint(edLocalPath, local ? kActivePathBox : kInactivePathBox);
    tint(edRemotePath, local ? kInactivePathBox : kActivePathBox);
}

bool PathFieldsBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        emit watched == edLocalPath ? localEntered() : remoteEntered();
    } else if (event->type() == QEvent::FocusOut) {
        emit fieldFocusChanged();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == edLocalPath) {
        emit localDoubleClicked();
        // Consumes the event, so the line edit does not also select the word under the mouse. The
        // focus events above still reach the field.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PathFieldsBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Covers only a change of the bar's own size; scrolling the list or resizing a column sends no
    // resize event here and needs its own call to Align.
    Align();
}

}  // namespace pellwick::gui
