// The main window: pages, toolbar, menus, panels and the status bar; it wires the pages to the application
// layer.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

#include "gui/controllers/session_binding.h"
#include "gui/widgets/log_list_view.h"
#include "gui/widgets/main_menu.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QStackedWidget;
class QWidget;

namespace pellwick::gui {

class ComparisonPage;
class MainToolBar;
class DebugPanel;
class MessagesPanel;
class OptionsPanel;
class ProjectManagerPage;
class QueuePage;
class UploadOptionsPage;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    enum class Page { LocalRemoteFiles, UploadQueue, ProjectManager, Settings };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window takes an open-project session over the process's context and command-line arguments
    // (without the program): call before the first showing.
    void AttachSession(const Context& context, std::vector<std::string> args);
    // Null until a session is attached.
    SessionBinding* Binding() const { return binding_.get(); }

    void ShowPage(Page page);
    Page CurrentPage() const;
    void SetStatusText(const QString& text);
    QString StatusText() const;
    // The status bar's first pane ("uploading", "Ready").
    void SetStatusText1(const QString& text);
    // An empty text hides the progress bar; a percent below 0 shows it busy.
    void SetProgress(const QString& text, int percent);

    MainToolBar* ToolBar() const { return toolBar_; }
    const MainMenu& Menu() const { return menu_; }
    ProjectManagerPage* ProjectManager() const { return projectManager_; }
    ComparisonPage* Comparison() const { return comparison_; }
    QueuePage* Queue() const { return queue_; }
    UploadOptionsPage* UploadOptions() const { return uploadOptions_; }
    MessagesPanel* Messages() const { return messages_; }
    OptionsPanel* Options() const { return options_; }
    DebugPanel* Debug() const { return debug_; }
    // ActionDebug: the debug panel and the Settings page.
    void ShowDebug();

    // The keyboard actions.
    QAction* actionRefresh = nullptr;
    QAction* actionUpload = nullptr;
    QAction* actionDebug = nullptr;
    QAction* actionHideColumns = nullptr;
    // The log list at the bottom of the upload queue page, and the view through which it is written.
    QListWidget* LogList() const { return logList_; }
    LogListView& LogView() const { return *logView_; }

  private:
    void BuildMenus();
    void BuildToolBar();
    void BuildPages();
    void BuildPanels();
    void BuildStatusBar();
    void BuildActions();

    MainMenu menu_;
    MainToolBar* toolBar_ = nullptr;
    ProjectManagerPage* projectManager_ = nullptr;
    ComparisonPage* comparison_ = nullptr;
    QueuePage* queue_ = nullptr;
    UploadOptionsPage* uploadOptions_ = nullptr;
    QStackedWidget* pcMain_ = nullptr;
    QListWidget* logList_ = nullptr;
    std::unique_ptr<LogListView> logView_;
    MessagesPanel* messages_ = nullptr;
    OptionsPanel* options_ = nullptr;
    DebugPanel* debug_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QLabel* statusPanel2_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::unique_ptr<SessionBinding> binding_;
};

}  // namespace pellwick::gui
