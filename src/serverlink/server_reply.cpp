// The reply check: custom errors, error and warning text, web-server error pages, the agent version.
#include "serverlink/server_reply.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>

#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"
#include "common/utf8.h"
#include "serverlink/agent_client.h"
#include "serverlink/name_lines.h"
#include "serverlink/script_version.h"
#include "serverlink/section_reader.h"

namespace pellwick {
namespace {

constexpr std::size_t kReasonLength = 500;
// A status below this is a success; a web page in the agent's place is looked for only then.
constexpr int kFirstUnsuccessfulStatus = 300;

// Up to `count` UTF-8 characters from `from`, never cutting a character.
std::string CharactersFrom(const std::string& text, std::size_t from, std::size_t count) {
    std::size_t end = from;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && IsUtf8Trail(text[end])) {
            ++end;
        }
    }
    return text.substr(from, end - from);
}

// The reply lower-cased and joined by CR LF, with where each line starts in it, so that a position found
// in the text names its line. The markers are ASCII, so ASCII lower case keeps every position.
class ReplyText {
  public:
    explicit ReplyText(const std::vector<std::string>& lines) : lines_(lines) {
        std::size_t size = 0;
        for (const std::string& line : lines) {
            size += line.size() + 2;
        }
        text_.reserve(size);
        starts_.reserve(lines.size());
        for (const std::string& line : lines) {
            if (!starts_.empty()) {
                text_ += "\r\n";
            }
            starts_.push_back(text_.size());
            for (const char c : line) {
                text_.push_back(AsciiLowerCase(c));
            }
        }
    }

    const std::string& Text() const { return text_; }

    // Up to `count` bytes of the reply as the server wrote it, from a position found in Text().
    std::string OriginalFrom(std::size_t position, std::size_t count) const {
        std::string original;
        for (std::size_t line = LineAt(position); line < lines_.size() && original.size() < count; ++line) {
            if (line > 0 && starts_[line] > position) {
                original += "\r\n";
            }
            const std::size_t from = starts_[line] > position ? 0 : position - starts_[line];
            original += std::string_view(lines_[line]).substr(std::min(from, lines_[line].size()));
        }
        return original.substr(0, count);
    }

    // Where the first `marker` stands outside the lines that carry names; npos when nowhere.
    std::size_t Find(std::string_view marker) const {
        std::size_t position = text_.find(marker);
        while (position != std::string::npos) {
            const std::size_t line = LineAt(position);
            if (!CarriesFileName(lines_, line)) {
                return position;
            }
            if (line + 1 == starts_.size()) {
                return std::string::npos;
            }
            position = text_.find(marker, starts_[line + 1]);
        }
        return position;
    }

    // Where the line "[file contents]" starts, after which the bytes are the file's; npos when absent.
    std::size_t FileContentsStart() const {
        constexpr std::string_view kHeader = "[file contents]";
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            std::string_view line = std::string_view(text_).substr(starts_[i], lines_[i].size());
            while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') {
                line.remove_suffix(1);
            }
            if (line == kHeader) {
                return starts_[i];
            }
        }
        return std::string::npos;
    }

  private:
    std::size_t LineAt(std::size_t position) const {
        return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), position) -
                                        starts_.begin()) -
               1;
    }

    const std::vector<std::string>& lines_;
    std::string text_;
    std::vector<std::size_t> starts_;
};

// The user reads the reason with every "<br>" as a line break, in the letter case the server wrote: a path
// in it may name a folder on a server whose names are case-sensitive.
std::string ReasonFrom(const ReplyText& reply, std::size_t position) {
    constexpr std::size_t kLongestCharacter = 4;
    return CharactersFrom(
        ReplaceAllIgnoreCase(reply.OriginalFrom(position, kReasonLength * kLongestCharacter), "<br>", "\r\n"),
        0, kReasonLength);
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

// A page that a firewall or the host's protection (a captcha, a bot check) answered in the agent's place:
// HTML, and no version of the agent in it. Its title names it; nothing else in it is the agent's.
std::optional<Error> WebPageInPlaceOfAgent(const std::vector<std::string>& lines) {
    if (!ReadSectionText(lines, "script version").empty()) {
        return std::nullopt;
    }
    const ReplyText reply(lines);
    const std::string& text = reply.Text();
    const std::size_t title = text.find("<title>");
    if (title == std::string::npos && text.find("<html") == std::string::npos) {
        return std::nullopt;
    }
    std::string said =
        "The server answered with a web page, not the agent (a firewall or the host's protection may have "
        "caught the request)";
    if (title != std::string::npos) {
        const std::size_t start = title + std::string_view("<title>").size();
        const std::size_t end = text.find("</title>", start);
        const std::string name =
            Trim(reply.OriginalFrom(start, end == std::string::npos ? text.size() - start : end - start));
        if (!name.empty()) {
            said += ": " + name;
        }
    }
    return Error{said};
}

// CheckServerReply after the reply was kept.
Status CheckKeptReply(const std::vector<std::string>& lines, std::string_view url) {
    const std::string customError = ReadSectionText(lines, "custom error");
    if (!customError.empty()) {
        return Error{customError, ErrorKind::AgentReport};
    }

    const ReplyText reply(lines);
    const std::string& text = reply.Text();
    // A file named "[file contents]" is a line holding more than that, so it ends no check early.
    const std::size_t contents = reply.FileContentsStart();
    const auto beforeContents = [&](std::size_t position) {
        return contents == std::string::npos || position < contents;
    };
    // Notices (a failed fwrite is one) and the upload's "ERROR saving file" report failures too.
    constexpr std::array<std::string_view, 8> kMarkers = {
        "warning:",  "error:",  "<b>parse error</b>", "<b>warning", "<b>fatal error",
        "<b>notice", "notice:", "error saving file"};
    for (const std::string_view marker : kMarkers) {
        const std::size_t position = reply.Find(marker);
        if (position == std::string::npos) {
            continue;
        }
        if (beforeContents(position)) {
            return Error{ReasonFrom(reply, position), ErrorKind::AgentReport};
        }
        break;
    }

    const std::size_t title = reply.Find("<title>");
    if (title != std::string::npos && beforeContents(title)) {
        const std::size_t start = title + std::string_view("<title>").size();
        const std::size_t end = text.find("</title>", start);
        return Error{ReplaceAllIgnoreCase(
            reply.OriginalFrom(start, end == std::string::npos ? text.size() - start : end - start), "<br>",
            "\r\n")};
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

}  // namespace

Status CheckServerStatus(int httpStatus, std::string_view statusText, std::string_view url) {
    constexpr int kFirstServerError = 500;
    if (httpStatus < kFirstServerError) {
        return {};
    }
    return Error{"The server answered " + std::to_string(httpStatus) + " " + std::string(statusText) +
                 "; the reply may be incomplete - URL:" + std::string(url)};
}

Status CheckAgentReply(const AgentReply& reply, const std::vector<std::string>& lines, std::string_view url,
                       const std::string& lastReplyFn) {
    KeepLastReply(lines, lastReplyFn);
    // Read before the markers: a page's own scripts and texts may hold "error:".
    if (reply.Status() < kFirstUnsuccessfulStatus) {
        if (std::optional<Error> page = WebPageInPlaceOfAgent(lines)) {
            return *page;
        }
    }
    if (Status checked = CheckKeptReply(lines, url); !checked) {
        return checked;
    }
    return CheckServerStatus(reply.Status(), reply.StatusText(), url);
}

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
    return CheckKeptReply(lines, url);
}

}  // namespace pellwick
