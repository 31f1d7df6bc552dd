// Main window layout: toolbar, a page stack without tabs, the main menu, the Messages panel and the status
// bar.
#include "gui/widgets/main_window.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>

#include "common/version.h"
#include "gui/controllers/project_commands.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/options_panel.h"
#include "gui/pages/comparison_page.h"
#include "gui/pages/project_manager_page.h"
#include "gui/pages/queue_page.h"
#include "gui/pages/upload_options_page.h"
#include "gui/widgets/debug_panel.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/messages_panel.h"

namespace pellwick::gui {
// Builds the window's parts in a fixed order and then switches between its pages through ShowPage.
// BuildActions connects to the comparison page, the debug and options panels and a menu item, so
// it must come after the steps that create them. ShowPage needs both the toolbar and the page
// stack. The session is attached later and works on the finished widgets.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(kProgramTitle));
    // Wide enough for the whole toolbar, the error panel included.
    resize(1240, 760);
    BuildMenus();
    BuildToolBar();
    BuildPages();
    BuildPanels();
    BuildStatusBar();
    BuildActions();
    ShowPage(Page::ProjectManager);
}

// binding_ is the last member and so is destroyed first, while logView_ still exists. The child
// widgets go last, in the Qt base class, so both can still reach them.
MainWindow::~MainWindow() = default;

void MainWindow::AttachSession(const Context& context, std::vector<std::string> args) {
    binding_ = std::make_unique<SessionBinding>(*this, context, std::move(args));
}

void MainWindow::BuildMenus() {
    menu_ = BuildMainMenu(*menuBar());
    connect(menu_.exit, &QAction::triggered, this, &QWidget::close);
    connect(menu_.about, &QAction::triggered, this, [this] { ShowAboutBox(this); });
}

void MainWindow::BuildActions() {
    const auto add = [this](const QString& name, const QList<QKeySequence>& keys) {
        auto* action = new QAction(name, this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        // Adding the action to the window is what makes its shortcuts work, since it sits in no
        // menu or toolbar.
        addAction(action);
        return action;
    };
    actionRefresh = add("ActionRefresh", {QKeySequence(Qt::Key_F5)});
    actionUpload = add("ActionUpload", {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_U),
                                        QKeySequence(Qt::Key_F6)});
    actionDebug = add("ActionDebug", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)});
    actionHideColumns = add("ActionHideColumns", {QKeySequence(Qt::CTRL | Qt::Key_H)});
    connect(actionHideColumns, &QAction::triggered, comparison_, &ComparisonPage::ToggleDebugColumns);
    connect(actionDebug, &QAction::triggered, this, &MainWindow::ShowDebug);
    connect(menu_.options, &QAction::triggered, options_, &OptionsPanel::Popup);
}

void MainWindow::ShowDebug() {
    debug_->show();
    ShowPage(Page::Settings);
}

void MainWindow::BuildToolBar() {
    toolBar_ = new MainToolBar(this);
    addToolBar(Qt::TopToolBarArea, toolBar_);
    connect(toolBar_->localRemoteFiles, &QAction::triggered, this,
            [this] { ShowPage(Page::LocalRemoteFiles); });
    connect(toolBar_->viewQueue, &QAction::triggered, this, [this] { ShowPage(Page::UploadQueue); });
}

// The order of the addWidget calls must match enum Page, because ShowPage and CurrentPage cast
// between the enum and the stack index: comparison 0, queue 1, project manager 2, upload options 3
// (Page::Settings). A new page needs the same place in both.
void MainWindow::BuildPages() {
    pcMain_ = new QStackedWidget(this);
    pcMain_->setObjectName("pcMain");
    comparison_ = new ComparisonPage;
    pcMain_->addWidget(comparison_);

    queue_ = new QueuePage;
    pcMain_->addWidget(queue_);
    logList_ = queue_->lbLog;
    // The list is made by the queue page, so the view can only be created after it.
    logView_ = std::make_unique<LogListView>(logList_);

    projectManager_ = new ProjectManagerPage;
    pcMain_->addWidget(projectManager_);
    uploadOptions_ = new UploadOptionsPage;
    pcMain_->addWidget(uploadOptions_);
    setCentralWidget(pcMain_);
}

void MainWindow::BuildPanels() {
    messages_ = new MessagesPanel(this);
    addDockWidget(Qt::BottomDockWidgetArea, messages_);
    messages_->hide();
    debug_ = new DebugPanel(this);
    addDockWidget(Qt::RightDockWidgetArea, debug_);
    debug_->hide();
    options_ = new OptionsPanel(this);
}

void MainWindow::BuildStatusBar() {
    statusPanel1_ = new QLabel(this);
    statusPanel1_->setMinimumWidth(50);
    statusPanel2_ = new QLabel(this);
    statusPanel2_->setObjectName("statusPanel2");
    statusPanel2_->setMinimumWidth(50);
    statusBar()->addWidget(statusPanel1_);
    statusBar()->addWidget(statusPanel2_, 1);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("progressStatus");
    progress_->setMinimumWidth(200);
    progress_->setMaximumWidth(300);
    progress_->hide();
    // A permanent widget sits at the right end and is not covered by temporary status messages.
    statusBar()->addPermanentWidget(progress_);
}

void MainWindow::ShowPage(Page page) {
    pcMain_->setCurrentIndex(static_cast<int>(page));
    // setChecked does not emit triggered, so this cannot call ShowPage again through the toolbar's
    // connections. For ProjectManager and Settings both buttons end up released.
    toolBar_->localRemoteFiles->setChecked(page == Page::LocalRemoteFiles);
    toolBar_->viewQueue->setChecked(page == Page::UploadQueue);
}

MainWindow::Page MainWindow::CurrentPage() const {
    return static_cast<Page>(pcMain_->currentIndex());
}

void MainWindow::SetStatusText(const QString& text) {
    statusPanel2_->setText(text);
}

void MainWindow::SetStatusText1(const QString& text) {
    statusPanel1_->setText(text);
}

QString MainWindow::StatusText() const {
    return statusPanel2_->text();
}

void MainWindow::SetProgress(const QString& text, int percent) {
    if (text.isEmpty()) {
        progress_->hide();
        return;
    }
    // A range of 0 to 0 is how QProgressBar shows a busy bar.
    if (percent < 0) {
        progress_->setRange(0, 0);
        progress_->setFormat(text);
    } else {
        // Set on each call, because the bar may still be in busy mode from a negative percent. Qt
        // replaces %p with the percentage: the text "Uploading" with 40 reads "Uploading 40%".
        progress_->setRange(0, 100);
        progress_->setValue(percent);
        progress_->setFormat(text + " %p%");
    }
    progress_->show();
}

}  // namespace pellwick::gui
