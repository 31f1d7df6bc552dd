// The "Settings" page (shown by the debug action): the upload options of this session, not saved.
#pragma once

#include <QWidget>

class QCheckBox;

namespace pellwick::gui {

class UploadOptionsPage : public QWidget {
    Q_OBJECT

  public:
    explicit UploadOptionsPage(QWidget* parent = nullptr);

    // Overwrite without checking whether the server's copy changed since the last upload.
    QCheckBox* cbForceUpload = nullptr;
    QCheckBox* cbSkipSnapShotAfterUpload = nullptr;
    // Read by the comparison wizard's automatic opening after an upload.
    QCheckBox* cbSkipCompareSimilarAfterUpload = nullptr;
};

}  // namespace pellwick::gui
