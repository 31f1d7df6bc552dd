// The forms of the agent's name-carrying lines, matched exactly so that no PHP message fits one.
#include "serverlink/name_lines.h"

#include <algorithm>
#include <array>

namespace pellwick {
namespace {

constexpr std::size_t kDateLength = 19;  // "yyyy-mm-dd hh:nn:ss"
constexpr std::size_t kHashLength = 64;  // SHA-256 in hex

std::string_view TrimEnd(std::string_view line) {
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') {
        line.remove_suffix(1);
    }
    return line;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsDate(std::string_view text) {
    constexpr std::string_view kForm = "dddd-dd-dd dd:dd:dd";
    return text.size() == kForm.size() &&
           std::equal(kForm.begin(), kForm.end(), text.begin(),
                      [](char form, char c) { return form == 'd' ? IsDigit(c) : form == c; });
}

// Takes "|<date>" off the end of the line; false when the line does not end so.
bool TakeDate(std::string_view& line) {
    if (line.size() < kDateLength + 1 || !IsDate(line.substr(line.size() - kDateLength)) ||
        line[line.size() - kDateLength - 1] != '|') {
        return false;
    }
    line.remove_suffix(kDateLength + 1);
    return true;
}

// Takes "|<digits>" off the end; what stays must be a name.
bool TakeSizeBeforeName(std::string_view& line) {
    const std::size_t bar = line.find_last_of('|');
    if (bar == std::string_view::npos || bar == 0 || bar + 1 == line.size() ||
        !std::all_of(line.begin() + static_cast<std::ptrdiff_t>(bar) + 1, line.end(), IsDigit)) {
        return false;
    }
    line.remove_suffix(line.size() - bar);
    return true;
}

// "<path>|<size>|<date>", the file stat.
bool IsFileStat(std::string_view line) {
    return TakeDate(line) && TakeSizeBeforeName(line);
}

// "<name>|<size>|<date>|<date>|0", a snapshot's file.
bool IsSnapshotFile(std::string_view line) {
    constexpr std::string_view kEnd = "|0";
    if (!line.ends_with(kEnd)) {
        return false;
    }
    line.remove_suffix(kEnd.size());
    return TakeDate(line) && TakeDate(line) && TakeSizeBeforeName(line);
}

// "|<path>/", a snapshot's folder.
bool IsSnapshotFolder(std::string_view line) {
    return line.size() >= 2 && line.front() == '|' && line.back() == '/';
}

// "<sha256 or why not>|<name>", the hash mode's answer.
bool IsHashLine(std::string_view line) {
    for (const std::string_view verdict : {"missing|", "refused|", "unreadable|"}) {
        if (line.starts_with(verdict)) {
            return true;
        }
    }
    return line.size() > kHashLength && line[kHashLength] == '|' &&
           std::all_of(line.begin(), line.begin() + kHashLength,
                       [](char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); });
}

// The agent's reports that go on with a name to the end of the line.
bool IsNameReport(std::string_view line) {
    constexpr std::array<std::string_view, 7> kReports = {
        "saving as: ",    "***file_exists ", "***file NOT found ", "notice: creating ",
        "ftp transfer: ", "ftp upload OK: ", "location verified: "};
    return std::any_of(kReports.begin(), kReports.end(),
                       [&](std::string_view report) { return line.starts_with(report); });
}

// A section whose lines are paths and nothing else; the agent writes each in one piece.
bool IsInPathSection(const std::vector<std::string>& lines, std::size_t index) {
    if (index > 0) {
        const std::string_view previous = TrimEnd(lines[index - 1]);
        if (previous == "[remote_fn]" || previous == "[script_rootpath]") {
            return true;
        }
    }
    for (std::size_t at = index; at-- > 0;) {
        const std::string_view line = TrimEnd(lines[at]);
        if (line.starts_with('[')) {
            return line == "[unlisted names]" || line == "[unreadable folders]";
        }
    }
    return false;
}

}  // namespace

bool CarriesFileName(const std::vector<std::string>& lines, std::size_t index) {
    const std::string_view line = TrimEnd(lines[index]);
    return IsSnapshotFile(line) || IsFileStat(line) || IsSnapshotFolder(line) || IsHashLine(line) ||
           IsNameReport(line) || IsInPathSection(lines, index);
}

bool HoldsOutsideFileNames(const std::vector<std::string>& lines, std::string_view text) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos && !CarriesFileName(lines, i)) {
            return true;
        }
    }
    return false;
}

}  // namespace pellwick
