// The monitor's hooks as the window's queue, upload and dialog, and its timer as a single-shot Qt timer.
#include "gui/controllers/change_monitor_binding.h"

#include <chrono>

#include "gui/controllers/queue_controller.h"
#include "gui/controllers/upload_runner.h"

namespace pellwick::gui {

ChangeMonitorBinding::ChangeMonitorBinding(QueueController& queue, UploadRunner& uploads,
                                           std::function<bool()> settingsDialogVisible,
                                           std::function<void(const std::string&)> showMessage,
                                           QObject* parent)
    : QObject(parent),
      monitor_(upload::ChangeMonitorHooks{[&queue] { return queue.LookForModifiedFiles(); },
                                          [&uploads] { return uploads.Uploading(); },
                                          std::move(settingsDialogVisible),
                                          [this, &uploads](std::function<void()> finished) {
                                              uploads.AutoUploadQueue([this, finished = std::move(finished)] {
                                                  finished();
                                                  Arm();
                                              });
                                          },
                                          [&uploads] { return uploads.HasFilesToAutoUpload(); },
                                          [this](std::function<void()> action) {
                                              QMetaObject::invokeMethod(
                                                  this,
                                                  [this, action = std::move(action)] {
                                                      action();
                                                      Arm();
                                                  },
                                                  Qt::QueuedConnection);
                                          },
                                          std::move(showMessage)}) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ChangeMonitorBinding::Fire);
}

void ChangeMonitorBinding::Start(const std::string& localRootDir, bool isCommandLineTask) {
    monitor_.Start(localRootDir, isCommandLineTask);
    Arm();
}

void ChangeMonitorBinding::Stop() {
    monitor_.Stop();
}

void ChangeMonitorBinding::SetAutoUpload(bool ticked) {
    monitor_.SetAutoUpload(ticked);
    Arm();
}

void ChangeMonitorBinding::EnableTimer() {
    monitor_.EnableTimer();
    Arm();
}

void ChangeMonitorBinding::StopTimer() {
    monitor_.StopTimer();
    Arm();
}

void ChangeMonitorBinding::Arm() {
    const std::optional<upload::ChangeMonitor::TimePoint> due = monitor_.NextTick();
    if (!due) {
        timer_.stop();
        return;
    }
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
    timer_.start(std::max(std::chrono::milliseconds(0), wait));
}

void ChangeMonitorBinding::Fire() {
    monitor_.Poll();
    Arm();
}

}  // namespace pellwick::gui
