// Main window layout: a page stack without tabs, the main menu and a two-panel status bar.
#include "gui/main_window.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/version.h"

namespace pellwick::gui {
namespace {

QWidget* MakePlaceholderPage(const QString& caption, const QString& objectName) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(caption, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(kProgramTitle));
    resize(1000, 700);
    BuildMenus();
    BuildPages();
    BuildStatusBar();
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("New project"));
    file->addMenu(tr("Recent projects"));
    QAction* closeProject = file->addAction(tr("Close project"));
    closeProject->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    file->addSeparator();
    QAction* exitAction = file->addAction(tr("Exit"));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addAction(tr("Synchronization Wizard"));
    tools->addAction(tr("Comparison Wizard"));

    QMenu* project = menuBar()->addMenu(tr("&Project"));
    for (const char* item : {"Connection settings", "Monitor paths", "Time offset", "Impersonation"}) {
        project->addAction(tr(item));
    }

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("Options..."));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    for (const char* item : {"Feedback", "Check for Updates...", "About", "Support forums"}) {
        help->addAction(tr(item));
    }
}

void MainWindow::BuildPages() {
    pcMain_ = new QStackedWidget(this);
    pcMain_->setObjectName("pcMain");
    pcMain_->addWidget(MakePlaceholderPage(tr("Local/Remote files"), "tsCompareSnapshots"));
    pcMain_->addWidget(MakePlaceholderPage(tr("Upload Queue"), "tsUploadQueue"));
    pcMain_->addWidget(MakePlaceholderPage(tr("Project Manager"), "tsProjectManager"));
    pcMain_->addWidget(MakePlaceholderPage(tr("Settings"), "tsSettings"));
    setCentralWidget(pcMain_);
    ShowPage(Page::ProjectManager);
}

void MainWindow::BuildStatusBar() {
    statusPanel1_ = new QLabel(this);
    statusPanel1_->setMinimumWidth(50);
    statusPanel2_ = new QLabel(this);
    statusPanel2_->setMinimumWidth(50);
    statusBar()->addWidget(statusPanel1_);
    statusBar()->addWidget(statusPanel2_, 1);
}

void MainWindow::ShowPage(Page page) { pcMain_->setCurrentIndex(static_cast<int>(page)); }

MainWindow::Page MainWindow::CurrentPage() const { return static_cast<Page>(pcMain_->currentIndex()); }

void MainWindow::SetStatusText(const QString& text) { statusPanel2_->setText(text); }

}  // namespace pellwick::gui
