// Shortcut resolution (symbolic links, freedesktop ".desktop" entries) and the FileManager1 D-Bus call.
#include "platform/shell_open.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/process.h"

namespace pellwick::platform {
namespace {

// Finds out what a shortcut points at, tests paths and asks the file manager to reveal a file.
// ResolveShortcut looks at the entry itself: a symbolic link yields its target, a regular
// ".desktop" file goes to ResolveDesktopEntry, which collects the keys of the main group and picks
// the link's path or the program's first word. ShowItemInFileManager makes the path absolute,
// turns it into a URI with FileUri and runs the given dbus-send program, taking its exit code as
// the answer.
bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        // Only the text is lowered, so the suffix must be passed in lower case.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// Gives -1 for a character that is no hex digit, which PercentDecode uses to spot a malformed
// escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%20" becomes 2 * 16 + 0 = 32, a blank. A "%" without two hex digits after it is copied as it
// stands.
std::string PercentDecode(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The first word of an Exec line; a double-quoted word keeps its blanks, and \" stands for a quote.
std::string FirstExecWord(const std::string& exec) {
    std::string word;
    size_t i = 0;
    while (i < exec.size() && exec[i] == ' ')
        ++i;
    if (i < exec.size() && exec[i] == '"') {
        // A quoted "/opt/my app/run" followed by %f gives /opt/my app/run. Without a closing quote
        // the rest of the line is the word.
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            // Skips the backslash and takes the next character literally, so an escaped quote does
            // not end the word.
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            word += exec[i];
        }
        return word;
    }
    while (i < exec.size() && exec[i] != ' ')
        word += exec[i++];
    return word;
}

// Reads the whole file before deciding, since the keys may come in any order; a repeated key keeps
// its last value.
std::optional<Shortcut> ResolveDesktopEntry(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::string line, group, type, url, exec;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            group = line;
            continue;
        }
        // Other groups, such as those for extra actions, can have their own Exec line, which must
        // not replace the main one.
        if (group != "[Desktop Entry]")
            continue;
        if (line.rfind("Type=", 0) == 0)
            type = line.substr(5);
        if (line.rfind("URL=", 0) == 0)
            url = line.substr(4);
        if (line.rfind("Exec=", 0) == 0)
            exec = line.substr(5);
    }
    if (type == "Link") {
        if (url.rfind("file://", 0) == 0)
            return Shortcut{ShortcutKind::DesktopLink, PercentDecode(url.substr(7))};
        if (!url.empty() && url[0] == '/')
            return Shortcut{ShortcutKind::DesktopLink, url};
        return std::nullopt;  // a web address: nothing local to check
    }
    if (type == "Application" && !exec.empty()) {
        return Shortcut{ShortcutKind::DesktopApplication, FirstExecWord(exec)};
    }
    return std::nullopt;
}

}  // namespace

// Follows one step only: the target may be a link itself and need not exist. A link to a
// ".desktop" file is reported as a symbolic link.
std::optional<Shortcut> ResolveShortcut(const std::string& path) {
    struct stat own {};
    if (lstat(path.c_str(), &own) != 0)
        return std::nullopt;
    if (S_ISLNK(own.st_mode)) {
        std::error_code error;
        std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return std::nullopt;
        // A relative target counts from the link's folder, not the working folder: /a/b/link
        // pointing to ../c gives /a/b/../c, normalised to /a/c.
        if (target.is_relative())
            target = std::filesystem::path(path).parent_path() / target;
        return Shortcut{ShortcutKind::SymbolicLink, target.lexically_normal().string()};
    }
    if (S_ISREG(own.st_mode) && EndsWithIgnoringCase(path, ".desktop"))
        return ResolveDesktopEntry(path);
    return std::nullopt;
}

// Anything that is not a folder counts, devices and sockets included; a dangling link gives false.
bool IsExistingFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsExistingFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileUri(const std::string& absolutePath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : absolutePath) {
        // A plain char may be negative, which would break the index into kHex. The two bytes of
        // "é", C3 and A9, become %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

bool ShowItemInFileManager(const std::string& dbusSendProgram, const std::string& path) {
    if (!ProgramExists(dbusSendProgram))
        return false;
    std::error_code error;
    // The file manager has its own working folder, so a relative path would mean something else
    // there. This does not check that the file exists.
    std::string absolute = std::filesystem::absolute(path, error).string();
    if (error)
        return false;
    // The URI holds no "," (percent-encoded), which dbus-send would take as an array separator.
    std::string output;
    try {
        // --print-reply makes dbus-send wait for the answer, at most 5000 ms, so its exit code
        // tells whether the call succeeded. The captured text is dropped.
        return RunCommandCaptureOutput(
                   {dbusSendProgram, "--session", "--print-reply", "--reply-timeout=5000",
                    "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                    "org.freedesktop.FileManager1.ShowItems", "array:string:" + FileUri(absolute), "string:"},
                   "", output) == 0;
    } catch (const CommandStartError&) {
        return false;
    }
}

}  // namespace pellwick::platform
