// The synchronization steps: filling each step's list, keeping the chosen files in step with the check boxes,
// the queue questions of unchecking, and putting the chosen files into the upload queue.
#include "gui/synch_wizard.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "gui/keyword_filter_edit.h"
#include "gui/wizard_window.h"
#include "records/record_keys.h"

namespace pellwick::gui {
namespace {

// Walks the user through choosing files step by step and then puts the chosen ones into the upload
// queue. Fill builds the current step's rows, and each tick comes back through ItemChanged into
// synchSelectionSl_, which outlives the rows and so carries choices across steps. queueSl_ is a
// copy of the queue taken by Prepare, while IsQueued asks the live queue. Both sets hold
// lower-case paths, so a key must go through LowerCaseKey before it is added or removed. Queue
// changes are made by marking upload records and then calling a rescan or refresh, in that order.
constexpr const char* kAlreadyQueued =
    "This file is already queued. Do you want to also remove it from the queue?";

std::string FullPathOf(const QTreeWidgetItem& item) {
    return item.data(0, kFullPathRole).toString().toStdString();
}

}  // namespace

SynchWizard::SynchWizard(WizardWindow& window, WizardServices services)
    : QObject(&window), window_(window), services_(std::move(services)) {
    connect(window_.lvSynchFiles, &QTreeWidget::itemChanged, this, &SynchWizard::ItemChanged);
    connect(window_.OrvikNavBar1, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 means that no step is current, and a row equal to the page index needs no
        // refill.
        if (row >= 0 && row != window_.pcSynchWizard->currentIndex()) {
            SetStep(static_cast<SynchStep>(row));
        }
    });
    connect(window_.bSynchWizard_Next, &QPushButton::clicked, this, &SynchWizard::Next);
    connect(window_.bSynchWizard_Prev, &QPushButton::clicked, this, &SynchWizard::Back);
    connect(window_.bSynchWizard_SelectAll, &QPushButton::clicked, this, &SynchWizard::SelectAll);
    connect(window_.bSynchWizard_SelectNone, &QPushButton::clicked, this, &SynchWizard::SelectNone);
    connect(window_.bSynchWizard_Start, &QPushButton::clicked, this, &SynchWizard::Enqueue);
    connect(window_.ed_synch_filter_include, &QLineEdit::textChanged, this, &SynchWizard::Fill);
    // Fill does nothing while the window is hidden, so the list is built here once the window
    // appears with this page in front.
    connect(&window_, &WizardWindow::shown, this, [this] {
        if (window_.SynchPageShown()) {
            Fill();
        }
    });
    UpdateSynchButtons();
}

void SynchWizard::Prepare() {
    synchSelectionSl_.Clear();
    queueSl_.Clear();
    // Nothing else keeps the queue current while the wizard is closed, so it is brought up to date first.
    services_.lookForModifiedFiles();
    const upload::UploadQueue& queue = services_.queue;
    for (int row = 0; row < static_cast<int>(queue.Rows().size()); ++row) {
        // Lower-cased like the keys in ItemChanged; otherwise Unchecked could not find the entry
        // it has to remove.
        queueSl_.Add(LowerCaseKey(queue.FullPathOfRow(row)));
    }
    // Comes after both sets are ready, because SetStep calls Fill, which passes them on to build
    // the rows.
    SetStep(SynchStep::LocalOnly);
    window_.SelectSynchPage();
}

SynchStep SynchWizard::Step() const {
    return static_cast<SynchStep>(window_.pcSynchWizard->currentIndex());
}

void SynchWizard::SetStep(SynchStep step) {
    const int index = static_cast<int>(step);
    window_.pcSynchWizard->setCurrentIndex(index);
    {
        // The row is moved silently: this method does the refill and the button update itself, so
        // the row handler has nothing to add.
        const QSignalBlocker blocker(window_.OrvikNavBar1);
        window_.OrvikNavBar1->setCurrentRow(index);
    }
    Fill();
    UpdateSynchButtons();
}

void SynchWizard::Next() {
    if (Step() != SynchStep::Finish) {
        // Steps are plain page indexes here, so the enum values must stay consecutive and in page
        // order, with LocalOnly first and Finish last. The guard keeps the index from running past
        // the end.
        SetStep(static_cast<SynchStep>(static_cast<int>(Step()) + 1));
    }
}

void SynchWizard::Back() {
    if (Step() != SynchStep::LocalOnly) {
        SetStep(static_cast<SynchStep>(static_cast<int>(Step()) - 1));
    }
}

void SynchWizard::UpdateSynchButtons() {
    const SynchStep step = Step();
    window_.bSynchWizard_Next->setEnabled(step != SynchStep::Finish);
    window_.bSynchWizard_Prev->setEnabled(step != SynchStep::LocalOnly);
    window_.bSynchWizard_Start->setVisible(step == SynchStep::Finish);
    window_.bSynchWizard_SelectAll->setVisible(step != SynchStep::Finish);
    window_.bSynchWizard_SelectNone->setVisible(step != SynchStep::Finish);
}

void SynchWizard::Fill() {
    if (!window_.isVisible()) {
        return;
    }
    if (services_.ComparisonRunning()) {
        fillWaiting_ = true;
        return;
    }
    fillWaiting_ = false;
    filling_ = true;
    const app::ProjectSettings& settings = services_.session.Settings();
    const SynchFilter filter{settings.filterInclude, settings.filterExclude,
                             window_.ed_synch_filter_include->text().toStdString()};
    const SynchList list =
        SynchWizardRows(services_.session.Comparison(), Step(), filter, synchSelectionSl_, queueSl_);
    ShowWizardRows(*window_.lvSynchFiles, list.rows);
    window_.lbExclusions->clear();
    for (const std::string& path : list.exclusions) {
        window_.lbExclusions->addItem(QString::fromStdString(path));
    }
    filling_ = false;
}

void SynchWizard::ComparisonEnded() {
    if (fillWaiting_) {
        Fill();
    }
}

bool SynchWizard::IsQueued(const std::string& caption) const {
    // Looks in the live queue, not in queueSl_, which may have aged since Prepare; a negative
    // index means the file is not queued.
    return services_.GetFileQueueIdx(RelativeOfCaption(caption)) >= 0;
}

void SynchWizard::ItemChanged(QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0 || item->text(0).isEmpty()) {
        return;
    }
    const int state = static_cast<int>(item->checkState(0));
    // Qt raises itemChanged for any change of an item's data, not just its check box. The last
    // handled state is kept on the item, so a signal without a new check state ends here.
    if (item->data(0, kSeenCheckRole).toInt() == state) {
        return;
    }
    // Stored before anything else is done, since this call raises itemChanged again. Unticking,
    // for example, goes from 2 to 0: the nested call finds 0 stored and 0 shown and returns.
    item->setData(0, kSeenCheckRole, state);
    const std::string fullPath = FullPathOf(*item);
    const std::string lowerPath = LowerCaseKey(fullPath);
    if (state == Qt::Checked) {
        synchSelectionSl_.Add(lowerPath);
        return;
    }
    Unchecked(lowerPath, fullPath, item->text(0).toStdString());
}

void SynchWizard::Unchecked(const std::string& lowerPath, const std::string& fullPath,
                            const std::string& caption) {
    // Only Yes touches the queue; No and Cancel both leave the file queued but still drop it from
    // the chosen files below. In batch mode SelectNone has already asked once for all files.
    if (!flagBatchMode && IsQueued(caption) &&
        services_.TheUi().AskYesNoCancel(kAlreadyQueued) == Answer::Yes) {
        services_.session.Uploads().SetLocalFileDtDuringUpload(fullPath, -1);
        services_.lookForModifiedFiles();
    }
    // Done whatever the answer was, so that both sets agree with the cleared box at the next Fill.
    queueSl_.Remove(lowerPath);
    synchSelectionSl_.Remove(lowerPath);
}

void SynchWizard::SelectAll() {
    QTreeWidget& list = *window_.lvSynchFiles;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        // Each box that really changes reaches the chosen files through ItemChanged. Files of
        // other steps, or hidden by the filter, have no row here and keep their state.
        list.topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
}

void SynchWizard::SelectNone() {
    QTreeWidget& list = *window_.lvSynchFiles;
    // Gathered before any box is cleared, because the check state is what tells which queued files
    // are about to be deselected.
    std::vector<std::string> queued;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem& item = *list.topLevelItem(i);
        if (item.checkState(0) == Qt::Checked && IsQueued(item.text(0).toStdString())) {
            queued.push_back(FullPathOf(item));
        }
    }
    // No is the starting value so that, with nothing queued, the boxes are cleared without a
    // question and without a rescan.
    Answer answer = Answer::No;
    if (!queued.empty()) {
        answer =
            services_.TheUi().AskYesNoCancel(std::to_string(queued.size()) +
                                             " of the files you are about to deselect are already in the "
                                             "queue.\rDo you also want to remove them from the queue?");
        // Cancel leaves before any record, box or set has been changed.
        if (answer == Answer::Cancel) {
            return;
        }
        if (answer == Answer::Yes) {
            for (const std::string& path : queued) {
                services_.session.Uploads().SetLocalFileDtDuringUpload(path, -1);
            }
        }
    }
    // Keeps Unchecked from asking per file. With ten ticked files of which three are queued, the
    // user sees one question naming 3 instead of three questions.
    flagBatchMode = true;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        list.topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    flagBatchMode = false;
    // One rescan for the whole batch, after all records are marked and all boxes are cleared.
    if (answer == Answer::Yes) {
        services_.lookForModifiedFiles();
    }
}

void SynchWizard::Enqueue() {
    Ui& ui = services_.TheUi();
    // The chosen files of all steps count here, not just the rows on show.
    if (synchSelectionSl_.Empty()) {
        ui.Information("No files are selected");
        return;
    }
    if (ui.AskYesNoCancel("Are you sure you want to enqueue " +
                          std::to_string(synchSelectionSl_.Paths().size()) + " files?") != Answer::Yes) {
        return;
    }
    UploadRecords& uploads = services_.session.Uploads();
    // A file without an upload record is queued already, unless the project's filters leave it out.
    for (const std::string& path : synchSelectionSl_.Paths()) {
        // The number in the question covers all chosen files, including those skipped here: with
        // five chosen and two lacking a record, it says 5 and three are marked.
        if (uploads.FindUploadedFile(path) >= 0) {
            uploads.SetLocalFileDtDuringUpload(path, 0);
        }
    }
    services_.refreshAfterWizard();
}

}  // namespace pellwick::gui
