// Shows the application settings of the Options panel and writes every change straight back.
#include "gui/dialogs/options_panel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/application_settings.h"
#include "serverlink/http_timeouts.h"

namespace pellwick::gui {

// Binds a set of controls to one ApplicationSettings object without an OK step. Attach supplies
// the object, ShowSettings copies it into the controls, and a change in a control runs Store,
// which copies the controls back. The filling_ flag keeps the two directions apart, since filling
// a control emits the same signals as a user's edit. The panel does not own the settings, so they
// must outlive its use of them.
OptionsPanel::OptionsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("panelSettings");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    resize(640, 360);

    auto* caption = new QHBoxLayout;
    auto* title = new QLabel(tr("Settings"), this);
    title->setStyleSheet("font-weight: bold;");
    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName("bCaptionClose");
    closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    caption->addWidget(title, 1);
    caption->addWidget(closeButton);

    navigation_ = new QListWidget(this);
    navigation_->setObjectName("navigationBar");
    // The items stand in the same order as the pages added to the stack below, because the row
    // number is used directly as the page index.
    navigation_->addItems({tr("General"), tr("Upload settings")});
    navigation_->setFixedWidth(150);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(BuildGeneralPage());
    pages_->addWidget(BuildUploadPage());
    connect(navigation_, &QListWidget::currentRowChanged, pages_, &QStackedWidget::setCurrentIndex);
    auto* body = new QHBoxLayout;
    body->addWidget(navigation_);
    body->addWidget(pages_, 1);

    auto* bottom = new QHBoxLayout;
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("bCloseSettings");
    bottom->addStretch(1);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(caption);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    // The caption's own button only hides; "Close" also has the comparison list repainted.
    connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    ShowPage(0);
    // A child widget would otherwise appear together with its parent; the panel is to stay out of
    // sight until Popup.
    hide();
}

// Each box is connected to Store as it is built. Nothing is written while the page is being put
// together, because settings_ is still null and Store returns at once.
QWidget* OptionsPanel::BuildGeneralPage() {
    auto* page = new QWidget;
    page->setObjectName("tsGeneral");
    auto* form = new QFormLayout(page);
    cbOpenLastProjectOnStartup_ = new QCheckBox(tr("Automatically load last project on startup"), page);
    cbOpenLastProjectOnStartup_->setObjectName("cbOpenLastProjectOnStartup");
    edWinMergeLocation_ = new QLineEdit(page);
    edWinMergeLocation_->setObjectName("edWinMergeLocation");
    rbSizeInBytes_ = new QRadioButton(tr("Show file size in bytes"), page);
    rbSizeInBytes_->setObjectName("rbSizeInBytes");
    rbSizeInKB_ = new QRadioButton(tr("Show file size in KB/MB"), page);
    rbSizeInKB_->setObjectName("rbSizeInKB");
    form->addRow(cbOpenLastProjectOnStartup_);
    form->addRow(tr("WinMerge Location:"), edWinMergeLocation_);
    edEditorPath_ = new QLineEdit(page);
    edEditorPath_->setObjectName("edEditorPath");
    form->addRow(tr("Editor:"), edEditorPath_);
    edSnapshotViewerPath_ = new QLineEdit(page);
    edSnapshotViewerPath_->setObjectName("edSnapshotViewerPath");
    form->addRow(tr("Snapshot viewer:"), edSnapshotViewerPath_);
    connect(edEditorPath_, &QLineEdit::textChanged, this, &OptionsPanel::Store);
    connect(edSnapshotViewerPath_, &QLineEdit::textChanged, this, &OptionsPanel::Store);
    form->addRow(rbSizeInBytes_);
    form->addRow(rbSizeInKB_);
    edConnectTimeout_ = TimeoutBox("edConnectTimeout", page);
    form->addRow(tr("Connect time-out (s, 0: none):"), edConnectTimeout_);
    edStallTimeout_ = TimeoutBox("edStallTimeout", page);
    form->addRow(tr("Stall time-out (s, 0: none):"), edStallTimeout_);
    connect(cbOpenLastProjectOnStartup_, &QCheckBox::toggled, this, &OptionsPanel::Store);
    connect(edWinMergeLocation_, &QLineEdit::textChanged, this, &OptionsPanel::Store);
    // One connection serves both size buttons: they share a parent and exclude each other, so
    // choosing either one toggles this one.
    connect(rbSizeInBytes_, &QRadioButton::toggled, this, &OptionsPanel::Store);
    return page;
}

// Makes a whole-second box from 0 to 86400, with its change signal already connected to Store, so
// a caller only has to place it in the form.
QSpinBox* OptionsPanel::TimeoutBox(const char* name, QWidget* page) {
    auto* box = new QSpinBox(page);
    box->setObjectName(name);
    box->setRange(0, 86400);
    connect(box, &QSpinBox::valueChanged, this, &OptionsPanel::Store);
    return box;
}

QWidget* OptionsPanel::BuildUploadPage() {
    auto* page = new QWidget;
    page->setObjectName("tsUploadSettings");
    auto* form = new QFormLayout(page);
    edPHPPath_ = new QLineEdit(page);
    edPHPPath_->setObjectName("edPHPPath");
    cbCompilePHPscripts_ = new QCheckBox(tr("Compile php scripts before uploading"), page);
    cbCompilePHPscripts_->setObjectName("cbCompilePHPscripts");
    edCSCPath_ = new QLineEdit(page);
    edCSCPath_->setObjectName("edCSCPath");
    cbCompileCSscripts_ = new QCheckBox(tr("Compile C# scripts before uploading"), page);
    cbCompileCSscripts_->setObjectName("cbCompileCSscripts");
    form->addRow(tr("PHP interpreter:"), edPHPPath_);
    form->addRow(cbCompilePHPscripts_);
    form->addRow(tr("C# compiler:"), edCSCPath_);
    form->addRow(cbCompileCSscripts_);
    edUploadRetryFor_ = new QSpinBox(page);
    edUploadRetryFor_->setObjectName("edUploadRetryFor");
    edUploadRetryFor_->setRange(0, 86400);
    edUploadRetryFor_->setSuffix(tr(" s"));
    // The tip is the place where the user learns that the batch stops once this time has run out,
    // so it has to follow the uploader's behaviour.
    edUploadRetryFor_->setToolTip(
        tr("When the server does not answer, an upload tries again for this long "
           "before the file fails and the batch stops"));
    form->addRow(tr("Retry a server that does not answer for:"), edUploadRetryFor_);
    connect(edUploadRetryFor_, &QSpinBox::valueChanged, this, &OptionsPanel::Store);
    for (QCheckBox* box : {cbCompilePHPscripts_, cbCompileCSscripts_}) {
        connect(box, &QCheckBox::toggled, this, &OptionsPanel::Store);
    }
    for (QLineEdit* box : {edPHPPath_, edCSCPath_}) {
        connect(box, &QLineEdit::textChanged, this, &OptionsPanel::Store);
    }
    return page;
}

// Keeps a pointer to the caller's object, not a copy, and fills the controls at once. A second
// call switches the panel to another object.
void OptionsPanel::Attach(app::ApplicationSettings& settings) {
    settings_ = &settings;
    ShowSettings();
}

void OptionsPanel::ShowSettings() {
    if (!settings_) {
        return;
    }
    // Without the flag the first setter that changes a control would run Store, which would write
    // the controls not yet filled over the settings: a new check box state, for example, would
    // replace diffToolPath with the old text of its box.
    filling_ = true;
    cbOpenLastProjectOnStartup_->setChecked(settings_->openLastProjectOnStartup);
    edWinMergeLocation_->setText(QString::fromStdString(settings_->diffToolPath));
    edEditorPath_->setText(QString::fromStdString(settings_->editorPath));
    edSnapshotViewerPath_->setText(QString::fromStdString(settings_->snapshotViewerPath));
    rbSizeInBytes_->setChecked(settings_->sizeInBytes);
    // Set as the opposite of the bytes flag, so sizeInBytes alone decides which button is on and
    // sizeInKB is not read here.
    rbSizeInKB_->setChecked(!settings_->sizeInBytes);
    edPHPPath_->setText(QString::fromStdString(settings_->phpPath));
    cbCompilePHPscripts_->setChecked(settings_->compilePhpScripts);
    edCSCPath_->setText(QString::fromStdString(settings_->cscPath));
    cbCompileCSscripts_->setChecked(settings_->compileCsScripts);
    edConnectTimeout_->setValue(static_cast<int>(settings_->connectTimeout));
    edStallTimeout_->setValue(static_cast<int>(settings_->stallTimeout));
    // Clamped as a double before the cast, so that the value fits an int. The box holds whole
    // seconds: 90.7 shows as 90, -5 as 0 and 100000 as 86400.
    edUploadRetryFor_->setValue(static_cast<int>(
        std::clamp(settings_->uploadRetryForSeconds, 0.0, double(edUploadRetryFor_->maximum()))));
    // Cleared only after the last setter; a control filled below this line would trigger Store.
    filling_ = false;
}

// Writes all the controls back whichever one changed, so each control must already hold its proper
// value when a signal arrives. A new setting needs a line here, one in ShowSettings and a
// connection to this method.
void OptionsPanel::Store() {
    if (!settings_ || filling_) {
        return;
    }
    settings_->openLastProjectOnStartup = cbOpenLastProjectOnStartup_->isChecked();
    settings_->diffToolPath = edWinMergeLocation_->text().toStdString();
    settings_->editorPath = edEditorPath_->text().toStdString();
    settings_->snapshotViewerPath = edSnapshotViewerPath_->text().toStdString();
    settings_->sizeInBytes = rbSizeInBytes_->isChecked();
    settings_->sizeInKB = rbSizeInKB_->isChecked();
    settings_->phpPath = edPHPPath_->text().toStdString();
    settings_->compilePhpScripts = cbCompilePHPscripts_->isChecked();
    settings_->cscPath = edCSCPath_->text().toStdString();
    settings_->compileCsScripts = cbCompileCSscripts_->isChecked();
    settings_->connectTimeout = edConnectTimeout_->value();
    settings_->stallTimeout = edStallTimeout_->value();
    // Requests started from now on wait this long.
    SetDefaultHttpTimeouts(app::HttpTimeoutsOf(*settings_));
    settings_->uploadRetryForSeconds = edUploadRetryFor_->value();
}

// Refills the controls first, so that settings changed elsewhere since the last opening are shown
// and not overwritten by the next edit.
void OptionsPanel::Popup() {
    ShowSettings();
    if (parentWidget()) {
        // Centre on centre, so that an odd difference of widths does not put it a pixel aside.
        QRect placed = geometry();
        // The position is relative to the parent: a 640 by 360 panel in a 1000 by 700 parent lands
        // at 180, 170.
        placed.moveCenter(parentWidget()->rect().center());
        move(placed.topLeft());
    }
    show();
    // Siblings created later lie above the panel unless it is raised.
    raise();
}

void OptionsPanel::ShowPage(int page) {
    navigation_->setCurrentRow(page);
    // A changed row already switches the page through its signal; this call also sets the page
    // when the row stays the same and no signal comes.
    pages_->setCurrentIndex(page);
}

int OptionsPanel::CurrentPage() const {
    return pages_->currentIndex();
}

}  // namespace pellwick::gui
