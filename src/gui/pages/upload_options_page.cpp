// The Settings page's check boxes.
#include "gui/pages/upload_options_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace pellwick::gui {

UploadOptionsPage::UploadOptionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsSettings");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Upload"), this);
    auto* boxes = new QVBoxLayout(group);
    const auto add = [group, boxes](const QString& caption, const char* objectName, const QString& tip) {
        auto* box = new QCheckBox(caption, group);
        box->setObjectName(objectName);
        box->setToolTip(tip);
        boxes->addWidget(box);
        return box;
    };
    cbForceUpload =
        add(tr("Force Upload"), "cbForceUpload",
            tr("Overwrite server files without checking whether they changed since the last upload"));
    cbSkipSnapShotAfterUpload = add(tr("Skip snapshot after upload"), "cbSkipSnapShotAfterUpload",
                                    tr("Do not ask the server for a new snapshot when a batch has ended"));
    cbSkipCompareSimilarAfterUpload =
        add(tr("Skip the Compare Similar Files Wizard after an upload"), "cbSkipCompareSimilarAfterUpload",
            tr("Do not open the Compare Similar Files Wizard by itself after a comparison"));
    layout->addWidget(group);
    layout->addStretch(1);
}

}  // namespace pellwick::gui
