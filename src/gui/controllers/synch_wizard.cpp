// The synchronization steps on the window: each step's list filled, its check boxes handed to the wizard's
// lists, and the steps' buttons.
#include "gui/controllers/synch_wizard.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "gui/dialogs/wizard_window.h"
#include "gui/widgets/keyword_filter_edit.h"

namespace pellwick::gui {
namespace {

std::string FullPathOf(const QTreeWidgetItem& item) {
    return item.data(0, kFullPathRole).toString().toStdString();
}

}  // namespace

SynchWizard::SynchWizard(WizardWindow& window, WizardServices services)
    : QObject(&window),
      window_(window),
      services_(std::move(services)),
      lists_(services_.session, services_.queue) {
    connect(window_.lvSynchFiles, &QTreeWidget::itemChanged, this, &SynchWizard::ItemChanged);
    connect(window_.OrvikNavBar1, &QListWidget::currentRowChanged, this, [this](int row) {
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
    connect(&window_, &WizardWindow::shown, this, [this] {
        if (window_.SynchPageShown()) {
            Fill();
        }
    });
    UpdateSynchButtons();
}

void SynchWizard::Prepare() {
    // Nothing else keeps the queue current while the wizard is closed, so it is brought up to date first.
    services_.lookForModifiedFiles();
    lists_.Start();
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
        const QSignalBlocker blocker(window_.OrvikNavBar1);
        window_.OrvikNavBar1->setCurrentRow(index);
    }
    Fill();
    UpdateSynchButtons();
}

void SynchWizard::Next() {
    if (Step() != SynchStep::Finish) {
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
    const SynchList list = lists_.Rows(Step(), window_.ed_synch_filter_include->text().toStdString());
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
    return lists_.IsQueued(RelativeOfCaption(caption));
}

void SynchWizard::ItemChanged(QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0 || item->text(0).isEmpty()) {
        return;
    }
    const int state = static_cast<int>(item->checkState(0));
    if (item->data(0, kSeenCheckRole).toInt() == state) {
        return;
    }
    item->setData(0, kSeenCheckRole, state);
    const std::string fullPath = FullPathOf(*item);
    if (state == Qt::Checked) {
        lists_.Checked(fullPath);
    } else if (flagBatchMode) {
        lists_.UncheckedInBatch(fullPath);
    } else if (lists_.Unchecked(fullPath, RelativeOfCaption(item->text(0).toStdString()))) {
        services_.lookForModifiedFiles();
    }
}

void SynchWizard::SelectAll() {
    QTreeWidget& list = *window_.lvSynchFiles;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        list.topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
}

void SynchWizard::SelectNone() {
    QTreeWidget& list = *window_.lvSynchFiles;
    std::vector<std::string> queued;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem& item = *list.topLevelItem(i);
        if (item.checkState(0) == Qt::Checked && IsQueued(item.text(0).toStdString())) {
            queued.push_back(FullPathOf(item));
        }
    }
    const Answer answer = lists_.DeselectQueued(queued);
    if (answer == Answer::Cancel) {
        return;
    }
    flagBatchMode = true;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        list.topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    flagBatchMode = false;
    if (answer == Answer::Yes) {
        services_.lookForModifiedFiles();
    }
}

void SynchWizard::Enqueue() {
    if (lists_.Enqueue()) {
        services_.refreshAfterWizard();
    }
}

}  // namespace pellwick::gui
