// Opening documents, programs and folders with the desktop's tools, and showing a file in the file manager.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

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

// Opens a document, program or folder. Without parameters a symbolic link or ".desktop" shortcut is
// resolved first; a shortcut whose target path is missing is the refusal "Could not find target file: " +
// path. An existing folder is opened with OpenFolder. Otherwise, without parameters the open tool opens the
// target; with parameters the target is started as a program with them (split at blanks, double quotes
// grouping), in the folder (the file's folder when none is given); `started` is what that program is for,
// named in the error when it does not start (ProgramNotStartedText).
[[nodiscard]] Status OpenWithShell(const ShellTools& tools, const std::string& target,
                                   const std::string& parameters, const std::string& folder,
                                   const OutsideProgram& started = kOtherProgram);

// Surrounding double quotes removed, then the folder is opened with the open tool; the error when the tool
// cannot be started.
[[nodiscard]] Status OpenFolder(const ShellTools& tools, const std::string& path);

// Surrounding double quotes removed; an existing file is shown selected in the file manager (its folder
// opened when no file manager answers); an existing folder is opened; anything else is ignored. The error
// when the open tool cannot be started.
[[nodiscard]] Status LocateInExplorer(const ShellTools& tools, const std::string& path);

}  // namespace pellwick
