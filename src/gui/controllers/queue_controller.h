// The window's upload queue: the scan for modified files shown in the queue list, the selected queue file,
// and the user's queue commands.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "app/session.h"
#include "upload/queue_commands.h"
#include "upload/upload_queue.h"

namespace pellwick::gui {

class MainWindow;
class QueueModel;
class QueuePage;

class QueueController : public QObject {
    Q_OBJECT

  public:
    // The session and the window outlive the controller.
    QueueController(app::Session& session, MainWindow& window);

    // LookForModifiedFiles: rebuilds the queue and its list, the totals and the upload buttons; false when
    // the settings are not valid or scans are switched off.
    bool LookForModifiedFiles();
    // The project's load: no rows, no selected file, the upload buttons disabled.
    void ClearList();
    // Upload buttons enabled when the list has rows and no batch runs; the toolbar's caption counts rows.
    void UpdateUploadButtons();

    const upload::UploadQueue& Queue() const { return queue_; }
    // For the wizards, which read the rows; rebuilds go through LookForModifiedFiles.
    upload::UploadQueue& Queue() { return queue_; }
    QueueModel& Model() const { return *model_; }
    // The local root plus the selected row's caption; empty without a selection.
    const std::string& selectedQueueFn() const { return selectedQueueFn_; }

    // The popup's queue items and the debug page's "Add all to queue".
    void AddToQueue(const std::string& path);
    void RemoveSelected();
    void ClearQueue();
    void EnqueueAllShown(const std::vector<std::string>& paths);
    void AddAllToQueue();

    // Set by the window.
    std::function<bool()> settingsValid;
    std::function<bool()> dontLookForModifiedFiles;
    std::function<bool()> uploading;
    std::function<bool()> autoUpload;
    std::function<void()> startUploadTimer;

  private:
    upload::QueueCommandContext CommandContext();
    void SaveProject();
    // The files a queue command had to leave, each in its box.
    void ShowSkipped(const upload::QueueChange& change);

    app::Session& session_;
    MainWindow& window_;
    QueuePage& page_;
    upload::UploadQueue queue_;
    QueueModel* model_ = nullptr;
    std::string selectedQueueFn_;
};

}  // namespace pellwick::gui
