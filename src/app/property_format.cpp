// Value forms of the property store file.
#include "app/property_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "common/text.h"
#include "common/text_files.h"

namespace pellwick::app {

std::string Escape(std::string_view text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) {
        return {};
    }
    std::vector<std::string> lines = SplitLines(trimmed);
    for (auto& line : lines) {
        line.insert(0, 1, '>');
    }
    return Trim(JoinLines(lines));
}

std::string Unescape(std::string_view text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) {
        return {};
    }
    std::vector<std::string> lines = SplitLines(trimmed);
    for (auto& line : lines) {
        if (!line.empty() && line.front() == '>') {
            line.erase(0, 1);
        }
    }
    return Trim(JoinLines(lines));
}

std::string FormatPropertyNumber(double value) {
    // to_chars ignores the process locale, which the window toolkit may have set to a "," decimal mark.
    const double single = static_cast<double>(static_cast<float>(value));
    // The largest finite float needs 39 digits before the point; with sign, point and five
    // decimals that is 46 characters, so 64 are enough. No terminator is written, which is why the
    // string is built up to result.ptr.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), single, std::chars_format::fixed, 5);
    return std::string(buffer.data(), result.ptr);
}

double ParsePropertyNumber(std::string_view text) {
    const std::string trimmed = Trim(text);
    std::string_view digits = trimmed;
    // from_chars does not accept a leading "+", so it is taken off first.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must use up the whole text: "12abc" and "1,5" both give 0. from_chars also reads
    // "inf" and "nan", which the finite test turns into 0.
    if (digits.empty() || result.ec != std::errc{} || result.ptr != digits.data() + digits.size() ||
        !std::isfinite(value)) {
        return 0;
    }
    return value;
}

// A fraction is refused, not cut: "21.00000" stops at the point and gives empty, as does a number
// too large for int. Callers choose their own fallback, -1 for an item index and 0 for a bound.
std::optional<int> ParsePropertyInteger(std::string_view text) {
    const std::string trimmed = Trim(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    int value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || result.ec != std::errc{} || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

int ParseItemIndex(std::string_view text) {
    return ParsePropertyInteger(text).value_or(-1);
}

int ParseBound(std::string_view text) {
    return ParsePropertyInteger(text).value_or(0);
}

std::string FormatPropertyDate(DateTime date) {
    return FormatDateTimeMs(date);
}

DateTime ParsePropertyDate(std::string_view text) {
    if (const auto date = ParseDateTimeMs(Trim(text))) {
        return *date;
    }
    // The whole part of a DateTime is the day, so floor drops the time.
    return std::floor(Now());
}

// The selected flag is not written, so rows read back from this form are unselected.
std::vector<std::string> FormatListViewItems(const std::vector<ListViewItem>& items) {
    std::vector<std::string> lines;
    lines.reserve(items.size());
    for (const auto& item : items) {
        std::string line = "<checked>";
        line += item.checked ? "1" : "0";
        line += "<caption>";
        line += item.caption;
        for (const auto& sub : item.subItems) {
            line += "<FF>";
            line += sub;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<ListViewItem> ParseListViewItems(std::string_view value) {
    std::vector<ListViewItem> items;
    for (const auto& line : SplitLines(value)) {
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string> parts = Explode(line, "<FF>", true);
        if (parts.empty()) {
            continue;
        }
        ListViewItem item;
        const std::string& first = parts.front();
        const auto captionAt = first.find("<caption>");
        if (captionAt != std::string::npos) {
            item.caption = first.substr(captionAt + std::string_view("<caption>").size());
            item.checked = first.find("<checked>1") != std::string::npos;
        } else {
            const std::vector<std::string> flags = Explode(first, "#", false);
            item.caption = flags.empty() ? std::string() : flags[0];
            item.checked = flags.size() > 1 && flags[1] == "1";
            item.selected = flags.size() > 2 && flags[2] == "1";
        }
        item.subItems.assign(parts.begin() + 1, parts.end());
        items.push_back(std::move(item));
    }
    return items;
}

std::string FormatColumnWidths(const std::vector<int>& widths) {
    std::string text;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(widths[i]);
    }
    return text;
}

std::string RenameLegacyKeys(std::string_view text) {
    // The pairs name just the control part of a key, so the property after the dot stays:
    // "edFTP_port.Value" becomes "edFtpPort.Value".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kRenames{{
        {"ed_filter_exclude", "edFilterExclude"},
        {"ed_filter_include", "edFilterInclude"},
        {"edFTP_hostname", "edFtpHostName"},
        {"edFTP_port", "edFtpPort"},
        {"edFTP_username", "edFtpUsername"},
        {"edFTP_password", "edFtpPassword"},
        {"cb_FTP_supports_R", "cbFtpSupportsR"},
        {"edSSH_Hostname", "edSshHostName"},
        {"edSSH_Username", "edSshUsername"},
        {"edSSH_Password", "edSshPassword"},
        {"edSSH_Port", "edSshPort"},
        {"edHTTPTempFolder_Relative", "edHttpTempFolderRelative"},
        {"cbFTPImpersonation_Enabled", "cbFtpImpersonationEnabled"},
        {"edFTPImpersonation_HostName", "edFtpImpersonationHostName"},
        {"edFTPImpersonation_Port", "edFtpImpersonationPort"},
        {"edFTPImpersonation_Username", "edFtpImpersonationUsername"},
        {"edFTPImpersonation_Password", "edFtpImpersonationPassword"},
        {"cbFTPImpersonation_PassiveMode", "cbFtpImpersonationPassiveMode"},
        {"edFTPImpersonation_PathToHTTPDOCS", "edFtpImpersonationPathToHttpdocs"},
    }};
    std::string renamed(text);
    for (const auto& [oldKey, newKey] : kRenames) {
        renamed = ReplaceAll(renamed, oldKey, newKey);
    }
    return renamed;
}

}  // namespace pellwick::app
