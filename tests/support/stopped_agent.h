// A PHP script standing for the agent stopped by a fatal error after it had written the head of its reply,
// where display_errors is off: PHP then answers 500 with the lines written so far.
#pragma once

#include <string>
#include <vector>

namespace pellwick::testing {

// lines: what the agent wrote after its version (the oldest one the program accepts), each line ended by
// CR LF; no "$", "\" or '"' in them.
inline std::string AgentStoppedByAFatalError(const std::vector<std::string>& lines) {
    std::string written = "[script version]\\r\\n1.0.0.25\\r\\n";
    for (const std::string& line : lines) {
        written += line + "\\r\\n";
    }
    return "<?php ob_start(); ini_set('display_errors', '0');\n"
           "header('Content-Type: text/plain; charset=utf-8');\n"
           "echo \"" +
           written +
           "\";\n"
           "trigger_error('stopped', E_USER_ERROR);\n";
}

// The address of a script beside the agent's.
inline std::string UrlBeside(const std::string& agentUrl, const std::string& name) {
    return agentUrl.substr(0, agentUrl.rfind('/') + 1) + name;
}

}  // namespace pellwick::testing
