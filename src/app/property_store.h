// The property store: writes a fixed list of control properties to a sectioned text file and reads them back,
// and keeps the current project file with its mutex, change test and close question.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/project_mutex.h"
#include "app/property_registry.h"
#include "common/context.h"
#include "common/date_time.h"
#include "common/result.h"

namespace pellwick::app {

class PropertyStore;

struct PropertyStoreConfig {
    // With its leading "."; an empty value becomes ".ini", a value without "." gets one.
    std::string projectExtension = ".ini";
    // Prefix of the owner's title while a project is set.
    std::string captionHeader;
    // File dialog filter; normalised on construction.
    std::string filter;
    // The keys, in file order.
    std::vector<std::string> propertiesList;
    // Keys whose values are written protected.
    std::vector<std::string> secretKeys;
    bool saveFormSize = true;
};

// What the store needs from its owner besides the controls. Every hook may be left empty.
struct PropertyStoreHooks {
    std::function<void(PropertyStore&)> onProjectLoad;
    std::function<void(PropertyStore&)> onProjectSave;
    std::function<void(PropertyStore&)> onProjectBeforeSave;
    std::function<void(PropertyStore&)> onProjectClose;
    std::function<void(PropertyStore&)> onSetProjectDefaultValues;
    std::function<void(const std::string&)> setOwnerTitle;
    // Whether Shift is held while the "has changed" question is answered.
    std::function<bool()> isShiftHeld;
    // Starts the external diff tool on the project file and the comparison file.
    std::function<void(const std::string& projectFn, const std::string& comparisonFn)> startDiffTool;
    // The save dialog: filter, proposed name, start folder; empty when cancelled.
    std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)>
        askSaveAsPath;
    // Secret values: text -> stored form, and back (a value without the stored form comes back unchanged).
    std::function<std::string(const std::string&)> protectSecret;
    std::function<std::string(const std::string&)> unprotectSecret;
};

class PropertyStore {
  public:
    // The context's data folder holds the project files, its temporary folder the comparison file; its Ui
    // asks the store's questions.
    PropertyStore(const Context& context, PropertyRegistry& owner, PropertyStoreConfig config,
                  PropertyStoreHooks hooks);
    PropertyStore(const PropertyStore&) = delete;
    PropertyStore& operator=(const PropertyStore&) = delete;

    // Configuration.
    const std::string& ProjectExtension() const { return config_.projectExtension; }
    const std::string& Filter() const { return config_.filter; }
    const std::vector<std::string>& PropertiesList() const { return config_.propertiesList; }
    bool SingleProjectMode() const { return singleProjectMode_; }
    bool ForceSaveChanges = false;
    bool ForceNomutex = false;
    // Set by other code to force the "changed" answer; cleared by saving, closing and a new project.
    bool Modified = false;

    // State.
    const std::string& ProjectName() const { return projectName_; }
    const std::string& ProjectFn() const { return projectFn_; }
    DateTime LastLoadedFileDt() const { return lastLoadedFileDt_; }
    bool AutoSaveEnabled() const { return autoSaveEnabled_; }
    // Why the project file last applied could not be read whole (cut, emptied, unreadable); empty when it
    // was read whole or did not exist. Such a file is never saved over: see SaveProject.
    const std::string& Damage() const { return damage_; }
    const std::string& MutexName() const { return mutex_.Name(); }

    // False when the current project may not be closed.
    bool LoadProject(const std::string& path);
    void SetProject(const std::string& path);
    // Binds the store to the application settings file (single-project mode, automatic save on close).
    void SetSingleProject(const std::string& settingsFn);
    void NewProject();
    // A project file that could not be read whole is not written: the settings it lost may exist nowhere
    // else, and only the user can bring them back; the error says so. A write that leaves no file is
    // "Saving to <file> FAILED".
    [[nodiscard]] Status SaveProject();
    [[nodiscard]] Status SaveSettings() { return SaveProject(); }
    // Succeeds, saving nothing, when the user cancels the file dialog.
    [[nodiscard]] Status SaveProjectAs();
    bool CloseProject(bool ignoreChanges);
    // Whether the controls differ from the values last loaded or saved (the file on disk is not read, so a
    // value that a load cannot keep as written, such as a control byte, is no change).
    [[nodiscard]] bool IsProjectChanged();
    [[nodiscard]] bool ProjectCanClose();
    // The owner is closing: saves when automatic saving is on and something changed; false when it may not
    // close.
    [[nodiscard]] bool OwnerCloseQuery();

    // The file's lines from the current control values.
    std::vector<std::string> BuildPropertyLines() const;
    void ApplyPropertyFile(const std::string& path);
    // False when the file could not be written.
    bool WritePropertyFile(const std::string& path);
    void ShowChangesInDiffTool();

    // The comparison file used by IsProjectChanged, in the temporary folder.
    std::string ComparisonFn() const;

  private:
    struct KeyParts {
        std::string control;
        std::string property;
    };
    static std::optional<KeyParts> SplitKey(const std::string& entry);
    bool IsSecret(std::string_view entry) const;
    // report: where missing controls and unknown properties are told; null: nowhere.
    std::vector<std::string> BuildLines(Ui* report) const;
    std::vector<std::string> ValueLines(const ControlBinding& control, const KeyParts& key,
                                        const std::string& entry, Ui* report) const;
    void ApplyValue(const ControlBinding& control, const KeyParts& key, const std::string& entry,
                    const std::string& value);
    std::string NameFromPath(const std::string& path) const;
    // The close question is the store's own dialogue with the user: a save it leads to that fails is told
    // right after the answer.
    void ShowSaveFailure(const Status& saved) const;
    void Fire(const std::function<void(PropertyStore&)>& event) {
        if (event)
            event(*this);
    }

    Context context_;
    PropertyRegistry& owner_;
    PropertyStoreConfig config_;
    PropertyStoreHooks hooks_;
    bool singleProjectMode_ = false;
    bool autoSaveEnabled_ = false;
    std::string projectName_;
    std::string projectFn_;
    DateTime lastLoadedFileDt_ = 0;
    // The lines the controls gave right after the last load or save.
    std::vector<std::string> savedLines_;
    std::string damage_;
    ProjectMutex mutex_;
};

// "Synch Projects (*.synch)" -> "Synch Projects (*.synch)|*.synch"; empty -> "Projects".
std::string NormaliseStoreFilter(std::string_view filter, std::string_view extension);
std::string NormaliseStoreExtension(std::string_view extension);

}  // namespace pellwick::app
