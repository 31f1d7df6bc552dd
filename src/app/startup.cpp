// Start-up steps without windows.
#include "app/startup.h"

#include <cstdlib>
#include <filesystem>

#include "app/project_name.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/switches.h"
#include "common/text.h"
#include "common/text_files.h"
#include "platform/instance_channel.h"
#include "platform/program_folders.h"

namespace pellwick::app {
namespace {

// Moves settings files out of a system-owned program folder, hands over to a process that already
// shows the requested project, and picks the project to open. RunProcessStart fixes the order:
// working folder, transfer, then the instance test, and either of the last two can end the
// process. ProjectToOpenAtStart tries the command line before the remembered project. Paths are
// joined by plain concatenation, so folder arguments must end in a separator.
bool IsSettingsFileName(const std::string& name) {
    const std::string lower = LowerCase(name);
    // Has to come before the loop, where ".txt" would match this name too.
    if (lower.find("bugreport.txt") != std::string::npos) {
        return false;
    }
    // Parts match anywhere in the name, not just at its end, so "data.db-wal" is moved as well.
    for (const char* part : {".ini", ".log", ".txt", ".db", ".positions"}) {
        if (lower.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool CanWriteInto(const std::string& folder) {
    const std::string probe = folder + "test.exe";
    const bool written = SaveLinesUtf8({"testing permissions"}, probe) && FileExists(probe);
    // Only the answer matters: a probe that stays behind does no harm.
    static_cast<void>(DeleteIfExists(probe));
    return written;
}

// Trailing slashes go first, as the text after the last one would otherwise be empty: "/opt/tool/"
// gives "tool".
std::string FolderName(const std::string& folder) {
    std::string trimmed = folder;
    while (!trimmed.empty() && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const auto slash = trimmed.find_last_of('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// The first argument as a name in the data folder; nullopt when there is none or it is a path from the
// root or a switch value.
std::optional<std::string> CommandLineProjectName(const std::vector<std::string>& args) {
    if (args.empty()) {
        return std::nullopt;
    }
    std::string name = Trim(args[0]);
    if (name.empty() || name.front() == '/' || name.find('=') != std::string::npos) {
        return std::nullopt;
    }
    if (name.ends_with(".synch")) {
        name.resize(name.size() - std::string_view(".synch").size());
    }
    return name;
}

}  // namespace

TransferOutcome TransferSettings(Ui& ui, const SettingsTransferPlaces& places) {
    if (!places.programFolderIsSystemLocation) {
        return TransferOutcome::NothingToMove;
    }
    const std::string target = places.localAppDataFolder + FolderName(places.programFolder) + "/";
    std::vector<std::string> files;
    for (const std::string& name : ListFiles(places.programFolder, "*")) {
        if (IsSettingsFileName(name)) {
            files.push_back(name);
        }
    }
    if (files.empty()) {
        return TransferOutcome::NothingToMove;
    }
    if (!places.isAdmin && !CanWriteInto(places.programFolder)) {
        // Windows would restart itself with administrator rights here; the user has to start us so instead.
        static_cast<void>(
            ui.AskOkCancel("The program requires administrator privileges.\rClick OK to restart the "
                           "program as an administrator."));
        return TransferOutcome::MustEnd;
    }
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    std::string list;
    for (const auto& name : files) {
        list += "\r" + name;
    }
    ui.Information("The following files will be transferred from " + places.programFolder +
                   "\rto: " + target + list);
    for (const auto& name : files) {
        const std::string source = places.programFolder + name;
        const std::string destination = target + name;
        if (FileExists(destination)) {
            std::string question = "Overwrite destination file " + destination;
            question += "? (already exists in ";
            question += target;
            question += ")";
            if (!ui.AskOkCancel(question)) {
                continue;
            }
            // Whether it went is checked next, with the user's text.
            static_cast<void>(DeleteIfExists(destination));
        }
        if (FileExists(destination)) {
            std::string notice = "Destination file " + destination;
            notice += " already exists in ";
            notice += target;
            ui.Information(notice);
            continue;
        }
        if (CopyFileCreatingFolders(source, destination) && FileExists(destination)) {
            // Whether it went is checked next, with the user's text.
            static_cast<void>(DeleteIfExists(source));
        }
        if (FileExists(source)) {
            ui.Information("Could not move file " + source);
        }
    }
    return TransferOutcome::Moved;
}

SettingsTransferPlaces CurrentSettingsTransferPlaces(const std::vector<std::string>& args) {
    SettingsTransferPlaces places;
    places.programFolder = platform::ProgramFolder();
    places.programFolderIsSystemLocation = platform::IsSystemLocation(places.programFolder);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // XDG_DATA_HOME counts only as an absolute path; unset, empty or relative, it gives way to
    // .local/share under HOME.
    std::string base =
        xdg != nullptr && xdg[0] == '/' ? xdg : std::string(home != nullptr ? home : "") + "/.local/share";
    places.localAppDataFolder = WithTrailingBackslash(base);
    places.isAdmin = HasSwitchIn(args, "is_admin");
    return places;
}

// Lower case lets "Site" and "site" meet on the same channel, "project:site".
std::string InstanceChannelName(std::string_view projectName) {
    return "project:" + LowerCase(projectName);
}

// Reduces a path to the bare project name: "/data/Site.synch" and "Site" both give "Site".
std::string InstanceProjectName(std::string_view firstArgument) {
    const std::string argument(firstArgument);
    const auto slash = argument.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? argument : argument.substr(slash + 1);
    return ReplaceAll(fileName, ".synch", "");
}

bool SkipsInstanceTest(const std::vector<std::string>& args) {
    return HasSwitchIn(args, "download") || HasSwitchIn(args, "nomutex") || HasSwitchIn(args, "autorun");
}

// An empty name returns false without asking on the channel.
bool AnotherInstanceShowsProject(std::string_view projectName) {
    return !projectName.empty() && platform::AskInstanceToRaise(InstanceChannelName(projectName));
}

bool AnotherInstanceShowsProjectFile(const std::vector<std::string>& args, std::string_view projectFn) {
    return !SkipsInstanceTest(args) && AnotherInstanceShowsProject(InstanceProjectName(projectFn));
}

StartDecision RunProcessStart(const Context& context, const std::vector<std::string>& args) {
    std::error_code ec;
    std::filesystem::current_path(context.dataFolder, ec);
    if (TransferSettings(context.ui, CurrentSettingsTransferPlaces(args)) == TransferOutcome::MustEnd) {
        return StartDecision::EndProcess;
    }
    if (!args.empty() && !SkipsInstanceTest(args) && CheckCommandLineProjectName(args) &&
        AnotherInstanceShowsProject(InstanceProjectName(args[0]))) {
        return StartDecision::EndProcess;
    }
    return StartDecision::Continue;
}

Status CheckCommandLineProjectName(const std::vector<std::string>& args) {
    const std::optional<std::string> name = CommandLineProjectName(args);
    return name ? CheckProjectName(*name) : Status{};
}

std::optional<std::string> CommandLineProjectFn(const std::vector<std::string>& args,
                                                std::string_view dataFolder) {
    if (args.empty()) {
        return std::nullopt;
    }
    std::string path = Trim(args[0]);
    if (path.empty()) {
        return std::nullopt;
    }
    if (path.front() != '/') {
        // A switch value is no project, and a name must stay in the data folder.
        const std::optional<std::string> name = CommandLineProjectName(args);
        if (!name || !CheckProjectName(*name)) {
            return std::nullopt;
        }
        path = std::string(dataFolder) + path;
    }
    if (path.find(".synch") == std::string::npos) {
        path += ".synch";
    }
    return FileExists(path) ? std::optional<std::string>(path) : std::nullopt;
}

std::optional<std::string> ProjectToOpenAtStart(const std::vector<std::string>& args,
                                                const ApplicationSettings& settings,
                                                std::string_view dataFolder) {
    // A refused name is no typo to pass over: the command line's tasks must not run on another project.
    if (!CheckCommandLineProjectName(args)) {
        return std::nullopt;
    }
    if (auto fromArguments = CommandLineProjectFn(args, dataFolder)) {
        return fromArguments;
    }
    if (settings.openLastProjectOnStartup && !settings.lastProjectName.empty() &&
        FileExists(settings.lastProjectName)) {
        return settings.lastProjectName;
    }
    return std::nullopt;
}

}  // namespace pellwick::app
