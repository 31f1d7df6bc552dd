// The upload queue, the upload runner and the change monitor wired to each other and to the window's
// Upload buttons, the queue page and the Auto Upload check box.
#pragma once

#include <QObject>

namespace pellwick::gui {

class ChangeMonitorBinding;
class FileCommands;
class MainWindow;
class QueueController;
class SettingsDialogBinding;
class UploadRunner;

struct UploadParts {
    QueueController& queue;
    FileCommands& files;
    UploadRunner& uploads;
    ChangeMonitorBinding& monitor;
    SettingsDialogBinding& settings;
};

// The parts outlive `context`, whose end takes the connections with it.
void WireUploadCommands(MainWindow& window, const UploadParts& parts, QObject& context);

}  // namespace pellwick::gui
