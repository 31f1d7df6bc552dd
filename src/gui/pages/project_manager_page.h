// The project manager page: the filtered project list with its URL column and the project commands.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace pellwick::app {
class Session;
}

namespace pellwick::gui {

class ProjectManagerPage : public QWidget {
    Q_OBJECT

  public:
    explicit ProjectManagerPage(QWidget* parent = nullptr);

    // The page works on the session's project list; until then its commands do nothing.
    void AttachSession(app::Session& session);
    // Shows the session's visible list again, with its selection.
    void ShowProjects();

    QLineEdit* Filter() const { return edProjectFilter_; }
    QTreeWidget* List() const { return lvProjectsFiltered_; }
    QPushButton* NewButton() const { return bNewProject_; }

    // The commands, as the buttons and keys run them.
    void NewProject();
    void DeleteProject();
    void RenameProject();
    void MoveUp();
    void MoveDown();
    void OpenSelected();

  signals:
    // A project was opened (or created) from this page.
    void projectOpened();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FilterChanged(const QString& text);
    void SelectionChanged();
    // Moves the focused row by one for the filter field's Up and Down keys.
    void StepSelection(int step);

    app::Session* session_ = nullptr;
    QLineEdit* edProjectFilter_ = nullptr;
    QTreeWidget* lvProjectsFiltered_ = nullptr;
    QPushButton* bNewProject_ = nullptr;
    bool showing_ = false;
};

}  // namespace pellwick::gui
