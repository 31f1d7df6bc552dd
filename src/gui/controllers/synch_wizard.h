// The synchronization page of the wizard window: the four steps, the list of each step with its check boxes
// kept in the chosen files, "Select all" / "Select none", and "Enqueue files".
#pragma once

#include <QObject>

#include "app/synchronization_lists.h"
#include "core/wizard_lists.h"
#include "gui/controllers/wizard_services.h"

class QTreeWidgetItem;

namespace pellwick::gui {

class WizardWindow;

class SynchWizard : public QObject {
    Q_OBJECT

  public:
    // Both outlive the page's logic.
    SynchWizard(WizardWindow& window, WizardServices services);

    // SetTab_SynchWizard without the window's size: empties the chosen files, copies the queue and selects
    // the first step and the page.
    void Prepare();
    // bSynchWizard_FilterClick: the step's list and the exclusions; nothing while the window is hidden, and
    // while a comparison runs only once it has ended (ComparisonEnded).
    void Fill();
    // A comparison run ended: the fill asked for while it ran.
    void ComparisonEnded();
    SynchStep Step() const;
    // Any step, as the step list chooses it; refills and sets the buttons.
    void SetStep(SynchStep step);
    void Next();
    void Back();
    void SelectAll();
    void SelectNone();
    // bSynchWizard_StartClick.
    void Enqueue();

    // synchSelectionSl: the chosen files, kept across steps and closings; emptied by Prepare, a project load
    // and a new snapshot.
    SynchSelection& Selection() { return lists_.Chosen(); }
    const SynchSelection& QueueSl() const { return lists_.Queued(); }
    bool flagBatchMode = false;

  private:
    void ItemChanged(QTreeWidgetItem* item, int column);
    void UpdateSynchButtons();
    bool IsQueued(const std::string& caption) const;

    WizardWindow& window_;
    WizardServices services_;
    app::SynchronizationLists lists_;
    bool filling_ = false;
    bool fillWaiting_ = false;
};

}  // namespace pellwick::gui
