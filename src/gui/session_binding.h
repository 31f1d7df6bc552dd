// Binds the open-project session to the main window: its hooks, the first showing, the start timer and the
// close question.
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "app/session.h"

namespace pellwick::gui {

class MainWindow;

// Start-up input of the window: the command line's arguments (without the program) and the data folder.
struct SessionStart {
    std::vector<std::string> args;
    std::string dataFolder;  // ends in "/"
};

// Owned by the window and destroyed before it; lives on the user-interface thread.
class SessionBinding : public QObject {
    Q_OBJECT

  public:
    static constexpr int kStartTimerMs = 100;

    SessionBinding(MainWindow& window, SessionStart start);
    ~SessionBinding() override;

    app::Session& Session() { return *session_; }
    bool StartTimerDone() const { return startTimerDone_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    app::SessionHooks MakeHooks();
    void FirstShow();
    void TimerInit();
    void ShowOpenProject(bool open);
    void RaiseWindow();

    MainWindow& window_;
    SessionStart start_;
    std::unique_ptr<app::Session> session_;
    bool formInitialized_ = false;
    bool startTimerDone_ = false;
    // Set when this process hands over to another instance: the window then closes without saving.
    bool ending_ = false;
};

}  // namespace pellwick::gui
