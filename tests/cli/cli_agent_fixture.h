// What the pellwick-cli tests share: a run with its output caught, files written with their times, and
// a project file for a project on the test agent written through the program's own settings store.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "common/folders.h"
#include "support/temp_folder.h"

namespace pellwick::testing {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// RunCli with its standard output and error caught.
CliRun RunCliCaught(const std::vector<std::string>& args, const ResolvedFolders& folders);

// A data folder and a local root, and pellwick-cli run over that data folder.
struct CliFolders {
    CliRun Run(const std::vector<std::string>& args) const;

    TempFolder data;
    TempFolder local;
};

// The prefix and the running test's name, "/" made "_": the project lock is machine-wide, so tests that run
// side by side each need a project of their own, and a parameterised test's name holds a "/", which a
// project name may not.
std::string TestProjectName(const std::string& prefix);

// The file's bytes; none when it is missing.
std::string ReadFileBytes(const std::string& path);
// Writes the file, and the folders it needs.
void WriteFileBytes(const std::string& path, const std::string& bytes);
void WriteFileBytes(const std::string& path, const std::string& bytes, std::time_t modified);

// The hours the server's clock (PHP runs in UTC) is ahead of the local one, so that the snapshot's times
// are local times and equal times make identical pairs in every season.
double ServerAheadHours();

// A project on the test agent over HTTP; the other settings keep the program's defaults.
struct AgentProjectSettings {
    std::string localRoot;
    std::string remoteRoot;
    std::string agentUrl;
    std::string username;
    std::string password;
    std::optional<double> serverTimeAheadBy = std::nullopt;
};

// Writes data/<name>.synch, its password kept as the program keeps secrets.
void WriteAgentProject(const TempFolder& data, const std::string& name, const AgentProjectSettings& project);

}  // namespace pellwick::testing

// The command-line tests' own names for what they use most.
namespace pellwick::cli {
using testing::CliRun;
using testing::ReadFileBytes;
using testing::WriteFileBytes;
}  // namespace pellwick::cli
