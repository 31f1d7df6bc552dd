// The change monitor bound to the window: "Auto Upload", the upload notification timer as a Qt timer, and
// the watch's changes delivered to the user-interface thread.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

#include "upload/change_monitor.h"

namespace pellwick::gui {

class QueueController;
class UploadRunner;

class ChangeMonitorBinding : public QObject {
    Q_OBJECT

  public:
    // Everything handed in outlives the binding. settingsDialogVisible: the connection settings dialog shows.
    ChangeMonitorBinding(QueueController& queue, UploadRunner& uploads,
                         std::function<bool()> settingsDialogVisible,
                         std::function<void(const std::string&)> showMessage, QObject* parent);

    // Project load: watches the local root and scans it (nothing for a command-line task).
    void Start(const std::string& localRootDir, bool isCommandLineTask);
    void Stop();
    // cbAutoUploadClick.
    void SetAutoUpload(bool ticked);
    // Enables TimerNotifyUpload (an enabled timer is not restarted).
    void EnableTimer();
    void StopTimer();
    // uploadTimerActive: a tick is pending.
    bool TimerActive() const { return monitor_.TimerActive(); }
    const upload::ChangeMonitor& Monitor() const { return monitor_; }

  private:
    // Sets the Qt timer to the monitor's next tick, or stops it.
    void Arm();
    void Fire();

    upload::ChangeMonitor monitor_;
    QTimer timer_;
};

}  // namespace pellwick::gui
