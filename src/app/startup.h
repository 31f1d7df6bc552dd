// The start-up steps that need no window: the settings transfer, the one-project-one-instance test and the
// choice of the first project.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/application_settings.h"
#include "common/context.h"
#include "common/result.h"

namespace pellwick::app {

// Where old settings files may lie and where they go.
struct SettingsTransferPlaces {
    std::string programFolder;       // ends in "/"
    std::string localAppDataFolder;  // ends in "/"
    bool programFolderIsSystemLocation = false;
    bool isAdmin = false;  // the is_admin switch: the write test counts as passed
};

enum class TransferOutcome { NothingToMove, Moved, MustEnd };

// Moves settings files (".ini", ".log", ".txt", ".db", ".positions" in the name) out of a program folder in a
// system location into the local application-data folder + the program folder's name, asking before it
// overwrites. Without the right to change the program folder it shows the administrator question and the
// process must end (there is no restart with other rights here).
TransferOutcome TransferSettings(Ui& ui, const SettingsTransferPlaces& places);

// The places of this process: the program's folder, $XDG_DATA_HOME (or ~/.local/share), the is_admin switch
// among the arguments.
SettingsTransferPlaces CurrentSettingsTransferPlaces(const std::vector<std::string>& args);

// The channel of the single-instance test for a project name (letter case ignored).
std::string InstanceChannelName(std::string_view projectName);
// The project name a first argument stands for: its file name without folder, every ".synch" removed.
std::string InstanceProjectName(std::string_view firstArgument);
// download, nomutex and autorun skip the project mutex and the instance test.
bool SkipsInstanceTest(const std::vector<std::string>& args);
// True when another process shows the project and was asked to come to the front: this process ends.
[[nodiscard]] bool AnotherInstanceShowsProject(std::string_view projectName);

// The start timer's test for the project it is about to open: the same as at process start.
[[nodiscard]] bool AnotherInstanceShowsProjectFile(const std::vector<std::string>& args,
                                                   std::string_view projectFn);

enum class StartDecision { Continue, EndProcess };

// The process start before any window, run once by main: the data folder becomes the working folder, the
// settings transfer, then the instance test for the first argument.
StartDecision RunProcessStart(const Context& context, const std::vector<std::string>& args);

// The refusal of the first argument when it names a project in the data folder (it is no absolute path and
// no "name=value") by a name that is not a plain file name (CheckProjectName, ".synch" taken off).
[[nodiscard]] Status CheckCommandLineProjectName(const std::vector<std::string>& args);
// The project file named by the first argument (".synch" appended when missing, a bare name in the data
// folder), when it exists and its name passes the check above; a relative "name=value" names none.
std::optional<std::string> CommandLineProjectFn(const std::vector<std::string>& args,
                                                std::string_view dataFolder);
// The project to open when the start timer runs: the command line's, else the last one when the option is on;
// none when the command line's name is refused.
std::optional<std::string> ProjectToOpenAtStart(const std::vector<std::string>& args,
                                                const ApplicationSettings& settings,
                                                std::string_view dataFolder);

}  // namespace pellwick::app
