// The comparison page's controls, the list's rebuilds and navigation, the column groups, the selection
// side and the kept selection.
#include "gui/pages/comparison_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "gui/port/qt_text.h"
#include "gui/widgets/keyword_filter_edit.h"
#include "gui/widgets/path_fields_bar.h"

namespace pellwick::gui {
namespace {

// Drives a two-sided comparison list: the check boxes, keyword box and folder field are read into
// one filter, the model rebuilds its rows from it, and the selection is carried across by key
// because row positions change. Presses on the list, Tab and the path fields' signals all end in
// one active-side flag of the paint state. Header resizes and divider drags change column widths,
// after which the path fields are aligned to the header again. BuildList has to run before
// anything touches the header, the selection or the path fields.
QCheckBox* MakeBox(const QString& caption, const QString& name, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

}  // namespace

ComparisonPage::ComparisonPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsCompareSnapshots");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(BuildControlsRow());
    layout->addWidget(BuildFolderRow());
    // Creates both the list and the path fields above it but adds neither to the layout, so it has
    // to come before the two addWidget calls that follow.
    BuildList();
    layout->addWidget(pathFields_);
    layout->addWidget(lvLocalRemoteFiles_, 1);
    LabelLocalRemoteFilesTotals = new QLabel(tr("TOTALS"), this);
    LabelLocalRemoteFilesTotals->setObjectName("LabelLocalRemoteFilesTotals");
    LabelLocalRemoteFilesTotals->hide();
    layout->addWidget(LabelLocalRemoteFilesTotals);
    // The rows of controls and the totals may be cut off in a narrow window rather than keep it wide.
    for (QWidget* wide : {layout->itemAt(0)->widget(), layout->itemAt(1)->widget(),
                          static_cast<QWidget*>(LabelLocalRemoteFilesTotals)}) {
        wide->setMinimumWidth(kNarrowestRow);
    }

    actionTab = new QAction("ActionTab", this);
    actionTab->setObjectName("ActionTab");
    actionTab->setShortcut(QKeySequence(Qt::Key_Tab));
    // Tab counts as this shortcut only while the focus is inside the page. The action also starts
    // disabled, so Tab moves the focus as usual until FocusChanged finds the list or a path field
    // focused.
    actionTab->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actionTab->setEnabled(false);
    addAction(actionTab);
    connect(actionTab, &QAction::triggered, this, &ComparisonPage::SwitchSide);
    connect(qApp, &QApplication::focusChanged, this, &ComparisonPage::FocusChanged);
    // The debug columns start collapsed.
    paint_.debugColumns = true;
    // The flag was set to true just above so that this toggle takes the collapsing branch. That
    // branch saves the current widths for later, so BuildList must already have given the columns
    // their starting widths.
    ToggleDebugColumns();
}

ComparisonPage::~ComparisonPage() {
    disconnect(qApp, &QApplication::focusChanged, this, &ComparisonPage::FocusChanged);
}

QWidget* ComparisonPage::BuildControlsRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    bStartCompareTrees = new QPushButton(tr("Refresh"), row);
    bStartCompareTrees->setObjectName("bStartCompareTrees");
    bGetRemoteSnapshot = new QPushButton(tr("Generate new server snapshot"), row);
    bGetRemoteSnapshot->setObjectName("bGetRemoteSnapshot");
    labelSnapshotAge = new QLabel("--", row);
    labelSnapshotAge->setObjectName("labelSnapshotAge");
    bQuerySnapshotAge2 = new QToolButton(row);
    bQuerySnapshotAge2->setObjectName("bQuerySnapshotAge2");
    bQuerySnapshotAge2->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    bQuerySnapshotAge2->setToolTip(tr("refresh snapshot age"));
    cbShowIdentical = MakeBox(tr("identical"), "cbShowIdentical", true, row);
    cbShowLocal = MakeBox(tr("local-only"), "cbShowLocal", true, row);
    cbShowServer = MakeBox(tr("server-only"), "cbShowServer", false, row);
    cbShowModified = MakeBox(tr("modified"), "cbShowModified", true, row);
    cbShowMoved = MakeBox(tr("Show renamed/moved"), "cbShowMoved", false, row);
    cbShowMoved->hide();
    cbFlatView = MakeBox(tr("FLAT VIEW"), "cbFlatView", false, row);
    edCompareTreesFilter = new KeywordFilterEdit(row);
    layout->addWidget(bStartCompareTrees);
    layout->addWidget(bGetRemoteSnapshot);
    layout->addWidget(new QLabel(tr("Snapshot age:"), row));
    layout->addWidget(labelSnapshotAge);
    layout->addWidget(bQuerySnapshotAge2);
    layout->addSpacing(12);
    for (QCheckBox* box :
         {cbShowIdentical, cbShowLocal, cbShowServer, cbShowModified, cbShowMoved, cbFlatView}) {
        layout->addWidget(box);
        // The clicked signal comes from the user's action, not from setChecked, so code that sets
        // several boxes causes no rebuild for each and has to call Rebuild itself.
        connect(box, &QCheckBox::clicked, this, &ComparisonPage::Rebuild);
    }
    layout->addSpacing(12);
    layout->addWidget(new QLabel(tr("Filter:"), row));
    layout->addWidget(edCompareTreesFilter, 1);
    connect(edCompareTreesFilter, &KeywordFilterEdit::keywordsSettled, this, &ComparisonPage::Rebuild);
    return row;
}

QWidget* ComparisonPage::BuildFolderRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    bDirectoryLevelUp = new QPushButton(tr("up"), row);
    bDirectoryLevelUp->setObjectName("bDirectoryLevelUp");
    edPath = new QLineEdit(row);
    edPath->setObjectName("edPath");
    // The user cannot type here; OpenFolderRow and FolderUp set the text, and Filter reads it back
    // as the folder to show.
    edPath->setReadOnly(true);
    layout->addWidget(bDirectoryLevelUp);
    layout->addWidget(edPath, 1);
    connect(bDirectoryLevelUp, &QPushButton::clicked, this, &ComparisonPage::FolderUp);
    return row;
}

void ComparisonPage::BuildList() {
    lvLocalRemoteFiles_ = new QTableView(this);
    lvLocalRemoteFiles_->setObjectName("lvLocalRemoteFiles");
    // The columns' widths are fixed in pixels: a compact font lets a date fit its 120.
    QFont listFont = lvLocalRemoteFiles_->font();
    listFont.setPointSizeF(listFont.pointSizeF() * 0.85);
    lvLocalRemoteFiles_->setFont(listFont);
    lvLocalRemoteFiles_->setModel(&model_);
    lvLocalRemoteFiles_->setItemDelegate(new ComparisonDelegate(paint_, icons_, lvLocalRemoteFiles_));
    lvLocalRemoteFiles_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLocalRemoteFiles_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvLocalRemoteFiles_->setShowGrid(false);
    lvLocalRemoteFiles_->setWordWrap(false);
    // Tab is left to actionTab, which switches sides, instead of moving from cell to cell.
    lvLocalRemoteFiles_->setTabKeyNavigation(false);
    // The right button is handled in eventFilter, which selects the row under the pointer and
    // emits popupRequested.
    lvLocalRemoteFiles_->setContextMenuPolicy(Qt::NoContextMenu);
    lvLocalRemoteFiles_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row has the same height, so the list never measures rows: a million rows scroll at once.
    QHeaderView* rowsHeader = lvLocalRemoteFiles_->verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(lvLocalRemoteFiles_->fontMetrics().height() + 4);
    QHeaderView* header = lvLocalRemoteFiles_->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    // The header refuses sections narrower than its minimum, so without this the style's own
    // minimum could keep the debug columns from shrinking to kCollapsedWidth.
    header->setMinimumSectionSize(kCollapsedWidth);
    for (int column = 0; column < kViewColumnCount; ++column) {
        header->resizeSection(column, ColumnInfo(column).width);
    }
    // Fixed only stops the user from dragging these two; resizeSection still works on them, which
    // NormalizeColumnGroups relies on.
    for (int column : {kColLocalSize, kColRemoteSize}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    connect(header, &QHeaderView::sectionClicked, this, &ComparisonPage::SortByColumn);
    pathFields_ = new PathFieldsBar(*header, this);
    // Each sectionResized signal restarts this single-shot timer, so a drag that sends many of
    // them leads to one NormalizeColumnGroups call, 10 ms after the last, rather than one in the
    // middle of every step.
    auto* groupCheck = new QTimer(this);
    groupCheck->setSingleShot(true);
    groupCheck->setInterval(kGroupCheckDelayMs);
    connect(groupCheck, &QTimer::timeout, this, &ComparisonPage::NormalizeColumnGroups);
    connect(header, &QHeaderView::sectionResized, groupCheck, qOverload<>(&QTimer::start));
    connect(header, &QHeaderView::geometriesChanged, pathFields_, &PathFieldsBar::Align);
    connect(lvLocalRemoteFiles_->horizontalScrollBar(), &QScrollBar::valueChanged, pathFields_,
            &PathFieldsBar::Align);
    connect(lvLocalRemoteFiles_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenFolderRow(index.row()); });
    // setModel gives the view a new selection model, so this connection has to come after it and
    // would be lost if another model were set.
    connect(lvLocalRemoteFiles_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ComparisonPage::selectionChanged);
    // Icon returns a null icon for a key not looked up yet; this repaint makes the list ask again
    // once the worker's answers are cached.
    connect(&icons_, &FileIcons::iconsReady, lvLocalRemoteFiles_->viewport(), qOverload<>(&QWidget::update));
    connect(pathFields_, &PathFieldsBar::localEntered, this, [this] { SetLocalSideActive(true); });
    connect(pathFields_->panelSplitter1, &SplitterHandle::dragged, this,
            [this](int distance) { WidenFileColumn(kColLocalFile, distance); });
    connect(pathFields_->panelSplitter2, &SplitterHandle::dragged, this,
            [this](int distance) { WidenFileColumn(kColRemoteFile, distance); });
    connect(pathFields_, &PathFieldsBar::remoteEntered, this, [this] { SetLocalSideActive(false); });
    lvLocalRemoteFiles_->installEventFilter(this);
    lvLocalRemoteFiles_->viewport()->installEventFilter(this);
    // Without tracking, move events arrive only while a button is held, and the divider is shown
    // on moves with no button down.
    lvLocalRemoteFiles_->viewport()->setMouseTracking(true);
    const int files[] = {kColLocalFile, kColRemoteFile};
    for (int group = 0; group < 2; ++group) {
        // As a child of the viewport the handle lies over the rows and shares their coordinates,
        // so a section's viewport position can be used for it directly.
        listDividers_[group] = new SplitterHandle(lvLocalRemoteFiles_->viewport());
        listDividers_[group]->setObjectName(group == 0 ? "listDivider1" : "listDivider2");
        listDividers_[group]->hide();
        listDividers_[group]->installEventFilter(this);
        connect(listDividers_[group], &SplitterHandle::dragged, this,
                [this, group, file = files[group]](int distance) {
                    // Widening the column moves the edge away from where the handle stands, so it
                    // is hidden; the next pointer move near the new edge places it again.
                    listDividers_[group]->hide();
                    WidenFileColumn(file, distance);
                });
    }
}

void ComparisonPage::Attach(const ComparisonState& state) {
    model_.Attach(state);
    ShowTotals();
}

ViewFilter ComparisonPage::Filter() const {
    ViewFilter filter;
    filter.showIdentical = cbShowIdentical->isChecked();
    filter.showLocal = cbShowLocal->isChecked();
    filter.showServer = cbShowServer->isChecked();
    filter.showModified = cbShowModified->isChecked();
    filter.showMoved = cbShowMoved->isChecked();
    filter.flatView = cbFlatView->isChecked();
    filter.keywords = edCompareTreesFilter->text().toStdString();
    filter.path = edPath->text().toStdString();
    return filter;
}

void ComparisonPage::Rebuild() {
    // The key has to be taken before the model rebuilds, because afterwards the same row number
    // may stand for another entry or for none.
    const std::string selection = RememberSelection();
    model_.Rebuild(Filter());
    ShowTotals();
    RestoreSelection(selection);
}

void ComparisonPage::ClearRows() {
    model_.ClearRows();
}

// Unlike Rebuild, this carries no selection over. After a comparison that did not complete,
// neither the filter nor the totals are applied again, so the totals line keeps its former text.
void ComparisonPage::ComparisonEnded(bool completed) {
    model_.RowsReplaced();
    if (completed) {
        model_.Rebuild(Filter());
        ShowTotals();
    }
}

void ComparisonPage::ShowTotals() {
    // Without rows the label is left as it is, so it stays hidden until there is something to
    // count.
    const ViewRows* rows = model_.Rows();
    if (!rows) {
        return;
    }
    LabelLocalRemoteFilesTotals->setText(QString::fromStdString(TotalsText(rows->Totals())));
    LabelLocalRemoteFilesTotals->show();
}

std::string ComparisonPage::RememberSelection() const {
    const std::int32_t row = model_.EntryAt(lvLocalRemoteFiles_->currentIndex().row());
    // A view can keep a current index after its selection has been cleared, so both are checked;
    // with no current index the row passed to EntryAt is -1.
    if (row < 0 || !lvLocalRemoteFiles_->selectionModel()->hasSelection()) {
        return {};
    }
    return model_.Rows()->SelectionKey(row);
}

void ComparisonPage::RestoreSelection(const std::string& key) {
    if (key.empty() || !model_.Rows()) {
        return;
    }
    // The answer is a position in the list and serves as a model row as it stands, whereas
    // RememberSelection first had to turn the list row into an entry number.
    const std::optional<std::size_t> position = model_.Rows()->FindSelection(key);
    if (!position) {
        return;
    }
    const QModelIndex index = model_.index(static_cast<int>(*position), kColLocalFile);
    lvLocalRemoteFiles_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvLocalRemoteFiles_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void ComparisonPage::OpenFolderRow(int listRow) {
    const TMergedFileRecord* record = model_.RecordAt(listRow);
    // In flat view a double click on a folder does nothing, and a list row without a record is
    // ignored too.
    if (cbFlatView->isChecked() || !record || !record->IsDirectoryRow()) {
        return;
    }
    // The folder's name becomes the path part of the filter, so it has to be set before Rebuild
    // reads the field.
    edPath->setText(ToQt(record->FileName));
    Rebuild();
}

void ComparisonPage::FolderUp() {
    const std::string path = edPath->text().toStdString();
    edPath->setText(QString::fromStdString(std::string(ParentFolder(path))));
    Rebuild();
}

void ComparisonPage::SortByColumn(int column) {
    // Sorting reorders the rows without reading the filter again, but positions still change, so
    // the selection is carried by key here as well.
    const std::string selection = RememberSelection();
    model_.ClickColumn(column);
    ShowSortImage();
    RestoreSelection(selection);
    lvLocalRemoteFiles_->viewport()->update();
}

void ComparisonPage::ShowSortImage() {
    const ViewRows* rows = model_.Rows();
    QHeaderView* header = lvLocalRemoteFiles_->horizontalHeader();
    if (!rows || rows->SortColumn() < 0) {
        header->setSortIndicatorShown(false);
        return;
    }
    // Image 1 (largest first) starts numeric columns, image 0 the others; a second click swaps them.
    const bool descending = ColumnInfo(rows->SortColumn()).numeric != rows->InverseSort();
    header->setSortIndicatorShown(true);
    // This only moves the arrow; SortByColumn has already had the model sort. A numeric column
    // with the inverse flag off shows descending and with it on ascending; for other columns the
    // two are the other way round.
    header->setSortIndicator(rows->SortColumn(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ComparisonPage::ToggleDebugColumns() {
    // The flag is flipped first, so the loop below branches on the new state.
    paint_.debugColumns = !paint_.debugColumns;
    QHeaderView* header = lvLocalRemoteFiles_->horizontalHeader();
    for (int column = 0; column < kViewColumnCount; ++column) {
        if (!IsDebugColumn(column)) {
            continue;
        }
        if (paint_.debugColumns) {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, debugWidths_[column]);
            debugWidths_[column] = 0;
        } else {
            // The width has to be read before the section shrinks, or 5 would be saved in its
            // place. A column 90 wide stores 90, drops to 5, and gets 90 back at the next toggle.
            // Fixed mode then keeps the user from dragging the collapsed column open.
            debugWidths_[column] = header->sectionSize(column);
            header->resizeSection(column, kCollapsedWidth);
            header->setSectionResizeMode(column, QHeaderView::Fixed);
        }
    }
    model_.SetDebugCaptionsShown(paint_.debugColumns);
    lvLocalRemoteFiles_->viewport()->update();
}

void ComparisonPage::SetLocalSideActive(bool local) {
    paint_.localSideActive = local;
    pathFields_->ShowActiveSide(local);
    // The focus moves to the list only when it sits in one of the path fields; another control,
    // such as the keyword box, keeps it.
    if (!lvLocalRemoteFiles_->hasFocus() &&
        (pathFields_->edLocalPath->hasFocus() || pathFields_->edRemotePath->hasFocus())) {
        lvLocalRemoteFiles_->setFocus(Qt::OtherFocusReason);
    }
    lvLocalRemoteFiles_->viewport()->update();
}

void ComparisonPage::SwitchSide() {
    paint_.localSideActive = !paint_.localSideActive;
    pathFields_->ShowActiveSide(paint_.localSideActive);
    // The side itself changes at once; only the focus and the list's repaint wait. Passing this
    // page as the context drops the call if the page is destroyed first.
    QTimer::singleShot(kTabDelayMs, this, [this] {
        lvLocalRemoteFiles_->setFocus(Qt::OtherFocusReason);
        lvLocalRemoteFiles_->viewport()->update();
    });
}

void ComparisonPage::FocusChanged() {
    // The focus widget is null when no widget of the application has the focus; it then matches
    // none of the three and the action is disabled.
    QWidget* focus = QApplication::focusWidget();
    actionTab->setEnabled(focus == lvLocalRemoteFiles_ || focus == pathFields_->edLocalPath ||
                          focus == pathFields_->edRemotePath);
}

int ComparisonPage::LocalHalfWidth() const {
    const QHeaderView* header = lvLocalRemoteFiles_->horizontalHeader();
    // Viewport positions already include horizontal scrolling, so the result compares directly
    // with a press position. With the date column starting at 400, 120 wide and the list scrolled
    // by 100, the half ends at 300 + 120 = 420.
    return header->sectionViewportPosition(kColLocalDate) + header->sectionSize(kColLocalDate);
}

void ComparisonPage::ShowListDividerNear(int viewportX) {
    const QHeaderView* header = lvLocalRemoteFiles_->horizontalHeader();
    const int dates[] = {kColLocalDate, kColRemoteDate};
    for (int group = 0; group < 2; ++group) {
        const int edge = header->sectionViewportPosition(dates[group]) + header->sectionSize(dates[group]);
        SplitterHandle* divider = listDividers_[group];
        // With an edge at 520 and a reach of 2, the divider shows for pointer positions 518 to
        // 522, centred on the edge.
        if (std::abs(viewportX - edge) <= kDividerReach) {
            divider->setGeometry(edge - PathFieldsBar::kHandleWidth / 2, 0, PathFieldsBar::kHandleWidth,
                                 lvLocalRemoteFiles_->viewport()->height());
            divider->show();
            divider->raise();
        } else {
            divider->hide();
        }
    }
}

void ComparisonPage::ListPressed(const QPoint& viewportPosition) {
    SetLocalSideActive(viewportPosition.x() < LocalHalfWidth());
}

bool ComparisonPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvLocalRemoteFiles_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        ListPressed(mouse->position().toPoint());
        // Other buttons go on to the view, which selects the row itself. The right press is
        // consumed below, so its selection is made here; off the rows the old selection stays, and
        // the popup is requested all the same.
        if (mouse->button() == Qt::RightButton) {
            const QModelIndex index = lvLocalRemoteFiles_->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                lvLocalRemoteFiles_->selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            emit popupRequested(mouse->globalPosition().toPoint());
            return true;
        }
    } else if (watched == lvLocalRemoteFiles_->viewport() && event->type() == QEvent::MouseMove &&
               static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
        ShowListDividerNear(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    } else if ((watched == listDividers_[0] || watched == listDividers_[1]) &&
               event->type() == QEvent::Leave) {
        // A pointer that goes from the handle straight out of the list sends the viewport no move
        // event, so the handle has to be hidden on its own Leave.
        static_cast<QWidget*>(watched)->hide();
    } else if (watched == lvLocalRemoteFiles_ && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(kGroupCheckDelayMs, this, &ComparisonPage::NormalizeColumnGroups);
    }
    return QWidget::eventFilter(watched, event);
}

void ComparisonPage::NormalizeColumnGroups() {
    QHeaderView* header = lvLocalRemoteFiles_->horizontalHeader();
    // Without this the resizes below would restart the group check timer and bring the call back
    // here. It also silences the header towards the view and the path fields, which is why the
    // repaint and Align are called by hand at the end.
    const QSignalBlocker quiet(header);
    for (int file : {kColLocalFile, kColRemoteFile}) {
        // Relies on the column order of each group: the file column, then its size, then its date.
        const int size = header->sectionSize(file + 1);
        const int date = header->sectionSize(file + 2);
        if (size == kGroupSizeWidth && date == kGroupDateWidth) {
            continue;
        }
        // The group keeps its total width. With file 300, size 100 and date 120, the file column
        // gets 300 + 100 + 120 - 80 - 120 = 320 and the size returns to 80, 520 in all as before.
        // Only when the file column would fall below 5 does the group grow.
        const int fileWidth = header->sectionSize(file) + size + date - kGroupSizeWidth - kGroupDateWidth;
        header->resizeSection(file, std::max(fileWidth, kCollapsedWidth));
        header->resizeSection(file + 1, kGroupSizeWidth);
        header->resizeSection(file + 2, kGroupDateWidth);
    }
    lvLocalRemoteFiles_->viewport()->update();
    pathFields_->Align();
}

void ComparisonPage::WidenFileColumn(int column, int distance) {
    QHeaderView* header = lvLocalRemoteFiles_->horizontalHeader();
    // A negative distance narrows the column, but never below 5: a width of 300 dragged by -400
    // ends at 5 rather than at -100.
    header->resizeSection(column, std::max(header->sectionSize(column) + distance, kCollapsedWidth));
    pathFields_->Align();
}

RowSelection ComparisonPage::Selection() const {
    RowSelection selection;
    if (!lvLocalRemoteFiles_->selectionModel()->hasSelection()) {
        return selection;
    }
    // The list allows a single selected row, so the current index stands for the selection. With
    // none, or with a list row that has no merged row, the result keeps mergedRow negative and
    // both sides absent.
    selection.mergedRow = model_.MergedRowAt(lvLocalRemoteFiles_->currentIndex().row());
    if (selection.mergedRow < 0) {
        return selection;
    }
    const ComparisonState& state = *model_.State();
    const TMergedFileRecord& row = state.MergedRows[static_cast<std::size_t>(selection.mergedRow)];
    const std::string localDir = LocalDirOfRow(state, row);
    const std::string remoteDir = RemoteDirOfRow(state, row);
    selection.localPath = localDir + std::string(row.FileName);
    selection.remotePath = remoteDir + std::string(row.FileName);
    // Presence is judged by the folder, not by the path. When the local folder is empty, a row
    // named a.txt still gets localPath "a.txt", so callers have to check hasLocal before using it;
    // the server side works the same way.
    selection.hasLocal = !localDir.empty();
    selection.hasRemote = !remoteDir.empty();
    return selection;
}

// The filter takes nothing from these two fields, so no rebuild follows.
void ComparisonPage::SetProjectPaths(const QString& local, const QString& remote) {
    pathFields_->edLocalPath->setText(local);
    pathFields_->edRemotePath->setText(remote);
}

void ComparisonPage::SetSizeInBytes(bool inBytes) {
    model_.SetSizeInBytes(inBytes);
}

}  // namespace pellwick::gui
