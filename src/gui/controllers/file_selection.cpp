// The selected row's or queue file's paths and server details, as the popup menu's commands read them.
#include "gui/controllers/file_selection.h"

#include <optional>

#include "gui/controllers/queue_controller.h"
#include "gui/controllers/refresh_command.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/main_window.h"
#include "records/record_keys.h"

namespace pellwick::gui {
namespace {

std::string BareName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void TakeServerFileOfRow(const ComparisonState& state, const TMergedFileRecord& record,
                         remote::RowFiles& row) {
    row.remoteFolder = RemoteDirOfRow(state, record);
    row.remoteStatKnown = record.FileRemote >= 0;
    row.remoteSize = record.sizeRemote;
    row.remoteModified = record.DateModifiedRemote;
}

}  // namespace

FileSelection::FileSelection(app::Session& session, MainWindow& window, RefreshCommand& refresh)
    : session_(session), window_(window), refresh_(refresh) {}

bool FileSelection::QueuePageShown() const {
    return window_.CurrentPage() == MainWindow::Page::UploadQueue;
}

std::string FileSelection::SelectedLocalFile() const {
    if (QueuePageShown()) {
        return queue_ != nullptr ? queue_->selectedQueueFn() : std::string();
    }
    if (window_.CurrentPage() != MainWindow::Page::LocalRemoteFiles) {
        return {};
    }
    const RowSelection selection = window_.Comparison()->Selection();
    return selection.mergedRow >= 0 && selection.hasLocal ? selection.localPath : std::string();
}

bool FileSelection::SelectedRow(remote::RowFiles& row) const {
    const ComparisonState& state = session_.Comparison();
    if (QueuePageShown()) {
        // A queued file's server copy sits at its path below the remote root.
        row = {};
        row.localPath = SelectedLocalFile();
        row.fileName = BareName(row.localPath);
        row.hasRemote = true;
        if (row.localPath.empty()) {
            return false;
        }
        // The comparison's row of the file knows the server copy's details, unless a Refresh is rebuilding
        // the rows.
        const std::optional<std::string> relative =
            TextAfterRootIgnoreCase(row.localPath, state.LocalRootDir);
        if (!refresh_.Running() && relative) {
            if (const Result<std::size_t> found = FindRowByLocalPath(state, *relative)) {
                TakeServerFileOfRow(state, state.MergedRows[*found], row);
            }
        }
        return true;
    }
    const RowSelection selection = window_.Comparison()->Selection();
    if (selection.mergedRow < 0) {
        return false;
    }
    const TMergedFileRecord& record = state.MergedRows[static_cast<std::size_t>(selection.mergedRow)];
    row.localPath = selection.localPath;
    row.fileName = std::string(record.FileName);
    row.hasRemote = record.FileRemote >= 0;
    TakeServerFileOfRow(state, record, row);
    return true;
}

}  // namespace pellwick::gui
