// Project list operations: collecting, filtering, URLs, delete, rename, reordering and opening.
#include "app/project_list.h"

#include "app/project_mutex.h"
#include "app/project_name.h"
#include "app/property_format.h"
#include "common/collation.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "common/text_files.h"
#include "common/ui.h"
#include "serverlink/section_reader.h"

namespace pellwick::app {
namespace {

// Keeps the project rows twice, as the full list all_ and as the filtered list visible_, with
// selected_ as an index into visible_. Positions differ between the two lists, so a row is looked
// up in the other one by its caption, ignoring case, and filtering or removing carries the
// selection over by name. CollectFromDisk adds projects found in the data folder, and
// CollectAppUrls fills in URLs in all_ only, so they show after the next ApplyFilter. Deleting and
// renaming change the lists and the files, then call the given save function.
bool SameName(std::string_view a, std::string_view b) {
    return CompareTextIgnoreCase(a, b) == 0;
}

ListViewItem ProjectRow(std::string_view name, std::string url = {}) {
    ListViewItem row;
    row.caption = std::string(name);
    // All four columns are made at once, so the URL can be written to the first by index.
    row.subItems.assign(4, std::string());
    row.subItems[0] = std::move(url);
    return row;
}

std::string UrlOf(const ListViewItem& row) {
    // A stored row may have no columns at all; it counts as having no URL.
    return row.subItems.empty() ? std::string() : row.subItems[0];
}

}  // namespace

std::vector<std::string> ProjectFiles(const std::string& dataFolder, std::string_view projectName) {
    return ListFiles(dataFolder, std::string(projectName) + ".*");
}

std::string ProjectUrlText(const std::string& projectFn) {
    std::vector<std::string> lines;
    // Existence is tested first, so a missing file does not go through the retrying load.
    if (!FileExists(projectFn) || !LoadLinesWithRetry(lines, projectFn)) {
        return "<file not found>";
    }
    std::string url = Trim(ReadSectionText(lines, "edApplicationURL.Text"));
    // Trimming comes first so that the ">" is looked for at the first visible character. One is
    // dropped, and a lone ">" ends up as "<no url>".
    if (!url.empty() && url.front() == '>') {
        url.erase(0, 1);
    }
    return url.empty() ? "<no url>" : url;
}

ProjectList::ProjectList(std::vector<ListViewItem>& all, const Context& context)
    : all_(all), dataFolder_(context.dataFolder), ui_(context.ui) {
    visible_ = all_;
}

std::optional<std::string> ProjectList::SelectedName() const {
    // An index past the end counts as no selection, so users of this method need no bounds test of
    // their own.
    if (!selected_ || *selected_ >= visible_.size()) {
        return std::nullopt;
    }
    return visible_[*selected_].caption;
}

std::optional<std::size_t> ProjectList::FindAll(std::string_view name) const {
    for (std::size_t i = 0; i < all_.size(); ++i) {
        if (SameName(all_[i].caption, name)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> ProjectList::FindVisible(std::string_view name) const {
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        if (SameName(visible_[i].caption, name)) {
            return i;
        }
    }
    return std::nullopt;
}

bool ProjectList::Contains(std::string_view name) const {
    return FindAll(name).has_value();
}

void ProjectList::AddProject(std::string_view name) {
    // There is no duplicate test here; CollectFromDisk asks Contains first. The row is shown
    // whatever the current filter is, until ApplyFilter runs again.
    all_.push_back(ProjectRow(name));
    visible_.push_back(ProjectRow(name));
}

bool ProjectList::SelectProjectLine(std::string_view name) {
    const auto row = FindVisible(name);
    // A name that is not among the visible rows leaves the selection as it was.
    if (row) {
        selected_ = row;
    }
    return row.has_value();
}

void ProjectList::RemoveProject(std::string_view name) {
    // The name is taken before the rows go, because erasing shifts the indexes. When the selected
    // project itself is removed, the lookup at the end finds nothing and the selection is cleared.
    const auto selectedName = SelectedName();
    std::erase_if(all_, [name](const ListViewItem& r) { return SameName(r.caption, name); });
    std::erase_if(visible_, [name](const ListViewItem& r) { return SameName(r.caption, name); });
    selected_ = selectedName ? FindVisible(*selectedName) : std::nullopt;
}

void ProjectList::CollectFromDisk() {
    // Captions lose ".synch" first, so a caption stored with it does not get a second row.
    for (auto& row : all_) {
        row.caption = ReplaceAll(row.caption, kProjectExtension, "");
    }
    for (auto& row : visible_) {
        row.caption = ReplaceAll(row.caption, kProjectExtension, "");
    }
    for (const std::string& file : ListFiles(dataFolder_, "*" + std::string(kProjectExtension))) {
        // The pattern guarantees that the name ends in the extension, so the subtraction cannot
        // wrap: "shop.synch" gives "shop".
        const std::string name = file.substr(0, file.size() - kProjectExtension.size());
        if (!Contains(name)) {
            AddProject(name);
        }
    }
}

void ProjectList::CollectAppUrls() {
    for (auto& row : all_) {
        if (row.subItems.empty()) {
            row.subItems.assign(4, std::string());
        }
        row.subItems[0] = ProjectUrlText(dataFolder_ + row.caption + std::string(kProjectExtension));
    }
}

void ProjectList::ApplyFilter(std::string_view filterText) {
    filterText_ = std::string(filterText);
    const auto remembered = SelectedName();
    visible_.clear();
    const std::vector<std::string> words = SplitQuoted(filterText, ' ');
    for (const auto& row : all_) {
        // Caption and URL are matched as one text, so one keyword may be found in the name and
        // another in the URL.
        if (MatchesKeywords(words, row.caption + " " + UrlOf(row))) {
            // The visible row is built anew with caption and URL only; its other columns are
            // empty.
            visible_.push_back(ProjectRow(row.caption, UrlOf(row)));
        }
    }
    selected_ = remembered ? FindVisible(*remembered) : std::nullopt;
}

void ProjectList::DeleteSelected(const std::function<void()>& saveSettings) {
    if (!selected_ || *selected_ >= visible_.size()) {
        return;
    }
    if (ui_.AskYesNoCancel("Are you sure you want to delete the selected project?") != Answer::Yes) {
        return;
    }
    const std::size_t position = *selected_;
    const std::string name = visible_[position].caption;
    visible_.erase(visible_.begin() + static_cast<std::ptrdiff_t>(position));
    const auto stored = FindAll(name);
    if (!stored) {
        selected_.reset();
        return;
    }
    all_.erase(all_.begin() + static_cast<std::ptrdiff_t>(*stored));
    if (visible_.empty()) {
        selected_.reset();
    } else {
        selected_ = std::min(position, visible_.size() - 1);
    }
    for (const std::string& file : ProjectFiles(dataFolder_, name)) {
        // A file left behind is no longer listed: the project is gone for the user either way.
        static_cast<void>(DeleteIfExists(dataFolder_ + file));
    }
    if (saveSettings) {
        saveSettings();
    }
}

void ProjectList::RenameSelected(const std::function<void()>& saveSettings) {
    const auto selectedName = SelectedName();
    if (!selectedName) {
        return;
    }
    const std::string oldName = Trim(*selectedName);
    const auto answer = ui_.InputBox("Rename project", "project name:", oldName);
    if (!answer) {
        return;
    }
    const std::string newName = Trim(*answer);
    if (Contains(newName)) {
        ui_.Information("There is another project with name: " + newName);
        return;
    }
    if (const Status usable = CheckProjectName(newName); !usable) {
        ShowError(ui_, usable.error());
        return;
    }
    for (const std::string& file : ProjectFiles(dataFolder_, oldName)) {
        const std::string renamed = newName + file.substr(oldName.size());
        // A file that cannot be renamed stays under the old name, as the list has no way to say more.
        static_cast<void>(RenameCreatingFolders(dataFolder_ + file, dataFolder_ + renamed));
    }
    if (const auto stored = FindAll(oldName)) {
        all_[*stored].caption = newName;
    }
    if (const auto shown = FindVisible(oldName)) {
        visible_[*shown].caption = newName;
    }
    if (saveSettings) {
        saveSettings();
    }
}

void ProjectList::MoveSelected(int direction) {
    if (!selected_ || *selected_ >= visible_.size()) {
        return;
    }
    const std::size_t from = *selected_;
    // The first row cannot go up nor the last one down; this also keeps the index computed below
    // within the list.
    if ((direction < 0 && from == 0) || (direction > 0 && from + 1 >= visible_.size())) {
        return;
    }
    const std::size_t to = direction < 0 ? from - 1 : from + 1;
    std::swap(visible_[from], visible_[to]);
    selected_ = to;
    // Read after the swap, so this is the name of the row that was moved.
    const std::string name = visible_[to].caption;
    if (const auto stored = FindAll(name)) {
        const std::size_t at = *stored;
        if (direction < 0 && at > 0) {
            std::swap(all_[at], all_[at - 1]);
        } else if (direction > 0 && at + 1 < all_.size()) {
            std::swap(all_[at], all_[at + 1]);
        }
    }
}

void ProjectList::MoveSelectedUp() {
    MoveSelected(-1);
}

void ProjectList::MoveSelectedDown() {
    MoveSelected(1);
}

std::optional<std::string> ProjectList::PathToOpenSelected(std::string_view openProjectName) const {
    const auto name = SelectedName();
    if (!name) {
        return std::nullopt;
    }
    // The stored list may hold a name written before names were checked.
    if (const Status usable = CheckProjectName(*name); !usable) {
        ShowError(ui_, usable.error());
        return std::nullopt;
    }
    const std::string path = dataFolder_ + *name + std::string(kProjectExtension);
    if (!FileExists(path)) {
        ui_.Information("Project not found: " + *name);
        return std::nullopt;
    }
    if (*name != openProjectName && ProjectMutexExists(*name)) {
        ui_.Information("Project \"" + *name + "\" is already open in another instance");
        return std::nullopt;
    }
    return path;
}

}  // namespace pellwick::app
