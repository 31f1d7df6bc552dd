// Runs the check tools from an argument vector (no shell) and reads their combined output.
#include "upload/script_checks.h"

#include <vector>

#include "common/text.h"
#include "platform/process.h"

namespace pellwick::upload {
namespace {

// Both standard output and standard error, in the order written; the tools write UTF-8 here.
std::string RunTool(const std::vector<std::string>& argv, const std::string& workingFolder) {
    std::string output;
    // The exit code is not read: only the texts of the output decide, as the tools differ in their codes.
    (void)platform::RunCommandCaptureOutput(argv, workingFolder, output);
    return output;
}

// mcs closes with "Compilation failed: 1 error(s), 0 warnings", which would count the ignored CS5001 too.
std::vector<std::string> LinesWithoutCompilerTally(const std::string& output) {
    std::vector<std::string> kept;
    for (std::string& line : Explode(ReplaceAll(output, "\r\n", "\n"), "\n", false)) {
        if (!line.starts_with("Compilation failed:")) {
            kept.push_back(std::move(line));
        }
    }
    return kept;
}

}  // namespace

bool CheckPhpScript(const std::string& path, const std::string& phpPath, const Context& process) {
    const std::string output = RunTool({phpPath, "-l", path}, process.tempFolder);
    if (output.find("No syntax errors") != std::string::npos) {
        return true;
    }
    process.ui.Information("Compile_PHP_Script: " + output);
    return false;
}

bool CheckCsScript(const std::string& path, const std::string& compilerPath, const Context& process) {
    const std::vector<std::string> lines = LinesWithoutCompilerTally(
        ReplaceAll(RunTool({compilerPath, path}, process.tempFolder), "error CS5001:", ""));
    std::size_t first = 0;
    while (first < lines.size() && lines[first].find("error") == std::string::npos) {
        ++first;
    }
    if (first == lines.size()) {
        return true;
    }
    std::string shown;
    for (std::size_t i = first; i < lines.size(); ++i) {
        shown += (i == first ? "" : "\n") + lines[i];
    }
    process.ui.Information(shown);
    return false;
}

}  // namespace pellwick::upload
