// Desktop-shell pieces for opening documents: shortcut resolution and revealing a file in the file manager.
#pragma once

#include <optional>
#include <string>

namespace pellwick::platform {

enum class ShortcutKind {
    SymbolicLink,
    DesktopLink,        // a ".desktop" file of Type=Link pointing at a local path
    DesktopApplication  // a ".desktop" file of Type=Application; the path is its program
};

struct Shortcut {
    ShortcutKind kind;
    std::string targetPath;  // absolute, or a bare program name for an application found through PATH
};

// The shortcut's target when the path is a symbolic link or a ".desktop" file (letter case ignored) with
// a local target; nullopt otherwise, also when the shortcut cannot be read.
[[nodiscard]] std::optional<Shortcut> ResolveShortcut(const std::string& path);

[[nodiscard]] bool IsExistingFile(const std::string& path);    // a file, not a folder (links followed)
[[nodiscard]] bool IsExistingFolder(const std::string& path);  // links followed

// "file://" + the absolute path, every byte outside the unreserved set and "/" percent-encoded.
[[nodiscard]] std::string FileUri(const std::string& absolutePath);

// Asks the desktop's file manager over D-Bus (org.freedesktop.FileManager1 ShowItems, through the given
// dbus-send program) to show the file selected. False when the program is missing or no file manager
// answered; waits at most a few seconds for the answer.
[[nodiscard]] bool ShowItemInFileManager(const std::string& dbusSendProgram, const std::string& path);

}  // namespace pellwick::platform
