// Shows the session's project list and forwards the user's project commands to the session.
#include "gui/pages/project_manager_page.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/session.h"

namespace pellwick::gui {
namespace {

QPushButton* AddButton(QLayout* layout, QWidget* parent, const QString& caption, const QString& objectName) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    layout->addWidget(button);
    return button;
}

}  // namespace

ProjectManagerPage::ProjectManagerPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsProjectManager");
    auto* layout = new QVBoxLayout(this);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(tr("Filter:"), this));
    edProjectFilter_ = new QLineEdit(this);
    edProjectFilter_->setObjectName("edProjectFilter");
    edProjectFilter_->setPlaceholderText(
        tr("words of the name or URL; -word leaves out, \"a phrase\" counts as one"));
    edProjectFilter_->setClearButtonEnabled(true);
    edProjectFilter_->installEventFilter(this);
    filterRow->addWidget(edProjectFilter_, 1);
    layout->addLayout(filterRow);

    auto* body = new QHBoxLayout;
    lvProjectsFiltered_ = new QTreeWidget(this);
    lvProjectsFiltered_->setObjectName("lvProjectsFiltered");
    lvProjectsFiltered_->setRootIsDecorated(false);
    lvProjectsFiltered_->setHeaderLabels({tr("Project name"), tr("URL")});
    lvProjectsFiltered_->header()->setStretchLastSection(false);
    lvProjectsFiltered_->setColumnWidth(0, 200);
    lvProjectsFiltered_->setColumnWidth(1, 320);
    lvProjectsFiltered_->installEventFilter(this);
    body->addWidget(lvProjectsFiltered_, 1);

    auto* buttons = new QVBoxLayout;
    bNewProject_ = AddButton(buttons, this, tr("  New project"), "bNewProject");
    QPushButton* open = AddButton(buttons, this, tr("Open"), "bOpenProject");
    QPushButton* rename = AddButton(buttons, this, tr("Rename"), "bRenameProject");
    QPushButton* remove = AddButton(buttons, this, tr("Delete"), "bDeleteProject");
    QPushButton* up = AddButton(buttons, this, tr("Move up"), "bMoveUp");
    QPushButton* down = AddButton(buttons, this, tr("Move down"), "bMoveDown");
    bNewProject_->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    buttons->addStretch(1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(bNewProject_, &QPushButton::clicked, this, &ProjectManagerPage::NewProject);
    connect(open, &QPushButton::clicked, this, &ProjectManagerPage::OpenSelected);
    connect(rename, &QPushButton::clicked, this, &ProjectManagerPage::RenameProject);
    connect(remove, &QPushButton::clicked, this, &ProjectManagerPage::DeleteProject);
    connect(up, &QPushButton::clicked, this, &ProjectManagerPage::MoveUp);
    connect(down, &QPushButton::clicked, this, &ProjectManagerPage::MoveDown);
    connect(edProjectFilter_, &QLineEdit::textChanged, this, &ProjectManagerPage::FilterChanged);
    connect(lvProjectsFiltered_, &QTreeWidget::itemSelectionChanged, this,
            &ProjectManagerPage::SelectionChanged);
    connect(lvProjectsFiltered_, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
}

void ProjectManagerPage::AttachSession(app::Session& session) {
    session_ = &session;
    ShowProjects();
}

void ProjectManagerPage::ShowProjects() {
    if (!session_) {
        return;
    }
    showing_ = true;
    const app::ProjectList& projects = session_->Projects();
    lvProjectsFiltered_->clear();
    for (const auto& row : projects.Visible()) {
        const QString url = row.subItems.empty() ? QString() : QString::fromStdString(row.subItems.front());
        lvProjectsFiltered_->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(row.caption), url}));
    }
    if (const auto selected = projects.Selected(); selected && *selected < projects.Visible().size()) {
        QTreeWidgetItem* item = lvProjectsFiltered_->topLevelItem(static_cast<int>(*selected));
        lvProjectsFiltered_->setCurrentItem(item);
        lvProjectsFiltered_->scrollToItem(item);
    }
    showing_ = false;
}

void ProjectManagerPage::FilterChanged(const QString& text) {
    if (!session_) {
        return;
    }
    session_->Projects().ApplyFilter(text.toStdString());
    ShowProjects();
}

void ProjectManagerPage::SelectionChanged() {
    if (!session_ || showing_) {
        return;
    }
    const int row = lvProjectsFiltered_->indexOfTopLevelItem(lvProjectsFiltered_->currentItem());
    session_->Projects().Select(row < 0 ? std::nullopt
                                        : std::optional<std::size_t>(static_cast<std::size_t>(row)));
}

void ProjectManagerPage::StepSelection(int step) {
    const int count = lvProjectsFiltered_->topLevelItemCount();
    if (count == 0) {
        return;
    }
    const int current = lvProjectsFiltered_->indexOfTopLevelItem(lvProjectsFiltered_->currentItem());
    const int next = current < 0 ? 0 : std::clamp(current + step, 0, count - 1);
    lvProjectsFiltered_->setCurrentItem(lvProjectsFiltered_->topLevelItem(next));
}

bool ProjectManagerPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == edProjectFilter_ && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            StepSelection(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (watched == edProjectFilter_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            OpenSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProjectManagerPage::NewProject() {
    if (!session_) {
        return;
    }
    session_->NewProject();
    ShowProjects();
    emit projectOpened();
}

void ProjectManagerPage::DeleteProject() {
    if (!session_) {
        return;
    }
    session_->DeleteSelectedProject();
    ShowProjects();
}

void ProjectManagerPage::RenameProject() {
    if (!session_) {
        return;
    }
    session_->RenameSelectedProject();
    // A renamed project keeps its URL, but its row now reads the renamed file.
    session_->CollectAppUrlsAndFilter();
    ShowProjects();
}

void ProjectManagerPage::MoveUp() {
    if (!session_) {
        return;
    }
    session_->Projects().MoveSelectedUp();
    ShowProjects();
}

void ProjectManagerPage::MoveDown() {
    if (!session_) {
        return;
    }
    session_->Projects().MoveSelectedDown();
    ShowProjects();
}

void ProjectManagerPage::OpenSelected() {
    if (!session_) {
        return;
    }
    if (session_->OpenSelectedProject()) {
        emit projectOpened();
    }
    ShowProjects();
}

}  // namespace pellwick::gui
