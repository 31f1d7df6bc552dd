// Project files read and written through a property store over a detached settings object.
#include "app/project_files.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/project_context.h"
#include "app/project_list.h"
#include "app/project_secrets.h"
#include "app/project_store_config.h"
#include "app/property_store.h"
#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"
#include "core/snapshot_agent.h"

namespace pellwick::app {
namespace {

// The settings bound to a store that reads and writes them with the user's key for the passwords.
struct DetachedProject {
    // The settings and registry members are declared before the store, so both exist when the
    // store's constructor receives the registry. The bindings registered here refer to this
    // object's own settings member, so the object is used in place and not copied.
    explicit DetachedProject(const Context& context)
        : store(context, registry, ProjectStoreConfig(), Hooks(context)) {
        RegisterProjectSettings(settings, registry);
    }

    // Static, because it runs in the initializer list, before the store member exists.
    static PropertyStoreHooks Hooks(const Context& context) {
        PropertyStoreHooks hooks;
        UseProjectSecrets(hooks, context);
        return hooks;
    }

    ProjectSettings settings;
    PropertyRegistry registry;
    PropertyStore store;
};

// "edApplicationURL.Text" gives "edApplicationURL"; a key without a dot comes back whole, since
// find then returns npos.
std::string_view ControlName(std::string_view key) {
    return key.substr(0, key.find('.'));
}

// Letter case is ignored, so "edapplicationurl.text" finds its entry. Callers go on with the
// table's spelling of the key, not the one typed.
const SettingKey* FindKey(std::string_view key) {
    for (const SettingKey& known : kProjectSettingKeys) {
        if (AsciiLowerCase(known.key) == AsciiLowerCase(key)) {
            return &known;
        }
    }
    return nullptr;
}

std::optional<double> ParseNumber(std::string_view text) {
    double number = 0;
    const std::string trimmed = Trim(text);
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
    // The whole trimmed text has to be used up, so "12abc" is refused. std::from_chars ignores the
    // locale, which makes "." the decimal point for every user, and it reads "inf" and "nan",
    // which the finite test turns away.
    if (error != std::errc() || end != trimmed.data() + trimmed.size() || trimmed.empty() ||
        !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::string FormatNumber(double number) {
    // Without a format, std::to_chars writes the shortest text that reads back as the same double,
    // so 2.0 gives "2" and 0.5 gives "0.5". That takes at most 24 characters, which fits the
    // buffer.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string ProjectFilePath(const Context& context, std::string_view name) {
    return context.DataPath(std::string(name) + std::string(kProjectExtension));
}

bool ProjectFileExists(const Context& context, std::string_view name) {
    return FileExists(ProjectFilePath(context, name));
}

Result<ProjectSettings> ReadProjectSettings(const Context& context, std::string_view name) {
    if (const Status valid = CheckProjectName(name); !valid) {
        return valid.error();
    }
    if (!ProjectFileExists(context, name)) {
        return Error{"Project not found: " + std::string(name), ErrorKind::Refusal};
    }
    DetachedProject project(context);
    project.store.ApplyPropertyFile(ProjectFilePath(context, name));
    // Only the settings are copied out; the registry and its bindings end with the local project.
    return project.settings;
}

Status WriteProjectSettings(const Context& context, std::string_view name, const ProjectSettings& settings) {
    if (const Status valid = CheckProjectName(name); !valid) {
        return valid;
    }
    DetachedProject project(context);
    // Assigned into the existing member, because the bindings made by the constructor point there.
    // The store then builds its lines from these values.
    project.settings = settings;
    const std::string path = ProjectFilePath(context, name);
    if (!SaveLinesUtf8WithRetry(project.store.BuildPropertyLines(), path)) {
        return Error{"Could not write " + path};
    }
    return {};
}

Status DeleteProjectFiles(const Context& context, std::string_view name) {
    if (const Status valid = CheckProjectName(name); !valid) {
        return valid;
    }
    if (!ProjectFileExists(context, name)) {
        return Error{"Project not found: " + std::string(name), ErrorKind::Refusal};
    }
    const ProjectContext files = ComputeProjectContext(ProjectSettings{}, name, context.dataFolder);
    for (const std::string& path :
         {ProjectFilePath(context, name), files.snapshotFn, SnapshotAgentFn(files.snapshotFn),
          files.uploadedFilesFn, files.remoteFilesFn}) {
        if (!DeleteIfExists(path)) {
            return Error{"Could not delete " + path};
        }
    }
    return {};
}

Status SetProjectSetting(ProjectSettings& settings, std::string_view key, std::string_view value) {
    const SettingKey* known = FindKey(key);
    if (!known) {
        return Error{"Unknown setting: " + std::string(key), ErrorKind::Refusal};
    }
    PropertyRegistry registry;
    RegisterProjectSettings(settings, registry);
    // Every key in the table needs its control registered by RegisterProjectSettings, since the
    // pointer is used without a null test. A key added to the table has to get its binding there
    // too.
    const ControlBinding* control = registry.Find(ControlName(known->key));
    const auto refuse = [&key, &value](std::string_view expected) {
        return Error{"The value of " + std::string(key) + " must be " + std::string(expected) + ": " +
                         std::string(value),
                     ErrorKind::Refusal};
    };
    switch (known->kind) {
        case SettingKind::Text:
            control->setText(std::string(value));
            return {};
        case SettingKind::Value: {
            const std::optional<double> number = ParseNumber(value);
            if (!number) {
                return refuse("a number");
            }
            control->setValue(*number);
            return {};
        }
        case SettingKind::ItemIndex: {
            const std::optional<double> number = ParseNumber(value);
            // "3" and "3.0" pass, "2.5" does not. The limit of 1000 either way also keeps the cast
            // below within the range of int, outside of which it would be undefined.
            if (!number || *number != std::floor(*number) || std::fabs(*number) > 1000) {
                return refuse("a whole number");
            }
            control->setItemIndex(static_cast<int>(*number));
            return {};
        }
        case SettingKind::Checked: {
            // Case and surrounding blanks do not matter, so " TRUE " is accepted, while "yes" is
            // refused.
            const std::string flag = AsciiLowerCase(Trim(value));
            if (flag != "true" && flag != "false" && flag != "1" && flag != "0") {
                return refuse("true or false");
            }
            control->setChecked(flag == "true" || flag == "1");
            return {};
        }
    }
    // Each case above returns, so only a kind outside the four gets here.
    return refuse("known");
}

std::vector<SettingValue> ProjectSettingValues(const ProjectSettings& settings) {
    // Registration takes a settings object it can bind for writing, so it gets a copy and the
    // caller's const settings stay out of reach.
    ProjectSettings copy = settings;
    PropertyRegistry registry;
    RegisterProjectSettings(copy, registry);
    std::vector<SettingValue> values;
    for (const SettingKey& key : kProjectSettingKeys) {
        const ControlBinding* control = registry.Find(ControlName(key.key));
        std::string text;
        switch (key.kind) {
            case SettingKind::Text:
                text = control->getText();
                break;
            case SettingKind::Value:
                text = FormatNumber(control->getValue());
                break;
            case SettingKind::ItemIndex:
                text = std::to_string(control->getItemIndex());
                break;
            case SettingKind::Checked:
                text = control->getChecked() ? "true" : "false";
                break;
        }
        // The text of a secret key is filled in like the others. The flag only marks it, so how it
        // is displayed is up to the caller.
        values.push_back({std::string(key.key), key.kind, std::move(text), IsProjectSecretKey(key.key)});
    }
    return values;
}

}  // namespace pellwick::app
