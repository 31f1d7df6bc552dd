// The shell services over the platform's process start and shortcut resolution.
#include "common/shell.h"

#include <filesystem>
#include <vector>

#include "common/text.h"
#include "common/ui.h"
#include "platform/process.h"
#include "platform/shell_open.h"

namespace pellwick {
namespace {

std::string WithoutSurroundingQuotes(const std::string& path) {
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        return path.substr(1, path.size() - 2);
    return path;
}

// The Debian packages of the programs started by default; empty for any other.
std::string_view DebianPackageOf(const std::string& program) {
    const std::string name = std::filesystem::path(program).filename().string();
    if (name == "meld") {
        return "meld";
    }
    if (name == "xdg-open") {
        return "xdg-utils";
    }
    return {};
}

bool Start(const std::vector<std::string>& argv, const std::string& folder, const OutsideProgram& role) {
    try {
        platform::StartDetached(argv, folder);
        return true;
    } catch (const platform::CommandStartError& e) {
        CurrentUi().Error(ProgramNotStartedText(role, e.Program(), e.Reason()));
        return false;
    }
}

std::string ParentFolder(const std::string& path) {
    return std::filesystem::absolute(std::filesystem::path(path)).parent_path().string();
}

}  // namespace

std::string ProgramNotStartedText(const OutsideProgram& role, const std::string& program,
                                  const std::string& reason) {
    std::string text = "Could not start the " + std::string(role.what) + " \"" + program + "\"";
    if (!role.setting.empty()) {
        text += " (setting: " + std::string(role.setting) + ")";
    }
    // A file that is there but would not run is no matter of installing; the system's reason says why.
    const bool present = platform::ProgramExists(program) ||
                         (program.find('/') != std::string::npos && platform::IsExistingFile(program));
    if (present) {
        return text + ": " + reason + ".";
    }
    text += ": it is not installed.";
    if (const std::string_view package = DebianPackageOf(program); !package.empty()) {
        return text + " Install the Debian package \"" + std::string(package) + "\".";
    }
    return text +
           (role.setting.empty() ? " Install it." : " Install it, or name another program in that setting.");
}

int OpenWithShell(const ShellTools& tools, const std::string& target, const std::string& parameters,
                  const std::string& folder, const OutsideProgram& started) {
    std::string resolvedTarget = target;
    std::string workingFolder = folder;
    if (parameters.empty()) {
        if (auto shortcut = platform::ResolveShortcut(target)) {
            const std::string& path = shortcut->targetPath;
            const bool toFolder = platform::IsExistingFolder(path);
            if (!toFolder && path.find('/') != std::string::npos && !platform::IsExistingFile(path)) {
                CurrentUi().Information("Could not find target file: " + path);
                return -1;
            }
            if (toFolder || shortcut->kind == platform::ShortcutKind::DesktopLink) {
                resolvedTarget = path;
            }
        }
    }
    if (platform::IsExistingFile(resolvedTarget)) {
        // Absolute, because the tool runs in the file's folder, where a relative path means something else.
        resolvedTarget = std::filesystem::absolute(resolvedTarget).string();
        if (workingFolder.empty())
            workingFolder = ParentFolder(resolvedTarget);
    }
    if (platform::IsExistingFolder(resolvedTarget)) {
        OpenFolder(tools, resolvedTarget);
        return 0;
    }
    if (!workingFolder.empty() && !platform::IsExistingFolder(workingFolder))
        workingFolder.clear();
    std::vector<std::string> argv;
    if (parameters.empty()) {
        argv = {tools.openTool, resolvedTarget};
    } else {
        argv.push_back(resolvedTarget);
        for (auto& word : SplitQuoted(parameters, ' '))
            argv.push_back(std::move(word));
    }
    return Start(argv, workingFolder, parameters.empty() ? kFileOpener : started) ? kShellOpenStarted
                                                                                  : kShellOpenNotStarted;
}

bool OpenFolder(const ShellTools& tools, const std::string& path) {
    return Start({tools.openTool, WithoutSurroundingQuotes(path)}, "", kFileOpener);
}

void LocateInExplorer(const ShellTools& tools, const std::string& path) {
    std::string plain = WithoutSurroundingQuotes(path);
    if (platform::IsExistingFile(plain)) {
        if (!platform::ShowItemInFileManager(tools.dbusSendTool, plain))
            OpenFolder(tools, ParentFolder(plain));
    } else if (platform::IsExistingFolder(plain)) {
        OpenFolder(tools, plain);
    }
}

}  // namespace pellwick
