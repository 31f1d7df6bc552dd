// The upload parts' callbacks and the window's upload controls.
#include "gui/controllers/upload_wiring.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "gui/controllers/change_monitor_binding.h"
#include "gui/controllers/file_commands.h"
#include "gui/controllers/queue_controller.h"
#include "gui/controllers/settings_dialog_binding.h"
#include "gui/controllers/upload_runner.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/pages/queue_page.h"
#include "gui/pages/upload_options_page.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"

namespace pellwick::gui {
namespace {

// Joins the upload queue, the runner and the change monitor by filling callbacks and connecting
// the window's controls. The callbacks are assigned and so replace earlier ones, but the
// connections add up: wiring the same window twice would make one click on Upload call UploadQueue
// twice. The lambdas copy `parts`, a struct of references, so they depend on the objects behind it
// and not on the struct. Ticking Auto Upload puts the runner's question first and tells the
// monitor afterwards.
void WireAutoUpload(MainWindow& window, const UploadParts& parts, QObject& context) {
    QCheckBox* autoUpload = window.ToolBar()->autoUpload;
    QObject::connect(autoUpload, &QCheckBox::toggled, &context, [parts, autoUpload](bool ticked) {
        if (ticked && !parts.uploads.AskAboutQueuedFiles()) {
            // Unticking fires toggled again: the inner call has `ticked` false, skips the question
            // and gives the monitor false. The return then keeps this outer call from passing
            // true.
            autoUpload->setChecked(false);
            return;
        }
        parts.monitor.SetAutoUpload(ticked);
    });
    // The hidden upload options count as clicks on "Auto Upload": a ticked one re-arms the timer.
    for (QCheckBox* option : {window.UploadOptions()->cbSkipSnapShotAfterUpload,
                              window.UploadOptions()->cbSkipCompareSimilarAfterUpload}) {
        // Sends the state of Auto Upload, not of the option: with Auto Upload off, ticking an
        // option passes false.
        QObject::connect(option, &QCheckBox::toggled, &context,
                         [parts, autoUpload] { parts.monitor.SetAutoUpload(autoUpload->isChecked()); });
    }
}

}  // namespace

void WireUploadCommands(MainWindow& window, const UploadParts& parts, QObject& context) {
    QueueController& queue = parts.queue;
    queue.settingsValid = [parts] { return parts.settings.Validate(false); };
    queue.dontLookForModifiedFiles = [parts] { return parts.files.DontLookForModifiedFiles(); };
    queue.uploading = [parts] { return parts.uploads.Uploading(); };
    // Read at each query, so the box already counts as ticked while the question about queued
    // files is open.
    queue.autoUpload = [&window] { return window.ToolBar()->autoUpload->isChecked(); };
    queue.startUploadTimer = [parts] { parts.monitor.EnableTimer(); };
    parts.uploads.uploadTimerActive = [parts] { return parts.monitor.TimerActive(); };
    parts.uploads.showConnectMethod = [parts] {
        parts.settings.Open(SettingsDialog::kConnectionPage, false);
        // The lookup goes by object name and gives null when no such button exists; the page then
        // opens without moving the focus.
        if (auto* method = parts.settings.Dialog().findChild<QRadioButton*>("rbConnectMethod")) {
            method->setFocus();
        }
    };
    parts.files.AttachQueue(queue);
    const auto upload = [parts] { parts.uploads.UploadQueue(); };
    QObject::connect(window.actionUpload, &QAction::triggered, &context, upload);
    QObject::connect(window.ToolBar()->upload, &QAction::triggered, &context, upload);
    QObject::connect(window.Queue()->bUploadQueue1, &QPushButton::clicked, &context, upload);
    QObject::connect(window.Queue()->bGetFiles, &QPushButton::clicked, &context,
                     [parts] { parts.queue.LookForModifiedFiles(); });
    QObject::connect(window.Queue()->bEditFilters, &QPushButton::clicked, &context,
                     [parts] { parts.settings.Open(SettingsDialog::kMonitorPathsPage, false); });
    WireAutoUpload(window, parts, context);
}

}  // namespace pellwick::gui
