// The popup menu's commands on the selected file: the downloads, the editor, compare, delete and rename.
// Each calls its app operation and shows the outcome; server work runs through the given start.
#pragma once

#include <string>

#include "app/session.h"
#include "gui/controllers/popup_table.h"
#include "gui/controllers/server_work.h"
#include "gui/port/posted_calls.h"
#include "remote/file_download.h"

class QWidget;

namespace pellwick::gui {

class ComparisonPage;
class DownloadPanel;
class FileSelection;
class RefreshCommand;
class SnapshotController;

class RowCommands {
  public:
    // Everything handed in outlives the commands; the download panel belongs to panelParent.
    RowCommands(app::Session& session, ComparisonPage& page, const FileSelection& selection,
                SnapshotController& snapshots, RefreshCommand& refresh, const RemoteTask& task,
                StartServerWork start, QWidget* panelParent);

    DownloadPanel* Downloads() const { return downloadPanel_; }

    void Download(PopupId variant);
    void ViewInEditor();
    void Compare(bool updateStats);
    void DeleteFile();
    void RenameFile();

  private:
    remote::DownloadEvents PanelEvents();
    void OpenInEditor(const std::string& path);
    Ui& TheUi() const;

    app::Session& session_;
    ComparisonPage& page_;
    const FileSelection& selection_;
    SnapshotController& snapshots_;
    RefreshCommand& refresh_;
    const RemoteTask& task_;
    StartServerWork start_;
    DownloadPanel* downloadPanel_;
    PostedCalls posted_;
};

}  // namespace pellwick::gui
