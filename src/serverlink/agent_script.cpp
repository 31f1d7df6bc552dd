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

// Replaces the literal of the line "$name = '...';" (the settings block holds each name once).
bool SetSetting(std::string& script, std::string_view name, std::string_view value) {
    const std::string start = "\n$" + std::string(name) + " = ";
    const std::size_t position = script.find(start);
    if (position == std::string::npos) {
        return false;
    }
    const std::size_t valueStart = position + start.size();
    const std::size_t lineEnd = script.find(";", valueStart);
    if (lineEnd == std::string::npos || script.find('\n', valueStart) < lineEnd) {
        return false;
    }
    script.replace(valueStart, lineEnd - valueStart, PhpQuoted(value));
    return true;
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

std::string AgentScriptFileName(std::string_view securityCode) {
    return "pellwick_" + std::string(securityCode) + ".php";
}

}  // namespace pellwick
