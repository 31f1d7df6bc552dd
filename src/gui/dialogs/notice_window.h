// The passing notice: a small window low on the right that shows a text, fades out and closes by itself.
#pragma once

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include "gui/dialogs/notice_places.h"

namespace pellwick::gui {

struct NoticeTiming {
    std::chrono::milliseconds hold{3000};
    std::chrono::milliseconds fadeStep{10};
    int alphaStep = 3;  // of 255, per fade step
};

inline constexpr int kNoticeHeight = 26;
inline constexpr int kNoticeTextLeft = 12;

// Width 110, or the text's right edge + 50 when wider; 50 pixels left of the work area's right edge; the top
// at work area height - place * 30 - 30, counted from the work area's top.
QRect NoticeGeometry(const QRect& workArea, int textRightEdge, int place);

class NoticeWindow : public QWidget {
    Q_OBJECT

  public:
    // Takes a place at once; the window deletes itself when it has faded out, freeing the place.
    NoticeWindow(const QString& text, NoticeTiming timing, NoticePlaces& places);
    ~NoticeWindow() override;

    // Creates, places and shows a notice without taking the focus.
    static NoticeWindow* Show(const QString& text, NoticeTiming timing = {},
                              NoticePlaces& places = SharedNoticePlaces());

    int Place() const { return place_; }
    int Alpha() const { return alpha_; }
    QString Text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void FadeStep();

    QString text_;
    NoticeTiming timing_;
    NoticePlaces& places_;
    int place_;
    int alpha_ = 255;
    QTimer holdTimer_;
    QTimer fadeTimer_;
};

}  // namespace pellwick::gui
