// The wizard window ("FormWizard"): the synchronization page with its four steps and the comparison page,
// made once and reused; each opening selects one page. Closing only hides it.
#pragma once

#include <QDialog>

#include <array>
#include <vector>

#include "core/wizard_lists.h"

class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace pellwick::gui {

class KeywordFilterEdit;

// What a list item keeps besides its texts.
inline constexpr int kFullPathRole = Qt::UserRole;
inline constexpr int kRemoteDateRole = Qt::UserRole + 1;
inline constexpr int kRemoteSizeRole = Qt::UserRole + 2;
// The check state the page last saw, so that only real changes count.
inline constexpr int kSeenCheckRole = Qt::UserRole + 3;

// Replaces the list's items by the rows: captions, sizes in decimal, dates "yyyy-mm-dd hh:nn:ss", the remote
// side only where there is one, and a check box each.
void ShowWizardRows(QTreeWidget& list, const std::vector<WizardRow>& rows);

class WizardWindow : public QDialog {
    Q_OBJECT

  public:
    static constexpr std::size_t kStepCount = 4;
    static constexpr int kWidth = 1013;
    static constexpr int kHeight = 551;
    static constexpr int kCloseMargin = 12;
    // The list columns: "Filename" .. "Remote date", and on the comparison page "Result".
    static constexpr int kColResult = 5;

    explicit WizardWindow(QWidget* parent = nullptr);

    // 1013 x 551, at most the main window's size less 100 each way, centred on the desktop.
    void SizeAndCentre(const QWidget* mainWindow);
    void SelectSynchPage();
    void SelectComparePage();
    bool SynchPageShown() const;
    bool ComparePageShown() const;
    // The progress panel centred in the comparison page, its lines cleared, in front.
    void ShowComparePanel();
    void HideComparePanel();
    // The status bar's second pane.
    void SetStatusText(const QString& text);
    QString StatusText() const;

    QStackedWidget* pcWizard = nullptr;
    QWidget* tsSynchWizard = nullptr;
    QWidget* tsCompWizard = nullptr;

    // The synchronization page.
    QListWidget* OrvikNavBar1 = nullptr;
    QStackedWidget* pcSynchWizard = nullptr;
    std::array<QLabel*, kStepCount> stepTitles{};
    std::array<QPlainTextEdit*, kStepCount> stepDescriptions{};
    QPushButton* bSynchWizard_Prev = nullptr;
    QPushButton* bSynchWizard_Next = nullptr;
    QPushButton* bSynchWizard_SelectAll = nullptr;
    QPushButton* bSynchWizard_SelectNone = nullptr;
    QPushButton* bSynchWizard_Start = nullptr;
    KeywordFilterEdit* ed_synch_filter_include = nullptr;
    QTreeWidget* lvSynchFiles = nullptr;
    QListWidget* lbExclusions = nullptr;

    // The comparison page.
    QPushButton* bCompWizard_SelectAll = nullptr;
    QPushButton* bCompWizard_SelectNone = nullptr;
    QPushButton* bCompWizard_Compare = nullptr;
    QPushButton* bWinMerge = nullptr;
    KeywordFilterEdit* ed_comp_filter_include = nullptr;
    QTreeWidget* lvCompareFiles = nullptr;
    QFrame* CaptionPanel2x = nullptr;
    QLabel* labelCompareStatus1 = nullptr;
    QLabel* labelCompareStatus2 = nullptr;
    QLabel* labelComparePercent = nullptr;
    QProgressBar* progressCompare = nullptr;
    QLabel* labelDownload = nullptr;
    QProgressBar* progressDownload = nullptr;
    QLabel* labelChunk = nullptr;
    QPushButton* bCancelCompare = nullptr;

    QPushButton* bClose = nullptr;

  signals:
    // The window has been shown (the synchronization list is filled then).
    void shown();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* BuildSynchPage();
    QWidget* BuildComparePage();
    void BuildComparePanel(QWidget* page);

    QLabel* statusPane1_ = nullptr;
    QLabel* statusPane2_ = nullptr;
};

}  // namespace pellwick::gui
