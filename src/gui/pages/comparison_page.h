// The "Local/Remote files" page: the comparison list with its status boxes, keyword box, folder field,
// path fields over the column groups and the totals line; it keeps the selection, the selection side and
// the debug columns.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "core/view_filter.h"
#include "gui/models/comparison_delegate.h"
#include "gui/models/comparison_model.h"
#include "gui/models/file_icons.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace pellwick::gui {

class KeywordFilterEdit;
class PathFieldsBar;
class SplitterHandle;

// The selected row as the popup menu's commands read it.
struct RowSelection {
    std::int32_t mergedRow = -1;
    // The local / server folder of the row's file + its name; the folder alone is empty without that side.
    std::string localPath;
    std::string remotePath;
    bool hasLocal = false;
    bool hasRemote = false;
};

class ComparisonPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kGroupSizeWidth = 80;
    static constexpr int kGroupDateWidth = 120;
    static constexpr int kCollapsedWidth = 5;
    static constexpr int kTabDelayMs = 20;
    static constexpr int kGroupCheckDelayMs = 10;
    static constexpr int kNarrowestRow = 200;
    static constexpr int kDividerReach = 2;

    explicit ComparisonPage(QWidget* parent = nullptr);
    // Closing the window in QWidget's destructor moves the focus; by then this page must hear nothing more.
    ~ComparisonPage() override;

    // The comparison whose rows the list shows; the list is empty before.
    void Attach(const ComparisonState& state);
    ComparisonModel& Model() { return model_; }
    const ComparisonModel& Model() const { return model_; }

    // The check boxes, the flat view, the keywords and the folder as they stand.
    ViewFilter Filter() const;
    // Rebuilds the list, keeping the selected row when it is still listed.
    void Rebuild();
    // While a comparison runs the list shows nothing.
    void ClearRows();
    // A comparison ended: its rows replace the old ones; a completed one is shown.
    void ComparisonEnded(bool completed);
    // The remembered selection: the selected row's key, empty without one.
    std::string RememberSelection() const;
    // Selects, focuses and centres the first listed row with that key.
    void RestoreSelection(const std::string& key);

    // Opens the folder of a directory row (folder mode only) / goes to the parent folder.
    void OpenFolderRow(int listRow);
    void FolderUp();
    // A header click: sorts by that column (again: the other way round).
    void SortByColumn(int column);

    // Ctrl+H: the debug columns collapsed to 5 pixels without captions, or back as they were.
    void ToggleDebugColumns();
    bool DebugColumnsShown() const { return paint_.debugColumns; }

    bool LocalSideActive() const { return paint_.localSideActive; }
    void SetLocalSideActive(bool local);
    // Tab: the other side, and the list focused 20 ms later.
    void SwitchSide();

    RowSelection Selection() const;
    // edLocalPath and edRemotePath, set when a project loads.
    void SetProjectPaths(const QString& local, const QString& remote);
    void SetSizeInBytes(bool inBytes);
    // Sets the size and date columns of both groups back, the file columns taking the difference, and
    // places the path fields.
    void NormalizeColumnGroups();
    // A divider handle was dragged: the file column of its group is that much wider (or narrower).
    void WidenFileColumn(int column, int distance);

    // The divider shown over the list's full height while the pointer is within 2 pixels of the right edge
    // of "Local date" (0) or "Remote date" (1); dragging it widens that group's file column.
    SplitterHandle* ListDivider(int group) const { return listDividers_[group]; }

    QTableView* List() const { return lvLocalRemoteFiles_; }
    PathFieldsBar* PathFields() const { return pathFields_; }
    FileIcons& Icons() { return icons_; }

    QPushButton* bStartCompareTrees = nullptr;
    QPushButton* bGetRemoteSnapshot = nullptr;
    QLabel* labelSnapshotAge = nullptr;
    QToolButton* bQuerySnapshotAge2 = nullptr;
    QCheckBox* cbShowIdentical = nullptr;
    QCheckBox* cbShowLocal = nullptr;
    QCheckBox* cbShowServer = nullptr;
    QCheckBox* cbShowModified = nullptr;
    QCheckBox* cbShowMoved = nullptr;
    QCheckBox* cbFlatView = nullptr;
    KeywordFilterEdit* edCompareTreesFilter = nullptr;
    QLineEdit* edPath = nullptr;
    QPushButton* bDirectoryLevelUp = nullptr;
    QLabel* LabelLocalRemoteFilesTotals = nullptr;
    // Tab; enabled only while the list or a path field has the focus.
    QAction* actionTab = nullptr;

  signals:
    // The selected row changed (or none is selected).
    void selectionChanged();
    // A right press on the list, after the side has been set: the popup menu opens there.
    void popupRequested(const QPoint& globalPosition);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* BuildControlsRow();
    QWidget* BuildFolderRow();
    void BuildList();
    void ShowTotals();
    void ShowSortImage();
    void FocusChanged();
    void ListPressed(const QPoint& viewportPosition);
    // The width of columns 0 to 3: presses left of it choose the local side.
    int LocalHalfWidth() const;
    // Shows the divider of the group edge the pointer is near, hides the others.
    void ShowListDividerNear(int viewportX);

    ComparisonModel model_;
    FileIcons icons_;
    ListPaintState paint_;
    QTableView* lvLocalRemoteFiles_ = nullptr;
    PathFieldsBar* pathFields_ = nullptr;
    SplitterHandle* listDividers_[2] = {};
    // The widths of the collapsed debug columns, to give back.
    int debugWidths_[kViewColumnCount] = {};
};

}  // namespace pellwick::gui
