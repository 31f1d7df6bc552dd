// The main window: pages, menus and the status bar; it wires the pages to the application layer.
#pragma once

#include <QMainWindow>

class QLabel;
class QStackedWidget;
class QWidget;

namespace pellwick::gui {

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    enum class Page { LocalRemoteFiles, UploadQueue, ProjectManager, Settings };

    explicit MainWindow(QWidget* parent = nullptr);

    void ShowPage(Page page);
    Page CurrentPage() const;
    void SetStatusText(const QString& text);

private:
    void BuildMenus();
    void BuildPages();
    void BuildStatusBar();

    QStackedWidget* pcMain_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QLabel* statusPanel2_ = nullptr;
};

}  // namespace pellwick::gui
