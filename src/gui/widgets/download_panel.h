// The floating download panel: the file, the bytes so far, the chunk of a large file, and Cancel.
#pragma once

#include <QFrame>

#include "remote/file_download.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace pellwick::gui {

class DownloadPanel : public QFrame {
    Q_OBJECT

  public:
    explicit DownloadPanel(QWidget* parent);

    // Centred on its parent with the file's name and an empty bar.
    void Begin(const QString& fileName);
    void ShowProgress(const remote::DownloadProgress& progress);
    void End();

    QLabel* labelFile = nullptr;
    QLabel* labelProgress = nullptr;
    QLabel* labelChunk = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* bCancel = nullptr;
};

}  // namespace pellwick::gui
