// project new / show / set / delete: the settings checked as the settings dialog checks them.
#include "cli/project_command.h"

#include <nlohmann/json.hpp>

#include "app/new_project_login.h"
#include "app/project_files.h"
#include "app/project_mutex.h"
#include "app/settings_validation.h"
#include "cli/exit_codes.h"
#include "cli/parse.h"
#include "common/text.h"

namespace pellwick::cli {
namespace {

// Creates, shows, changes and deletes a project's stored settings from the command line. Each Add
// function binds an options struct to CLI11 and hands it with a Run function to WhenChosen. The
// writing commands take the project's mutex through LockProject and keep it in a local variable
// until they return; show takes none. New and set both end in ValidateAndWrite, so settings that
// fail the check are not written. Data goes to the output stream, messages and errors to the Ui.
struct NewOptions {
    std::string name;
    std::string url;
    std::string localRoot;
    std::string remoteRoot;
    std::string code;
    std::string user;
    std::string password;
    double offset = 0;
    std::string include;
    std::string exclude;
    std::string tempFolder;
    bool json = false;
};

// Shared by show, set and delete; only set registers the assignments, so for the other two the
// list stays empty.
struct NameOptions {
    std::string name;
    std::vector<std::string> assignments;
    bool json = false;
};

// Prints nothing in text mode. With --json, deleting site gives
// {"done":"deleted","project":"site"}: nlohmann's default object sorts its keys.
void PrintDone(const NameOptions& options, const char* action, std::ostream& out) {
    if (options.json) {
        out << nlohmann::json{{"project", options.name}, {"done", action}}.dump(
                   -1, ' ', false, nlohmann::json::error_handler_t::replace)
            << '\n';
    }
}

// A writing command holds the project's mutex, so it cannot change a project the window has open.
Status LockProject(app::ProjectMutex& mutex, const std::string& name) {
    if (app::ProjectMutexExists(name)) {
        return Error{"Project " + name + " is open in another process", ErrorKind::Refusal};
    }
    // The caller owns the mutex object, so the hold lasts past this call and covers the caller's
    // writes.
    return mutex.Acquire(name);
}

// Checks first and writes second: a problem ends with kExitFailed before the write is tried.
// Returns an exit code, having already reported any error, so callers pass the code on and add
// output only for kExitDone.
int ValidateAndWrite(const Context& context, const std::string& name, app::ProjectSettings& settings) {
    if (const std::optional<app::SettingsProblem> problem = app::ValidateProjectSettings(settings)) {
        return Fail(context, problem->error);
    }
    if (const Status written = app::WriteProjectSettings(context, name, settings); !written) {
        return Fail(context, written.error());
    }
    return kExitDone;
}

// Builds the settings in layers: the defaults, then the options, then the login. Later steps
// overwrite earlier ones, so their order decides which value is kept.
int RunNew(const Context& context, const NewOptions& options, std::ostream& out) {
    if (const Status valid = app::CheckProjectName(options.name); !valid) {
        return Fail(context, valid.error());
    }
    // An existing project is refused, not overwritten; changing one is the work of RunSet.
    if (app::ProjectFileExists(context, options.name)) {
        return Fail(context, Error{"Project already exists: " + options.name, ErrorKind::Refusal});
    }
    // Declared at function level so that it lives through ValidateAndWrite below.
    app::ProjectMutex mutex;
    if (const Status locked = LockProject(mutex, options.name); !locked) {
        return Fail(context, locked.error());
    }
    app::ProjectSettings settings;
    // Comes before the options are copied in, or the defaults would replace what the user gave.
    app::ProjectSettingsSetProjectDefaultValues(settings);
    // The URL is trimmed and given its scheme first, because the line below derives the security
    // code from this finished form when --code is absent.
    settings.applicationUrl = app::UrlWithScheme(Trim(options.url));
    settings.applicationSecurityCode =
        options.code.empty() ? app::SecurityCodeFromUrl(settings.applicationUrl) : options.code;
    settings.localRootDirectory = options.localRoot;
    settings.remoteRootDirectory = options.remoteRoot;
    settings.serverTimeAheadBy = options.offset;
    settings.httpTempFolderRelative = options.tempFolder;
    // Empty means not given, so the default filter stays. Passing --include "" therefore has the
    // same effect as leaving the option out; the exclude filter works alike.
    if (!options.include.empty()) {
        settings.filterInclude = options.include;
    }
    if (!options.exclude.empty()) {
        settings.filterExclude = options.exclude;
    }
    // The agent always checks a login: without one given, the project gets its own.
    app::GiveNewProjectAgentLogin(settings);
    // User and password replace the generated login one by one: with only --user given, the
    // password set by GiveNewProjectAgentLogin stays.
    if (!options.user.empty()) {
        settings.ftpUsername = options.user;
    }
    // The typed password is converted to its stored form here, as RunSet does for its password
    // key.
    if (!options.password.empty()) {
        settings.ftpPassword = app::StoredConnectionPassword(options.password);
    }
    const int code = ValidateAndWrite(context, options.name, settings);
    if (code == kExitDone) {
        // The confirmation goes to the Ui and the JSON to out, so a script reading standard output
        // gets the document alone.
        context.ui.Information("Project " + options.name +
                               " created: " + app::ProjectFilePath(context, options.name));
        if (options.json) {
            out << nlohmann::json{{"project", options.name},
                                  {"file", app::ProjectFilePath(context, options.name)}}
                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                << '\n';
        }
    }
    return code;
}

// Reads without the project mutex, so it does not refuse a project that another process has open.
// Text mode prints KEY=VALUE lines as it goes; JSON mode gathers the values and prints one
// document at the end.
int RunShow(const Context& context, const NameOptions& options, std::ostream& out) {
    const Result<app::ProjectSettings> settings = app::ReadProjectSettings(context, options.name);
    if (!settings) {
        return Fail(context, settings.error());
    }
    nlohmann::json values = nlohmann::json::object();
    for (const app::SettingValue& value : app::ProjectSettingValues(*settings)) {
        // A password is never printed; only whether one is set.
        const std::string shown = value.secret ? (value.text.empty() ? "" : "(set)") : value.text;
        // CR and LF are written as \r and \n to keep each setting on one line, since a reader
        // splits the output by lines.
        if (!options.json) {
            out << value.key << '=' << ReplaceAll(ReplaceAll(shown, "\r", "\\r"), "\n", "\\n") << '\n';
        } else if (!value.secret &&
                   (value.kind == app::SettingKind::Value || value.kind == app::SettingKind::ItemIndex)) {
            // Parsing turns the text 2 into the JSON number 2 instead of the string "2". parse
            // throws on text that is not JSON, so settings of these two kinds must have a text
            // that is valid JSON. Secrets are kept out of this branch and the next, whatever their
            // kind, and end up as the masked string.
            values[value.key] = nlohmann::json::parse(value.text);
        } else if (!value.secret && value.kind == app::SettingKind::Checked) {
            // A JSON boolean: exactly the text true gives true, and any other text gives false.
            values[value.key] = value.text == "true";
        } else {
            values[value.key] = shown;
        }
    }
    if (options.json) {
        out << nlohmann::json{{"project", options.name}, {"settings", values}}.dump(
                   1, ' ', false, nlohmann::json::error_handler_t::replace)
            << '\n';
    }
    return kExitDone;
}

int RunSet(const Context& context, const NameOptions& options, std::ostream& out) {
    Result<app::ProjectSettings> settings = app::ReadProjectSettings(context, options.name);
    if (!settings) {
        return Fail(context, settings.error());
    }
    app::ProjectMutex mutex;
    if (const Status locked = LockProject(mutex, options.name); !locked) {
        return Fail(context, locked.error());
    }
    // Assignments change only the copy in memory. If the third of three fails, the first two are
    // dropped with it, because nothing is written until the loop has finished.
    for (const std::string& assignment : options.assignments) {
        // Splits at the first equals sign, so the value may hold more of them: a=b=c sets a to
        // b=c. A trailing one, as in a=, gives an empty value.
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos) {
            return Fail(context, Error{"Expected KEY=VALUE: " + assignment, ErrorKind::Refusal});
        }
        const std::string key = assignment.substr(0, equals);
        std::string value = assignment.substr(equals + 1);
        // The password key is matched in any letter case and its value converted to the stored
        // form; without this the typed text itself would be handed to SetProjectSetting.
        if (AsciiLowerCase(key) == "edftppassword.text") {
            value = app::StoredConnectionPassword(value);
        }
        if (const Status set = app::SetProjectSetting(*settings, key, value); !set) {
            return Fail(context, set.error());
        }
    }
    // Checked once after all assignments, so settings that are only valid together can be changed
    // in one command.
    const int code = ValidateAndWrite(context, options.name, *settings);
    if (code == kExitDone) {
        PrintDone(options, "set", out);
    }
    return code;
}

int RunDelete(const Context& context, const NameOptions& options, std::ostream& out) {
    app::ProjectMutex mutex;
    // Comes before the lock and the deletion, since both are given this name.
    if (const Status valid = app::CheckProjectName(options.name); !valid) {
        return Fail(context, valid.error());
    }
    if (const Status locked = LockProject(mutex, options.name); !locked) {
        return Fail(context, locked.error());
    }
    // The mutex is still held here, so the files are removed under the same lock that LockProject
    // requires of the other writing commands.
    if (const Status deleted = app::DeleteProjectFiles(context, options.name); !deleted) {
        return Fail(context, deleted.error());
    }
    context.ui.Information("Project " + options.name + " deleted");
    PrintDone(options, "deleted", out);
    return kExitDone;
}

void AddNew(CLI::App& project, ChosenCommand& chosen) {
    // CLI11 keeps references to these fields and fills them during the parse, after this function
    // has returned. The struct is therefore on the heap and shared with WhenChosen.
    auto options = std::make_shared<NewOptions>();
    CLI::App* command =
        project.add_subcommand("new", "create a project, checked as the settings dialog checks it");
    command->add_option("name", options->name, "the project's name")->required()->check(ProjectNameCheck());
    command->add_option("--url", options->url, "the agent's address, ending in pellwick_<code>.php")
        ->required();
    command->add_option("--local", options->localRoot, "the local root folder (must exist)")->required();
    command
        ->add_option("--remote-root", options->remoteRoot,
                     "the server folder, absolute or relative to the agent")
        ->required();
    command->add_option("--code", options->code,
                        "the 9-digit security code (default: from the URL's file name)");
    command->add_option("--user", options->user, "the login the agent expects (default: pellwick)");
    command->add_option("--password", options->password, "its password (default: a new random one)");
    // A value outside -24 to 24, such as 25, is a usage error from the parser, so RunNew is not
    // reached.
    command->add_option("--offset", options->offset, "hours the server's clock is ahead of this one")
        ->check(CLI::Range(-24.0, 24.0));
    command->add_option("--include", options->include, "include patterns, separated by \";\"");
    command->add_option("--exclude", options->exclude, "exclude patterns, separated by \";\"");
    command->add_option("--temp-folder", options->tempFolder, "the agent's temp folder on the server");
    command->add_flag("--json", options->json, "print the new project's name and file as JSON");
    WhenChosen<NewOptions>(*command, chosen, options, RunNew);
}

// Registers one command that works on an existing project name. With assignments set, at least one
// KEY=VALUE must follow the name; without it the parser refuses extra arguments.
void AddNamed(CLI::App& project, ChosenCommand& chosen, const char* name, const char* description,
              std::function<int(const Context&, const NameOptions&, std::ostream&)> run, bool assignments) {
    auto options = std::make_shared<NameOptions>();
    CLI::App* command = project.add_subcommand(name, description);
    command->add_option("name", options->name, "the project's name")->required()->check(ProjectNameCheck());
    if (assignments) {
        command->add_option("settings", options->assignments, "KEY=VALUE, keys as `project show` lists them")
            ->required();
    }
    command->add_flag("--json", options->json, "print the outcome as JSON");
    WhenChosen<NameOptions>(*command, chosen, options, std::move(run));
}

}  // namespace

void AddProjectCommand(CLI::App& app, ChosenCommand& chosen) {
    CLI::App* project = app.add_subcommand("project", "create, show, change or delete a project");
    // Exactly one of the four must follow, so `project` alone is a usage error.
    project->require_subcommand(1);
    AddNew(*project, chosen);
    AddNamed(*project, chosen, "show", "show a project's settings (passwords are never printed)", RunShow,
             false);
    AddNamed(*project, chosen, "set", "change settings, checked as the settings dialog checks them", RunSet,
             true);
    AddNamed(*project, chosen, "delete", "delete a project with its snapshot and records", RunDelete, false);
}

}  // namespace pellwick::cli
