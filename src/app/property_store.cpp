// The property store's file format, project binding and change handling.
#include "app/property_store.h"

#include <algorithm>
#include <optional>

#include "app/project_file_damage.h"
#include "app/project_name.h"
#include "app/property_format.h"
#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"
#include "common/ui.h"
#include "serverlink/section_reader.h"

namespace pellwick::app {
namespace {

// A value's lines as written: an empty value is one empty line.
std::vector<std::string> ValueToLines(const std::string& value) {
    if (value.empty()) {
        return {std::string()};
    }
    return SplitLines(value);
}

std::string FileNameOf(std::string_view path) {
    // A path without a slash is already a file name and is returned whole.
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Each value line carries its key, so the order of keys does not count.
std::string KeyTaggedSortedText(const std::vector<std::string>& lines) {
    std::vector<std::string> tagged;
    tagged.reserve(lines.size());
    std::string header;
    for (const auto& line : lines) {
        if (!line.empty() && line.front() == '[') {
            header = line;
            tagged.push_back(line);
        } else if (!line.empty()) {
            // With the header "[edFtpPort.Value]" the line "21.00000" becomes
            // "[edFtpPort.Value]21.00000", so the same number under another key still compares as
            // different after sorting.
            tagged.push_back(header + line);
        } else {
            tagged.push_back(line);
        }
    }
    std::sort(tagged.begin(), tagged.end());
    return JoinLines(tagged);
}

bool IsValidProjectName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '~';
    });
}

bool IsListProperty(const std::string& property) {
    return property == "Items" || property == "Lines";
}

bool IsBoundProperty(const std::string& property) {
    return property == "Width" || property == "Height" || property == "Left" || property == "Top";
}

// Combo boxes and list boxes keep their lines under Items, memos under Lines.
bool KeepsLinesUnder(const ControlBinding& c, const std::string& property) {
    if (property == "Items") {
        return c.controlClass == ControlClass::ComboBox || c.controlClass == ControlClass::ListBox;
    }
    return property == "Lines" && c.controlClass == ControlClass::Memo;
}

// Which list a control keeps under Items or Lines depends on its class; none when the class has no such list.
std::optional<std::string> ListText(const ControlBinding& c, const std::string& property) {
    if (property == "Items" && c.controlClass == ControlClass::ListView && c.getItems) {
        return JoinLines(FormatListViewItems(c.getItems()));
    }
    if (KeepsLinesUnder(c, property) && c.getLines) {
        return JoinLines(c.getLines());
    }
    return std::nullopt;
}

// False when the control's class has no such list.
bool SetListText(const ControlBinding& c, const std::string& property, const std::string& value) {
    if (property == "Items" && c.controlClass == ControlClass::ListView && c.setItems) {
        c.setItems(ParseListViewItems(value));
    } else if (KeepsLinesUnder(c, property) && c.setLines) {
        c.setLines(SplitLines(value));
    } else {
        return false;
    }
    return true;
}

// None when the control has no such property.
std::optional<std::string> SingleValueText(const ControlBinding& c, const std::string& property) {
    if (property == "ItemIndex" && c.getItemIndex) {
        return std::to_string(c.getItemIndex());
    }
    if (property == "Checked" && c.getChecked) {
        return std::string(c.getChecked() ? "1" : "0");
    }
    if (property == "Value" && c.getValue) {
        return FormatPropertyNumber(c.getValue());
    }
    if (property == "Date" && c.getDate) {
        return FormatPropertyDate(c.getDate());
    }
    if (IsBoundProperty(property) && c.getBound) {
        return std::to_string(c.getBound(property));
    }
    if (property == "Columns" && c.getColumnWidths) {
        return FormatColumnWidths(c.getColumnWidths());
    }
    return std::nullopt;
}

// Widths past the control's columns, and zero or unreadable ones, leave the column as it is.
void SetColumnWidths(const ControlBinding& c, const std::string& value) {
    const std::size_t columns = c.getColumnWidths().size();
    const std::vector<std::string> widths = Explode(value, ",", true);
    for (std::size_t i = 0; i < widths.size() && i < columns; ++i) {
        const auto width = ParsePropertyInteger(widths[i]);
        if (width && *width != 0) {
            c.setColumnWidth(i, *width);
        }
    }
}

// False when the control has no such property.
bool SetSingleValue(const ControlBinding& c, const std::string& property, const std::string& value) {
    if (property == "ItemIndex" && c.setItemIndex) {
        c.setItemIndex(ParseItemIndex(value));
    } else if (property == "Checked" && c.setChecked) {
        c.setChecked(value == "1");
    } else if (property == "Value" && c.setValue) {
        c.setValue(ParsePropertyNumber(value));
    } else if (property == "Date" && c.setDate) {
        c.setDate(ParsePropertyDate(value));
    } else if (IsBoundProperty(property) && c.setBound) {
        c.setBound(property, ParseBound(value));
    } else if (property == "Columns" && c.getColumnWidths && c.setColumnWidth) {
        SetColumnWidths(c, value);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// "synch" becomes ".synch", while a text that has a dot somewhere stays as it is.
std::string NormaliseStoreExtension(std::string_view extension) {
    if (extension.empty()) {
        return ".ini";
    }
    if (extension.find('.') == std::string_view::npos) {
        return "." + std::string(extension);
    }
    return std::string(extension);
}

std::string NormaliseStoreFilter(std::string_view filter, std::string_view extension) {
    std::string normalised = filter.empty() ? std::string("Projects") : std::string(filter);
    if (normalised.find('|') == std::string::npos) {
        // The extension normally brings its own dot, so ".synch" first gives "|*..synch" and the
        // replacement below turns that into "|*.synch". A filter that already has a "|" is taken
        // as complete.
        normalised += "|*.";
        normalised += extension;
        normalised = ReplaceAll(normalised, "..", ".");
    }
    return normalised;
}

PropertyStore::PropertyStore(const Context& context, PropertyRegistry& owner, PropertyStoreConfig config,
                             PropertyStoreHooks hooks)
    : context_(context), owner_(owner), config_(std::move(config)), hooks_(std::move(hooks)) {
    // The extension is normalised first because the filter is built from it.
    config_.projectExtension = NormaliseStoreExtension(config_.projectExtension);
    config_.filter = NormaliseStoreFilter(config_.filter, config_.projectExtension);
}

std::string PropertyStore::ComparisonFn() const {
    return context_.TempPath("intermediate.ini");
}

// An entry needs exactly a control and a property: "edFtpPort.Value" splits into "edFtpPort" and
// "Value". Blank entries and those with another number of parts give empty, and the callers skip
// them without a message.
std::optional<PropertyStore::KeyParts> PropertyStore::SplitKey(const std::string& entry) {
    const std::string trimmed = Trim(entry);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string> parts = Explode(trimmed, ".", true);
    if (parts.size() != 2) {
        return std::nullopt;
    }
    return KeyParts{parts[0], parts[1]};
}

// Compares the whole key, property included, because secretKeys holds entries such as
// "edFtpPassword.Text".
bool PropertyStore::IsSecret(std::string_view entry) const {
    const std::string trimmed = Trim(entry);
    return std::find(config_.secretKeys.begin(), config_.secretKeys.end(), trimmed) !=
           config_.secretKeys.end();
}

// "shop.synch" gives "shop", and a bare ".synch" gives an empty name, which the rest of the class
// treats as no open project.
std::string PropertyStore::NameFromPath(const std::string& path) const {
    return ReplaceAll(FileNameOf(path), config_.projectExtension, "");
}

std::vector<std::string> PropertyStore::ValueLines(const ControlBinding& c, const KeyParts& key,
                                                   const std::string& entry, Ui* report) const {
    const std::string& p = key.property;
    if (p == "Text" && c.getText) {
        std::string text = c.getText();
        if (IsSecret(entry) && !text.empty() && hooks_.protectSecret) {
            text = hooks_.protectSecret(text);
        }
        return ValueToLines(Escape(text));
    }
    if (IsListProperty(p)) {
        if (const auto text = ListText(c, p)) {
            return ValueToLines(Escape(*text));
        }
        if (report != nullptr) {
            report->Information("Unknown class for object " + key.control);
        }
        return {};
    }
    if (const auto text = SingleValueText(c, p)) {
        return ValueToLines(*text);
    }
    if (report != nullptr) {
        report->Information("Unknown property: " + p);
    }
    return {};
}

std::vector<std::string> PropertyStore::BuildPropertyLines() const {
    return BuildLines(&context_.ui);
}

std::vector<std::string> PropertyStore::BuildLines(Ui* report) const {
    std::vector<std::string> lines;
    for (const auto& entry : config_.propertiesList) {
        const auto key = SplitKey(entry);
        if (!key) {
            continue;
        }
        const ControlBinding* control = owner_.Find(key->control);
        if (control == nullptr) {
            if (report != nullptr) {
                report->Information("Component " + key->control + " not found");
            }
            continue;
        }
        std::vector<std::string> value = ValueLines(*control, *key, entry, report);
        if (value.empty()) {
            continue;
        }
        lines.push_back("[" + entry + "]");
        lines.insert(lines.end(), value.begin(), value.end());
    }
    return lines;
}

void PropertyStore::ApplyValue(const ControlBinding& c, const KeyParts& key, const std::string& entry,
                               const std::string& value) {
    const std::string& p = key.property;
    if (p == "Text" && c.setText) {
        c.setText(IsSecret(entry) && hooks_.unprotectSecret ? hooks_.unprotectSecret(value) : value);
    } else if (IsListProperty(p)) {
        if (!SetListText(c, p, value)) {
            context_.ui.Information("Unknown class for object " + key.control);
        }
    } else if (!SetSingleValue(c, p, value)) {
        context_.ui.Information("Unknown property: " + p);
    }
}

void PropertyStore::ApplyPropertyFile(const std::string& path) {
    damage_.clear();
    std::vector<std::string> loaded;
    if (FileExists(path)) {
        std::optional<std::string> bytes;
        RetryFileOperation([&] {
            bytes = ReadWholeFile(path);
            return bytes.has_value();
        });
        if (!bytes) {
            damage_ = "it could not be read";
            return;
        }
        const std::string text = DecodeTextBytes(*bytes);
        if (!singleProjectMode_) {
            damage_ = ProjectFileDamage(text, config_.propertiesList).value_or(std::string());
        }
        loaded = SplitLines(text);
    }
    std::vector<std::string> lines = loaded;
    std::string text = JoinLines(loaded);
    if (LowerCase(path).find(".sync") != std::string::npos) {
        text = RenameLegacyKeys(text);
        lines = SplitLines(text);
    }
    if (text.find("FormVersion=") != std::string::npos) {
        context_.ui.Information("Upgrade required. Please see use unit upgrade_jv");
        lines = loaded;
        text = JoinLines(loaded);
    }
    for (const auto& entry : config_.propertiesList) {
        const auto key = SplitKey(entry);
        if (!key) {
            continue;
        }
        const ControlBinding* control = owner_.Find(key->control);
        if (control == nullptr) {
            context_.ui.Information("Component " + key->control + " not found");
            continue;
        }
        // Settings never saved keep the values the owner was built with.
        if (singleProjectMode_ && text.find(entry) == std::string::npos) {
            continue;
        }
        ApplyValue(*control, *key, entry, Unescape(ReadSectionText(lines, entry)));
    }
}

bool PropertyStore::WritePropertyFile(const std::string& path) {
    std::vector<std::string> lines = BuildPropertyLines();
    const bool written = SaveLinesUtf8WithRetry(lines, path).has_value();
    if (written) {
        savedLines_ = std::move(lines);
    }
    Modified = false;
    return written;
}

bool PropertyStore::IsProjectChanged() {
    if (projectName_.empty()) {
        return false;
    }
    if (LowerCase(projectFn_).find("empty.ini") != std::string::npos) {
        return false;
    }
    if (!FileExists(projectFn_) || Modified) {
        return true;
    }
    const std::vector<std::string> current = BuildPropertyLines();
    // The comparison file is left for the diff tool; the comparison itself uses the lines in memory, which
    // another instance writing the same scratch file cannot change underneath.
    // Without the file the diff tool has nothing to show, which ShowChangesInDiffTool tells the user.
    static_cast<void>(SaveLinesUtf8WithRetry(current, ComparisonFn()));
    return KeyTaggedSortedText(savedLines_) != KeyTaggedSortedText(current);
}

bool PropertyStore::ProjectCanClose() {
    if (projectFn_.empty() || !IsProjectChanged()) {
        return true;
    }
    if (ForceSaveChanges) {
        ShowSaveFailure(SaveProject());
        return true;
    }
    const Answer answer = context_.ui.AskYesNoCancel(
        "Project " + projectName_ +
        " has changed. Save changes?\r\r(Press Shift-Cancel to examine differences in Winmerge)");
    switch (answer) {
        case Answer::Yes:
            ShowSaveFailure(SaveProject());
            return true;
        case Answer::No:
            Modified = false;
            return true;
        case Answer::Cancel:
            if (hooks_.isShiftHeld && hooks_.isShiftHeld()) {
                ShowChangesInDiffTool();
            }
            return false;
    }
    return false;
}

void PropertyStore::ShowChangesInDiffTool() {
    const std::string comparisonFn = ComparisonFn();
    // Not written, an earlier comparison file is shown instead, and none at all is named below as not found.
    static_cast<void>(SaveLinesUtf8WithRetry(BuildPropertyLines(), comparisonFn));
    for (const std::string& path : {projectFn_, comparisonFn}) {
        if (!FileExists(path)) {
            context_.ui.Information("file not found\r\r" + path);
            return;
        }
    }
    if (hooks_.startDiffTool) {
        hooks_.startDiffTool(projectFn_, comparisonFn);
    }
}

// The result tells whether the open project could be left; a mutex refusal inside SetProject is
// reported to the user there.
bool PropertyStore::LoadProject(const std::string& path) {
    if (!ProjectCanClose()) {
        return false;
    }
    SetProject(path);
    return true;
}

void PropertyStore::SetProject(const std::string& requested) {
    std::string path = requested;
    const std::string fileName = FileNameOf(path);
    if (fileName.find('.') == std::string::npos || fileName.back() == '.') {
        path += config_.projectExtension;
    }
    path = context_.DataPath(path);

    const std::string name = NameFromPath(path);
    if (!singleProjectMode_ && !ForceNomutex) {
        if (!name.empty()) {
            if (const Status taken = mutex_.Acquire(name); !taken) {
                ShowError(context_.ui, taken.error());
                context_.ui.Information("Project " + name + " is already open");
                return;
            }
        } else {
            // No project is open now, so none may stay locked.
            mutex_.Release();
        }
    }
    projectFn_ = path;
    projectName_ = name;
    lastLoadedFileDt_ = FileAgeOrZero(projectFn_);
    ApplyPropertyFile(projectFn_);
    savedLines_ = BuildLines(nullptr);
    if (!FileExists(projectFn_)) {
        Fire(hooks_.onSetProjectDefaultValues);
    }
    if (!singleProjectMode_ && hooks_.setOwnerTitle) {
        hooks_.setOwnerTitle(config_.captionHeader.empty() ? "Project: " + projectName_
                                                           : config_.captionHeader + ", " + projectName_);
    }
    if (!projectName_.empty()) {
        Fire(hooks_.onProjectLoad);
    }
}

void PropertyStore::SetSingleProject(const std::string& settingsFn) {
    // Both flags must be set before SetProject, which reads singleProjectMode_ to leave out the
    // mutex and the title and, through ApplyPropertyFile, to keep values the file does not
    // mention.
    autoSaveEnabled_ = true;
    singleProjectMode_ = true;
    SetProject(settingsFn);
}

void PropertyStore::NewProject() {
    if (!ProjectCanClose()) {
        return;
    }
    // The question has been settled just now; closing must not ask it a second time.
    CloseProject(true);
    ApplyPropertyFile(context_.DataPath("empty.ini"));
    Modified = false;
    std::string proposal;
    for (;;) {
        const auto answer = context_.ui.InputBox("New project", "Enter new project name:", proposal);
        if (!answer) {
            return;
        }
        proposal = *answer;
        if (const Status usable = CheckProjectName(proposal); !usable) {
            ShowError(context_.ui, usable.error());
            continue;
        }
        if (proposal.find('.') != std::string::npos || !IsValidProjectName(proposal)) {
            context_.ui.Information("Please enter a valid project name, without an extension.");
            continue;
        }
        const std::string path = context_.dataFolder + proposal + config_.projectExtension;
        if (FileExists(path)) {
            context_.ui.Information("Project " + proposal + " already exists");
            continue;
        }
        SetProject(path);
        return;
    }
}

Status PropertyStore::SaveProject() {
    if (projectFn_.empty()) {
        return SaveProjectAs();
    }
    if (!damage_.empty()) {
        return Error{"The project file " + projectFn_ + " was not saved: " + damage_ +
                     ", so settings may be missing from it, and saving would replace them with empty "
                     "values. Restore the file from a backup, or set the settings again with "
                     "pellwick-cli project set."};
    }
    if (!autoSaveEnabled_) {
        Fire(hooks_.onProjectBeforeSave);
    }
    const bool written = WritePropertyFile(projectFn_);
    lastLoadedFileDt_ = FileAgeOrZero(projectFn_);
    // A failed write keeps the old file, which would hide the failure from the size test.
    Status saved;
    if (!written || FileSizeOrZero(projectFn_) == 0) {
        saved = Error{"Saving to " + projectFn_ + " FAILED"};
    }
    Fire(hooks_.onProjectSave);
    return saved;
}

Status PropertyStore::SaveProjectAs() {
    if (!hooks_.askSaveAsPath) {
        return {};
    }
    auto chosen = hooks_.askSaveAsPath(config_.filter, "*" + config_.projectExtension, context_.dataFolder);
    if (!chosen) {
        return {};
    }
    if (chosen->find(config_.projectExtension) == std::string::npos) {
        *chosen += config_.projectExtension;
    }
    const std::string previous = projectFn_;
    projectFn_ = *chosen;
    if (!previous.empty() && FileExists(previous) && FileSizeOrZero(previous) == 0) {
        // An empty file left behind holds no settings; the save below is what matters.
        static_cast<void>(DeleteIfExists(previous));
    }
    Status saved = SaveProject();
    SetProject(projectFn_);
    return saved;
}

void PropertyStore::ShowSaveFailure(const Status& saved) const {
    ShowIfFailed(context_.ui, saved);
}

bool PropertyStore::CloseProject(bool ignoreChanges) {
    if (!ignoreChanges && !ProjectCanClose()) {
        return false;
    }
    // SetProject frees the mutex for an empty name only while mutexes are in use; releasing it
    // here covers ForceNomutex as well.
    mutex_.Release();
    Modified = false;
    // The empty request becomes a bare extension and so an empty project name, which resets the
    // values without firing the load hook.
    SetProject("");
    Fire(hooks_.onProjectClose);
    return true;
}

bool PropertyStore::OwnerCloseQuery() {
    if (autoSaveEnabled_) {
        Fire(hooks_.onProjectBeforeSave);
        if (IsProjectChanged()) {
            ShowSaveFailure(SaveProject());
        }
    }
    return ProjectCanClose();
}

}  // namespace pellwick::app
