// Placement, painting and fading of the passing notice.
#include "gui/dialogs/notice_window.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace pellwick::gui {
namespace {

// Shows one notice in its own frameless window: the constructor takes a place, sizes the window to
// the text and starts the hold timer, which in turn starts the fade timer. FadeStep lowers the
// opacity until the window closes and deletes itself, and the destructor gives the place back. The
// NoticePlaces object must therefore outlive its notices.
constexpr int kMinimumWidth = 110;
constexpr int kRightMargin = 50;
constexpr int kTextRightPadding = 50;
constexpr int kPlaceHeight = 30;

}  // namespace

// Places stack upwards in steps of 30. In a 1024 by 768 area at 0, 0, a text edge of 100 at place
// 1 gives width 150, left 824 and top 708; place 2 has top 678.
QRect NoticeGeometry(const QRect& workArea, int textRightEdge, int place) {
    const int width = std::max(kMinimumWidth, textRightEdge + kTextRightPadding);
    const int left = workArea.left() + workArea.width() - kRightMargin - width;
    const int top = workArea.top() + workArea.height() - place * kPlaceHeight - kPlaceHeight;
    return {left, top, width, kNoticeHeight};
}

NoticeWindow::NoticeWindow(const QString& text, NoticeTiming timing, NoticePlaces& places)
    : QWidget(
          nullptr,
          // The window manager is bypassed on X11 as well: some managers give tool windows a taskbar entry.
          Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
              Qt::X11BypassWindowManagerHint),
      text_(text),
      timing_(timing),
      places_(places),
      place_(places.Take()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setObjectName("NoticeWindow");

    QFont bold = font();
    bold.setBold(true);
    // Set before measuring, because the text is painted in bold and needs the bold width.
    setFont(bold);
    const int textRightEdge = kNoticeTextLeft + fontMetrics().horizontalAdvance(text_);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(NoticeGeometry(workArea, textRightEdge, place_));

    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(timing_.hold);
    fadeTimer_.setInterval(timing_.fadeStep);
    connect(&holdTimer_, &QTimer::timeout, &fadeTimer_, qOverload<>(&QTimer::start));
    connect(&fadeTimer_, &QTimer::timeout, this, &NoticeWindow::FadeStep);
    holdTimer_.start();
}

NoticeWindow::~NoticeWindow() {
    places_.Release(place_);
}

NoticeWindow* NoticeWindow::Show(const QString& text, NoticeTiming timing, NoticePlaces& places) {
    auto* notice = new NoticeWindow(text, timing, places);
    notice->show();
    return notice;
}

void NoticeWindow::FadeStep() {
    // With the default step of 3, alpha falls from 255 to 0 in 85 ticks of 10 ms, about 850 ms.
    // The floor of 0 lets the test below match when a step overshoots.
    alpha_ = std::max(0, alpha_ - timing_.alphaStep);
    setWindowOpacity(alpha_ / 255.0);
    if (alpha_ == 0) {
        fadeTimer_.stop();
        close();
    }
}

void NoticeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(0x3a, 0x6e, 0xa5));
    background.setColorAt(1.0, QColor(0x1c, 0x3a, 0x5e));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(0xa8, 0xc8, 0xe8));
    // The outline reaches one pixel past its rectangle, so the rectangle is made one smaller to
    // keep it inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(kNoticeTextLeft, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

}  // namespace pellwick::gui
