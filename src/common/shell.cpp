// The shell services over the platform's process start and shortcut resolution.
#include "common/shell.h"

#include <filesystem>
#include <vector>

#include "common/text.h"
#include "platform/process.h"
#include "platform/shell_open.h"

namespace pellwick {
namespace {

std::string WithoutSurroundingQuotes(const std::string& path) {
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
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

Status Start(const std::vector<std::string>& argv, const std::string& folder, const OutsideProgram& role) {
    try {
        platform::StartDetached(argv, folder);
        return {};
    } catch (const platform::CommandStartError& e) {
        return Error{ProgramNotStartedText(role, e.Program(), e.Reason())};
    }
}

std::string ParentFolder(const std::string& path) {
    // Made absolute first, since a bare "a.txt" has an empty parent path.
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

Status OpenWithShell(const ShellTools& tools, const std::string& target, const std::string& parameters,
                     const std::string& folder, const OutsideProgram& started) {
    std::string resolvedTarget = target;
    std::string workingFolder = folder;
    if (parameters.empty()) {
        if (auto shortcut = platform::ResolveShortcut(target)) {
            const std::string& path = shortcut->targetPath;
            const bool toFolder = platform::IsExistingFolder(path);
            if (!toFolder && path.find('/') != std::string::npos && !platform::IsExistingFile(path)) {
                return Error{"Could not find target file: " + path, ErrorKind::Refusal};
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
        return OpenFolder(tools, resolvedTarget);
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
    return Start(argv, workingFolder, parameters.empty() ? kFileOpener : started);
}

Status OpenFolder(const ShellTools& tools, const std::string& path) {
    return Start({tools.openTool, WithoutSurroundingQuotes(path)}, "", kFileOpener);
}

Status LocateInExplorer(const ShellTools& tools, const std::string& path) {
    std::string plain = WithoutSurroundingQuotes(path);
    if (platform::IsExistingFile(plain)) {
        if (!platform::ShowItemInFileManager(tools.dbusSendTool, plain))
            return OpenFolder(tools, ParentFolder(plain));
    } else if (platform::IsExistingFolder(plain)) {
        return OpenFolder(tools, plain);
    }
    return {};
}

}  // namespace pellwick
