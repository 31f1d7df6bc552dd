// The carried agent script and filling in its login.
#include "serverlink/agent_script.h"

namespace pellwick {
namespace {

// A PHP single-quoted literal: only the backslash and the quote need escaping.
std::string PhpQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "'";
}

// Where the single-quoted literal starting at `open` ends (one past its closing quote); npos when unclosed.
std::size_t EndOfPhpQuoted(std::string_view script, std::size_t open) {
    for (std::size_t i = open + 1; i < script.size(); ++i) {
        if (script[i] == '\\') {
            ++i;
        } else if (script[i] == '\'') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Replaces the literal of the line "$name = '...';" (the settings block holds each name once).
bool SetSetting(std::string& script, std::string_view name, std::string_view value) {
    const std::string start = "\n$" + std::string(name) + " = ";
    const std::size_t position = script.find(start);
    if (position == std::string::npos) {
        return false;
    }
    const std::size_t open = position + start.size();
    if (open >= script.size() || script[open] != '\'') {
        return false;
    }
    const std::size_t end = EndOfPhpQuoted(script, open);
    if (end == std::string::npos || end >= script.size() || script[end] != ';') {
        return false;
    }
    script.replace(open, end - open, PhpQuoted(value));
    return true;
}

// A non-negative number with leading zeros to `width` digits.
std::string Padded(long long value, std::size_t width) {
    std::string digits = std::to_string(value);
    return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
}

}  // namespace

std::optional<std::string> ConfigureAgentScript(std::string_view script, std::string_view username,
                                                std::string_view password) {
    std::string configured(script);
    if (!SetSetting(configured, "pellwick_login_username", username) ||
        !SetSetting(configured, "pellwick_login_password", password)) {
        return std::nullopt;
    }
    return configured;
}

std::optional<std::string> SetAgentExpiry(std::string_view script, std::string_view expiresUtc,
                                          bool deleteWhenExpired) {
    std::string configured(script);
    if (!SetSetting(configured, "pellwick_expires", expiresUtc) ||
        !SetSetting(configured, "pellwick_delete_when_expired", deleteWhenExpired ? "1" : "")) {
        return std::nullopt;
    }
    return configured;
}

std::optional<std::string> SetAgentSiteRoot(std::string_view script, std::string_view root) {
    std::string configured(script);
    if (!SetSetting(configured, "pellwick_site_root", root)) {
        return std::nullopt;
    }
    return configured;
}

std::string AgentExpiryTime(std::chrono::system_clock::time_point now, int days) {
    using namespace std::chrono;
    const sys_seconds at = floor<seconds>(now) + days * 24h;
    const sys_days day = floor<std::chrono::days>(at);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(at - day);
    return Padded(static_cast<int>(date.year()), 4) + "-" + Padded(static_cast<unsigned>(date.month()), 2) +
           "-" + Padded(static_cast<unsigned>(date.day()), 2) + " " + Padded(time.hours().count(), 2) + ":" +
           Padded(time.minutes().count(), 2) + ":" + Padded(time.seconds().count(), 2);
}

std::string AgentScriptFileName(std::string_view securityCode) {
    return "pellwick_" + std::string(securityCode) + ".php";
}

}  // namespace pellwick
