// The two path fields above the comparison list's column groups, with the divider handles at their right
// ends that widen the file columns.
#pragma once

#include <QFrame>
#include <QWidget>

class QHeaderView;
class QLineEdit;

namespace pellwick::gui {

// A 5-pixel handle: dragging it reports how far the pointer moved when the button is released.
class SplitterHandle : public QFrame {
    Q_OBJECT

  public:
    explicit SplitterHandle(QWidget* parent);

  signals:
    void dragged(int distance);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int pressX_ = 0;
    int pressLeft_ = 0;
    bool pressed_ = false;
};

class PathFieldsBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHandleWidth = 5;
    static constexpr int kGap = 5;

    // header: the list's header, whose sections the fields follow.
    PathFieldsBar(QHeaderView& header, QWidget* parent);

    // The local field over columns 1 to 3, the remote field 5 pixels after it over columns 4 to 6 less 6
    // pixels, each handle at its field's right end.
    void Align();
    // The active side's field is tinted.
    void ShowActiveSide(bool local);

    QLineEdit* edLocalPath = nullptr;
    QLineEdit* edRemotePath = nullptr;
    SplitterHandle* panelSplitter1 = nullptr;
    SplitterHandle* panelSplitter2 = nullptr;

  signals:
    void localEntered();
    void remoteEntered();
    void localDoubleClicked();
    void fieldFocusChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QHeaderView& header_;
};

}  // namespace pellwick::gui
