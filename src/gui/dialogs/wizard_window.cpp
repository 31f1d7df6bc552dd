// The wizard window's widgets: title bars, the step list and step texts, the two file lists with their
// buttons and keyword boxes, the comparison's progress panel, "Close" and the status bar.
#include "gui/dialogs/wizard_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/date_time.h"
#include "gui/widgets/keyword_filter_edit.h"

namespace pellwick::gui {
namespace {

// Builds a two-page dialog's widgets once and afterwards only switches, fills and places them. The
// constructor stacks the synchronization page and the comparison page, with Close and the status
// bar below both, and small factory functions give the two pages matching title bars, buttons,
// filter rows and file lists. Close is the only button connected here; the rest are reachable
// through the window's public pointers. ShowWizardRows fills either list and keeps each row's
// path, remote details and last seen check state in item roles. The progress panel lies outside
// the layouts, so it is placed each time it is shown, which needs the comparison page selected
// first.
constexpr const char* kFilterLabel = "Filter: (separate by semicolon, - denotes exclusion)";

// Plain pointers to literals let the table below be constexpr; titles and descriptions go through
// tr() only when the page is built.
struct StepText {
    const char* objectName;
    const char* title;
    const char* description;
};

// One index serves the stacked pages, the navigation rows, stepTitles and stepDescriptions, so the
// order here is the order of the steps. A new step needs kStepCount raised as well: a surplus
// entry does not compile, but a missing one does and leaves null strings behind.
constexpr std::array<StepText, WizardWindow::kStepCount> kSteps = {{
    {"tsWizard_LocalOnly", "Step 1/4: Local-only files",
     "These files only exist locally.\nSelected files will be marked for upload."},
    {"tsWizard_ModifiedFiles", "Step 2/4: Modified files",
     "These files seem to be newer than the files on the server.\nSelected files will be marked for upload."},
    {"tsWizard_SameSizeDifferentDate", "Step 3/4: Possibly modified files",
     "These files seems to be newer than the files on the server,\nhowever they have the same "
     "size.\nSelected "
     "files will be marked for upload."},
    {"tsWizard_Finish", "Step 4/4: Finish",
     "These files will be uploaded to the server for synchronization.\nPress \"Enqueue files\" to added "
     "these "
     "files to the upload queue."},
}};

// Both pages' bars get the same object name, so a lookup by name has to start from the page and
// not from the window.
QLabel* TitleBar(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName("labelWizardTitle");
    label->setStyleSheet(
        "background: #1f3f73; color: white; font-size: 15pt; font-weight: bold; padding: 6px;");
    return label;
}

QPushButton* Button(const QString& caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in a
    // filter box could then press one of them.
    button->setAutoDefault(false);
    return button;
}

// Columns 0 to 4 are the ones ShowWizardRows writes. With withResult a sixth column follows at
// index 5, which is WizardWindow::kColResult; moving a column means changing all three places.
QTreeWidget* FileList(const char* objectName, bool withResult, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    // The columns' widths are fixed in pixels: a compact font lets a date fit its 120.
    QFont listFont = list->font();
    // Scales the inherited size instead of setting a fixed one, so the list still follows the
    // application font: 10 pt becomes 8.5 pt.
    listFont.setPointSizeF(listFont.pointSizeF() * 0.85);
    list->setFont(listFont);
    // Selection marks one current row only; choosing several files is done with the check boxes.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList captions = {"Filename", "Local size", "Local date", "Remote size", "Remote date"};
    // Six widths for five or six captions: the loop below stops at the number of captions, so the
    // 150 is used only when "Result" is added.
    const int widths[] = {350, 80, 120, 120, 120, 150};
    if (withResult) {
        captions << "Result";
    }
    // The labels have to come before widths and alignment, because setting them creates the
    // columns those calls refer to.
    list->setHeaderLabels(captions);
    for (int column = 0; column < captions.size(); ++column) {
        list->setColumnWidth(column, widths[column]);
    }
    // Size headings are right-aligned to stand over the right-aligned numbers that ShowWizardRows
    // puts in the same two columns.
    for (int column : {1, 3}) {
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    return list;
}

KeywordFilterEdit* FilterRow(const char* objectName, QVBoxLayout* layout, QWidget* parent) {
    layout->addWidget(new QLabel(QObject::tr(kFilterLabel), parent));
    auto* edit = new KeywordFilterEdit(parent);
    edit->setObjectName(objectName);
    layout->addWidget(edit);
    return edit;
}

}  // namespace

void ShowWizardRows(QTreeWidget& list, const std::vector<WizardRow>& rows) {
    // Deletes the old items, so item pointers kept from an earlier fill are dangling after this
    // call, and check marks the user changed are gone unless the rows carry them.
    list.clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const WizardRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const Qt::CheckState check = row.checked ? Qt::Checked : Qt::Unchecked;
        // The seen state is stored with the same value as the box itself. A handler that compares
        // the two therefore finds no change on a freshly filled row, and finds one as soon as the
        // user clicks.
        item->setData(0, kSeenCheckRole, static_cast<int>(check));
        item->setCheckState(0, check);
        item->setText(0, QString::fromStdString(row.caption));
        // The visible caption need not be the whole path, so code that acts on a row should read
        // this role and not the text of column 0.
        item->setData(0, kFullPathRole, QString::fromStdString(row.localPath));
        item->setText(1, QString::number(row.localSize));
        item->setText(2, QString::fromStdString(FormatDateTimeSec(row.localDate)));
        // Without a remote side columns 3 and 4 stay empty and both remote roles stay unset.
        // Reading them then gives an invalid QVariant, which converts to 0, so check validity
        // before taking the number as a real size or date.
        if (row.hasRemote) {
            item->setText(3, QString::number(row.remoteSize));
            item->setText(4, QString::fromStdString(FormatDateTimeSec(row.remoteDate)));
            item->setData(0, kRemoteDateRole, row.remoteDate);
            // The cast picks one definite QVariant integer type whatever type the row uses for its
            // size.
            item->setData(0, kRemoteSizeRole, static_cast<qlonglong>(row.remoteSize));
        }
        for (int column : {1, 3}) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        items << item;
    }
    // The items are built apart from the list and handed over in one call, which makes the list
    // their owner and spares it an update for every row.
    list.addTopLevelItems(items);
}

WizardWindow::WizardWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("FormWizard");
    setWindowTitle("FormWizard");
    // Only the system menu in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Modality takes effect when a window is shown, so it is set here, before any opening.
    setWindowModality(Qt::ApplicationModal);
    // A starting size only; SizeAndCentre replaces it with one fitted to the main window.
    resize(1059, 524);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pcWizard = new QStackedWidget(this);
    pcWizard->setObjectName("pcWizard");
    tsSynchWizard = BuildSynchPage();
    tsCompWizard = BuildComparePage();
    // The pages are created without a parent; adding them to the stack makes it their owner. The
    // first one added is the current page until a Select call changes that.
    pcWizard->addWidget(tsSynchWizard);
    pcWizard->addWidget(tsCompWizard);
    layout->addWidget(pcWizard, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(8, 4, kCloseMargin, 4);
    closeRow->addStretch(1);
    bClose = Button(tr("Close"), "bClose", this);
    closeRow->addWidget(bClose);
    layout->addLayout(closeRow);
    // reject() hides the dialog and does not delete it, so the lists and texts are still there at
    // the next opening.
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    statusPane1_ = new QLabel(status);
    statusPane1_->setMinimumWidth(50);
    statusPane2_ = new QLabel(status);
    statusPane2_->setObjectName("statusWizard2");
    status->addWidget(statusPane1_);
    // The stretch gives the second pane all the width the first does not need, so long status
    // texts fit there.
    status->addWidget(statusPane2_, 1);
    layout->addWidget(status);
}

QWidget* WizardWindow::BuildSynchPage() {
    auto* page = new QWidget;
    page->setObjectName("tsSynchWizard");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TitleBar(tr("   Synchronization Wizard"), page));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    layout->addLayout(body, 1);
    OrvikNavBar1 = new QListWidget(page);
    OrvikNavBar1->setObjectName("OrvikNavBar1");
    OrvikNavBar1->setFixedWidth(220);
    body->addWidget(OrvikNavBar1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    pcSynchWizard = new QStackedWidget(page);
    pcSynchWizard->setObjectName("pcSynchWizard");
    // The stack holds only the title and description of each step. Buttons, filter, file list and
    // exclusions are built once below it and shared by the four steps, so their content has to be
    // changed whenever the step changes.
    for (std::size_t step = 0; step < kStepCount; ++step) {
        auto* stepPage = new QWidget;
        stepPage->setObjectName(kSteps[step].objectName);
        auto* stepLayout = new QVBoxLayout(stepPage);
        stepLayout->setContentsMargins(0, 0, 0, 0);
        stepTitles[step] = new QLabel(tr(kSteps[step].title), stepPage);
        stepTitles[step]->setStyleSheet("font-weight: bold; font-size: 12pt");
        stepDescriptions[step] = new QPlainTextEdit(stepPage);
        stepDescriptions[step]->setReadOnly(true);
        stepDescriptions[step]->setPlainText(tr(kSteps[step].description).trimmed());
        stepDescriptions[step]->setFixedHeight(64);
        stepDescriptions[step]->setFrameShape(QFrame::NoFrame);
        stepLayout->addWidget(stepTitles[step]);
        stepLayout->addWidget(stepDescriptions[step]);
        pcSynchWizard->addWidget(stepPage);
        // Adds the navigation row in the same pass as the page, which keeps row number and page
        // index equal. Choosing a row does not turn the page by itself, as nothing connects the
        // two here.
        OrvikNavBar1->addItem(tr(kSteps[step].title));
    }
    right->addWidget(pcSynchWizard);

    auto* buttons = new QHBoxLayout;
    bSynchWizard_Prev = Button(tr("<< Back"), "bSynchWizard_Prev", page);
    bSynchWizard_Next = Button(tr("Next >>"), "bSynchWizard_Next", page);
    bSynchWizard_SelectAll = Button(tr("Select all"), "bSynchWizard_SelectAll", page);
    bSynchWizard_SelectNone = Button(tr("Select none"), "bSynchWizard_SelectNone", page);
    bSynchWizard_Start = Button(tr("Enqueue files"), "bSynchWizard_Start", page);
    for (QPushButton* button : {bSynchWizard_Prev, bSynchWizard_Next, bSynchWizard_SelectAll,
                                bSynchWizard_SelectNone, bSynchWizard_Start}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    right->addLayout(buttons);
    ed_synch_filter_include = FilterRow("ed_synch_filter_include", right, page);
    lvSynchFiles = FileList("lvSynchFiles", false, page);
    right->addWidget(lvSynchFiles, 1);
    right->addWidget(new QLabel(tr("Exclusions"), page));
    lbExclusions = new QListWidget(page);
    lbExclusions->setObjectName("lbExclusions");
    lbExclusions->setMaximumHeight(80);
    right->addWidget(lbExclusions);
    return page;
}

QWidget* WizardWindow::BuildComparePage() {
    auto* page = new QWidget;
    page->setObjectName("tsCompWizard");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TitleBar(tr("  Compare Similar Files Wizard"), page));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    layout->addLayout(body, 1);
    auto* description =
        new QLabel(tr("These local files seem to be similar to their remote copies.\nTo avoid "
                      "unnecessary upload, please select the ones you want to compare."),
                   page);
    description->setObjectName("labelCompareDescription");
    body->addWidget(description);

    auto* buttons = new QHBoxLayout;
    bCompWizard_SelectAll = Button(tr("Select all"), "bCompWizard_SelectAll", page);
    bCompWizard_SelectNone = Button(tr("Select none"), "bCompWizard_SelectNone", page);
    bCompWizard_Compare = Button(tr("Compare"), "bCompWizard_Compare", page);
    bWinMerge = Button(tr("WinMerge"), "bWinMerge", page);
    for (QPushButton* button :
         {bCompWizard_SelectAll, bCompWizard_SelectNone, bCompWizard_Compare, bWinMerge}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    body->addLayout(buttons);
    ed_comp_filter_include = FilterRow("ed_comp_filter_include", body, page);
    lvCompareFiles = FileList("lvCompareFiles", true, page);
    body->addWidget(lvCompareFiles, 1);
    // The panel is a child of the page but is not added to its layout, so it can cover the list
    // without pushing other widgets aside.
    BuildComparePanel(page);
    return page;
}

void WizardWindow::BuildComparePanel(QWidget* page) {
    CaptionPanel2x = new QFrame(page);
    CaptionPanel2x->setObjectName("CaptionPanel2x");
    CaptionPanel2x->setFrameShape(QFrame::Box);
    // A child widget is otherwise transparent, and the file list would show through between the
    // labels.
    CaptionPanel2x->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(CaptionPanel2x);
    auto* caption = new QLabel(tr("Please wait"), CaptionPanel2x);
    caption->setStyleSheet("font-weight: bold");
    labelCompareStatus1 = new QLabel(CaptionPanel2x);
    labelCompareStatus1->setObjectName("labelCompareStatus1");
    labelCompareStatus2 = new QLabel(CaptionPanel2x);
    labelCompareStatus2->setObjectName("labelCompareStatus2");
    labelComparePercent = new QLabel(CaptionPanel2x);
    labelComparePercent->setObjectName("labelComparePercent");
    progressCompare = new QProgressBar(CaptionPanel2x);
    progressCompare->setObjectName("progressCompare");
    progressCompare->setRange(0, 100);
    labelDownload = new QLabel(CaptionPanel2x);
    labelDownload->setObjectName("labelDownload");
    progressDownload = new QProgressBar(CaptionPanel2x);
    progressDownload->setObjectName("progressDownload");
    progressDownload->setRange(0, 100);
    labelChunk = new QLabel(CaptionPanel2x);
    labelChunk->setObjectName("labelChunk");
    bCancelCompare = Button(tr("Cancel"), "bCancelCompare", CaptionPanel2x);
    // The casts give the braced list a single element type; with mixed label and progress bar
    // pointers its type could not be deduced.
    for (QWidget* widget :
         {static_cast<QWidget*>(caption), static_cast<QWidget*>(labelCompareStatus1),
          static_cast<QWidget*>(labelCompareStatus2), static_cast<QWidget*>(labelComparePercent),
          static_cast<QWidget*>(progressCompare), static_cast<QWidget*>(labelDownload),
          static_cast<QWidget*>(progressDownload), static_cast<QWidget*>(labelChunk)}) {
        layout->addWidget(widget);
    }
    layout->addWidget(bCancelCompare, 0, Qt::AlignHCenter);
    // No layout sizes the panel, so it keeps this size and ShowComparePanel can compute its
    // position from it.
    CaptionPanel2x->resize(480, 260);
    CaptionPanel2x->hide();
}

// A main window of 1000 x 600 gives 900 x 500, and one of 2000 x 1200 gives the full 1013 x 551.
// Without a main window the full size is used as well.
void WizardWindow::SizeAndCentre(const QWidget* mainWindow) {
    int width = kWidth;
    int height = kHeight;
    if (mainWindow) {
        width = std::min(width, mainWindow->width() - 100);
        height = std::min(height, mainWindow->height() - 100);
    }
    // The lower bound wins over the main window's limit: a main window 250 wide would allow 150,
    // and the dialog still gets 200.
    resize(std::max(width, 200), std::max(height, 200));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        // rect() starts at 0,0, so its centre is half the dialog's size. On a work area of 1920 x
        // 1040 at 0,0 the centres are 959,519 and 506,275, and the dialog moves to 453,244.
        move(desktop.center() - rect().center());
    }
}

void WizardWindow::SelectSynchPage() {
    pcWizard->setCurrentWidget(tsSynchWizard);
}

void WizardWindow::SelectComparePage() {
    pcWizard->setCurrentWidget(tsCompWizard);
}

// Tells which page is selected, not whether it can be seen: the answer stays true while the dialog
// is hidden.
bool WizardWindow::SynchPageShown() const {
    return pcWizard->currentWidget() == tsSynchWizard;
}

bool WizardWindow::ComparePageShown() const {
    return pcWizard->currentWidget() == tsCompWizard;
}

void WizardWindow::ShowComparePanel() {
    for (QLabel* label :
         {labelCompareStatus1, labelCompareStatus2, labelComparePercent, labelDownload, labelChunk}) {
        label->clear();
    }
    // Unlike the other lines the chunk line is hidden as well as cleared, so whoever sets its text
    // must also show it.
    labelChunk->hide();
    progressCompare->setValue(0);
    progressDownload->setValue(0);
    // Centred once, from the page's present size: a page of 1000 x 500 puts the 480 x 260 panel at
    // 260,120. A stack resizes only its current page, so select the comparison page before calling
    // this; later resizing does not move the panel.
    CaptionPanel2x->move((tsCompWizard->width() - CaptionPanel2x->width()) / 2,
                         (tsCompWizard->height() - CaptionPanel2x->height()) / 2);
    CaptionPanel2x->show();
    CaptionPanel2x->raise();
}

void WizardWindow::HideComparePanel() {
    CaptionPanel2x->hide();
}

void WizardWindow::SetStatusText(const QString& text) {
    statusPane2_->setText(text);
}

QString WizardWindow::StatusText() const {
    return statusPane2_->text();
}

void WizardWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Sent at every show event, which includes the window system's own when a minimised window is
    // restored, so a connected slot must cope with running more than once per opening.
    emit shown();
}

}  // namespace pellwick::gui
