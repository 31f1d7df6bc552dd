// The known projects (the stored list and the filtered list the user sees) and the commands on them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/property_registry.h"
#include "common/context.h"

namespace pellwick::app {

inline constexpr std::string_view kProjectExtension = ".synch";

// The files of a project in the folder: every name that is the project name, ".", and anything.
std::vector<std::string> ProjectFiles(const std::string& dataFolder, std::string_view projectName);

// The URL column's text for a project file: its edApplicationURL value, "<no url>" or "<file not found>".
std::string ProjectUrlText(const std::string& projectFn);

class ProjectList {
  public:
    // `all` is the stored list (the application settings' projects); the projects lie in the context's data
    // folder, and its Ui asks the commands' questions.
    ProjectList(std::vector<ListViewItem>& all, const Context& context);

    const std::vector<ListViewItem>& All() const { return all_; }
    const std::vector<ListViewItem>& Visible() const { return visible_; }
    // The selected row of the visible list; empty when none.
    std::optional<std::size_t> Selected() const { return selected_; }
    std::optional<std::string> SelectedName() const;
    void Select(std::optional<std::size_t> row) { selected_ = row; }

    // Letter case ignored.
    bool Contains(std::string_view name) const;
    // Appends a row to both lists (used by the load handler for a project not listed yet).
    void AddProject(std::string_view name);
    // Selects the name's visible row; false when the filter hides it.
    bool SelectProjectLine(std::string_view name);
    // Takes the name's rows out of both lists; its files stay.
    void RemoveProject(std::string_view name);

    // Appends every "*.synch" of the data folder not listed yet; takes ".synch" off every caption.
    void CollectFromDisk();
    // Fills the URL column of every stored row from its project file.
    void CollectAppUrls();
    // Rebuilds the visible list from the words of the filter text, keeping the selected name selected.
    void ApplyFilter(std::string_view filterText);
    const std::string& FilterText() const { return filterText_; }

    // The project manager's commands; `saveSettings` writes the application settings.
    void DeleteSelected(const std::function<void()>& saveSettings);
    void RenameSelected(const std::function<void()>& saveSettings);
    void MoveSelectedUp();
    void MoveSelectedDown();

    // Opening the selected row: the project file's path to load, or empty after telling the user why.
    // `openProjectName` is the name of the project open in this process.
    std::optional<std::string> PathToOpenSelected(std::string_view openProjectName) const;

  private:
    std::optional<std::size_t> FindAll(std::string_view name) const;
    std::optional<std::size_t> FindVisible(std::string_view name) const;
    void MoveSelected(int direction);

    std::vector<ListViewItem>& all_;
    std::vector<ListViewItem> visible_;
    std::optional<std::size_t> selected_;
    std::string dataFolder_;
    Ui& ui_;
    std::string filterText_;
};

}  // namespace pellwick::app
