// The files list and the bulk report panels of the comparison list: their lists from the rows shown, and the
// bulk download and bulk delete that the report starts, each over its app operation.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "app/session.h"
#include "gui/controllers/server_work.h"
#include "gui/port/posted_calls.h"

namespace pellwick::gui {

class BulkReportPanel;
class ComparisonPage;
class FilesListPanel;
class MainWindow;

class BulkReportCommands {
  public:
    // Everything handed in outlives the commands; the panels belong to the window.
    BulkReportCommands(app::Session& session, MainWindow& window, StartServerWork start,
                       std::atomic<bool>& flagDontLookForModifiedFiles);

    FilesListPanel* FilesList() const { return filesList_; }
    BulkReportPanel* BulkReport() const { return bulkReport_; }

    void ShowFilesList();
    void FillFilesList();
    void OpenBulkReport(bool download);
    void PrepareBulkList();
    // Into folder (else "server_files"); the folder is opened afterwards when openFolder. `then` runs once
    // the run has ended, also when it could not start.
    void BulkDownload(const std::optional<std::string>& folder, bool skipSameSize, bool openFolder,
                      const std::function<void()>& then);
    void BulkDelete(bool askConfirmation, const std::function<void()>& then);

  private:
    Ui& TheUi() const;

    app::Session& session_;
    ComparisonPage& page_;
    StartServerWork start_;
    std::atomic<bool>& flagDontLookForModifiedFiles_;
    FilesListPanel* filesList_;
    BulkReportPanel* bulkReport_;
    PostedCalls posted_;
};

}  // namespace pellwick::gui
