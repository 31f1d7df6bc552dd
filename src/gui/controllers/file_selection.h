// Which file the popup menu's commands act on: the selected comparison row, or on the queue page the
// selected queue file.
#pragma once

#include <string>

#include "app/session.h"
#include "remote/download_commands.h"

namespace pellwick::gui {

class MainWindow;
class QueueController;
class RefreshCommand;

class FileSelection {
  public:
    // Everything handed in outlives the selection.
    FileSelection(app::Session& session, MainWindow& window, RefreshCommand& refresh);
    void AttachQueue(QueueController& queue) { queue_ = &queue; }
    QueueController* Queue() const { return queue_; }

    bool QueuePageShown() const;
    // The file the shell, locate and add-to-queue items work on: the selected queue file on the queue page,
    // the selected row's local file on the comparison page.
    std::string SelectedLocalFile() const;
    // The selected row's files for the download services (on the queue page: the selected queue file, with
    // the server details of its comparison row when there is one); false without one.
    bool SelectedRow(remote::RowFiles& row) const;

  private:
    app::Session& session_;
    MainWindow& window_;
    RefreshCommand& refresh_;
    QueueController* queue_ = nullptr;
};

}  // namespace pellwick::gui
