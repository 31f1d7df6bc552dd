// Opening documents, programs and folders with the desktop's tools, and showing a file in the file manager.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

// An outside program as the user meets it: what it is for, and the setting that names it (empty: none).
struct OutsideProgram {
    std::string_view what;
    std::string_view setting;
};
inline constexpr OutsideProgram kDiffTool{"diff tool", "WinMerge Location in Options"};
inline constexpr OutsideProgram kEditor{"editor", "Editor in Options"};
inline constexpr OutsideProgram kFileOpener{"file opener", ""};
inline constexpr OutsideProgram kOtherProgram{"program", ""};

// Why `program` did not start, in the program's words: what it is for, the setting that names it, and, when
// it is not installed, the Debian package that provides it. reason: the system's text.
std::string ProgramNotStartedText(const OutsideProgram& role, const std::string& program,
                                  const std::string& reason);

// The outside programs these services start, handed down in the Context; settings with these defaults.
struct ShellTools {
    std::string openTool = "xdg-open";       // opens a document or folder with the user's default program
    std::string dbusSendTool = "dbus-send";  // asks the file manager to show a file selected
};

// Results of OpenWithShell besides 0 (a folder was opened) and -1 (broken shortcut). As with the shell
// call the callers were written for, a value above 32 means the program was started.
inline constexpr int kShellOpenStarted = 42;
inline constexpr int kShellOpenNotStarted = 2;

// Opens a document, program or folder. Without parameters a symbolic link or ".desktop" shortcut is
// resolved first; a shortcut whose target path is missing shows "Could not find target file: " + path and
// gives -1. An existing folder is opened with OpenFolder (0). Otherwise, without parameters the open tool
// opens the target; with parameters the target is started as a program with them (split at blanks,
// double quotes grouping), in the folder (the file's folder when none is given); `started` is what that
// program is for, named when it does not start.
int OpenWithShell(const ShellTools& tools, const std::string& target, const std::string& parameters,
                  const std::string& folder, const OutsideProgram& started = kOtherProgram);

// Surrounding double quotes removed, then the folder is opened with the open tool. False (after an error
// box) when the tool cannot be started.
bool OpenFolder(const ShellTools& tools, const std::string& path);

// Surrounding double quotes removed; an existing file is shown selected in the file manager (its folder
// opened when no file manager answers); an existing folder is opened; anything else is ignored.
void LocateInExplorer(const ShellTools& tools, const std::string& path);

}  // namespace pellwick
