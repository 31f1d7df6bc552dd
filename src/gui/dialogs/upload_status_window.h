// TFormUploadStatus: the small always-on-top window that shows a running upload batch, with Pause and Cancel.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pellwick::upload {
class CurrentUpload;
class TThreadUpload;
struct UploadFlags;
}  // namespace pellwick::upload

namespace pellwick::gui {

class UploadStatusWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 328;
    static constexpr int kClientHeight = 177;
    static constexpr int kPanelTop = 53;
    static constexpr int kPanelHeight = 40;

    // A top-level window of its own (no parent), so it stays visible when the main window is minimised.
    // The flags outlive the window: Pause toggles the pause flag, Cancel sets the cancel flag.
    explicit UploadStatusWindow(upload::UploadFlags& flags);

    // Bottom right of the primary screen's work area.
    void PlaceAtBottomRight();
    // One poll of the worker and the file in transfer.
    void ShowProgress(const upload::TThreadUpload& worker, const upload::CurrentUpload& current);
    // Polls so far (each one reads the worker afresh).
    int Polls() const { return polls_; }

    QLabel* Label1 = nullptr;  // file name
    QLabel* Label2 = nullptr;  // chunk line
    QLabel* Label3 = nullptr;  // "Uploaded x of y"
    QLabel* Label4 = nullptr;  // "file i of n"
    QLabel* Label5 = nullptr;  // percentage
    // Shown only while a request waits to go again after the server did not answer.
    QLabel* labelRetry = nullptr;
    QProgressBar* pbTotalFiles = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* bPause = nullptr;
    QPushButton* bCancel = nullptr;

  protected:
    // There is no close button; closing by other means is refused while the window is up.
    void closeEvent(QCloseEvent* event) override;

  private:
    void TogglePause();
    void ShowChunkPanel(bool visible);

    upload::UploadFlags& flags_;
    int polls_ = 0;
};

}  // namespace pellwick::gui
