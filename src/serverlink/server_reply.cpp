// The reply check: custom errors, error and warning text, web-server error pages, the agent version.
#include "serverlink/server_reply.h"

#include <array>
#include <optional>
#include <ostream>

#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"
#include "serverlink/script_version.h"
#include "serverlink/section_reader.h"

namespace pellwick {
namespace {

constexpr std::size_t kReasonLength = 500;

// Up to `count` UTF-8 characters from `from`, never cutting a character.
std::string CharactersFrom(const std::string& text, std::size_t from, std::size_t count) {
    std::size_t end = from;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
    }
    return text.substr(from, end - from);
}

// Where the first marker of this kind stands. The agent's own progress lines "notice: creating <folder>"
// are no PHP notice.
std::size_t FindMarker(const std::string& text, std::string_view marker) {
    constexpr std::string_view kFolderNotice = "notice: creating ";
    std::size_t position = text.find(marker);
    while (position != std::string::npos && marker == "notice:" &&
           text.compare(position, kFolderNotice.size(), kFolderNotice) == 0) {
        position = text.find(marker, position + 1);
    }
    return position;
}

// A copy for the user to look at, written before every check: without the flush to disk of the project's
// files, which would cost more than a small upload's whole request. It is written over the old bytes: a
// file emptied first is written to the disk when closed (ext4), once for every download chunk.
void KeepLastReply(const std::vector<std::string>& lines, const std::string& path) {
    static_cast<void>(OverwriteFileInPlace(path, [&](std::ostream& out) {
        out << "\xEF\xBB\xBF";
        const std::size_t count = !lines.empty() && lines.back().empty() ? lines.size() - 1 : lines.size();
        for (std::size_t i = 0; i < count; ++i) {
            out << lines[i] << "\r\n";
        }
    }));
}

}  // namespace

std::vector<std::string> UnlistedNameMessages(const std::vector<std::string>& lines) {
    std::vector<std::string> messages;
    for (const std::string& path : ReadSection(lines, "unlisted names")) {
        messages.push_back("Left out of the server's listing, the name holds a line break or \"|\": " + path);
    }
    return messages;
}

std::string LastReplyFn(std::string_view dataFolder) {
    return std::string(dataFolder) + std::string(kLastReplyFileName);
}

Status CheckServerReply(const std::vector<std::string>& lines, std::string_view url,
                        const std::string& lastReplyFn) {
    KeepLastReply(lines, lastReplyFn);

    const std::string customError = ReadSectionText(lines, "custom error");
    if (!customError.empty()) {
        return Error{customError, ErrorKind::AgentReport};
    }

    // The markers are ASCII, so ASCII lower case keeps every position; file contents may be any bytes.
    const std::string text = ReplaceAll(AsciiLowerCase(JoinLines(lines)), "<br>", "\r\n");
    const std::size_t contents = text.find("file contents");
    const auto beforeContents = [&](std::size_t position) {
        return contents == std::string::npos || position < contents;
    };
    // Notices (a failed fwrite is one) and the upload's "ERROR saving file" report failures too.
    constexpr std::array<std::string_view, 8> kMarkers = {
        "warning:",  "error:",  "<b>parse error</b>", "<b>warning", "<b>fatal error",
        "<b>notice", "notice:", "error saving file"};
    for (const std::string_view marker : kMarkers) {
        const std::size_t position = FindMarker(text, marker);
        if (position == std::string::npos) {
            continue;
        }
        if (beforeContents(position)) {
            return Error{LowerCase(CharactersFrom(text, position, kReasonLength)), ErrorKind::AgentReport};
        }
        break;
    }

    const std::size_t title = text.find("<title>");
    if (title != std::string::npos && beforeContents(title)) {
        const std::size_t start = title + std::string_view("<title>").size();
        const std::size_t end = text.find("</title>", start);
        return Error{text.substr(start, end == std::string::npos ? std::string::npos : end - start)};
    }

    const std::optional<int> build = ScriptBuildNumber(ReadSectionText(lines, "script version"));
    if (!build) {
        return Error{
            "Invalid script version on server or script not accessible.\r\rPlease make sure the "
            "application location " +
            std::string(url) + " is valid"};
    }
    if (*build < kMinimumScriptBuild) {
        return Error{
            "Script version too old. \r\n\r\nYou will need to upgrade your pellwick.php script into the "
            "newer version\r\nCurrent script version: " +
            std::to_string(*build) + "\r\nMinimum required: " + std::to_string(kMinimumScriptBuild)};
    }
    return {};
}

}  // namespace pellwick
