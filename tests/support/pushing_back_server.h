// PHP scripts that stand in front of the agent as a host's rate limiter or firewall does.
#pragma once

#include <string>

namespace pellwick::testing {

// What the rate limiter's refusals carry.
enum class RetryAfterForm { Seconds, HttpDate, None };

// Refuses the first `refusals` requests with `status` (429 or 503), each naming a wait of `waitSeconds`
// (none for RetryAfterForm::None), and every request that comes before the end of the wait it named last;
// then runs the agent at agentPath. stateFile counts the refusals left, the end of the wait, and the requests
// that came too early ("<left> <until> <early>").
inline std::string AgentBehindARateLimiter(const std::string& agentPath, const std::string& stateFile,
                                           int refusals, int status, RetryAfterForm form, int waitSeconds) {
    const std::string wait = std::to_string(waitSeconds);
    std::string retryAfter;
    if (form == RetryAfterForm::Seconds) {
        retryAfter = "header('Retry-After: " + wait + "');\n";
    } else if (form == RetryAfterForm::HttpDate) {
        retryAfter = "header('Retry-After: ' . gmdate('D, d M Y H:i:s', $until) . ' GMT');\n";
    }
    // An HTTP date is whole seconds, so that wait ends at a whole second.
    const std::string until =
        form == RetryAfterForm::HttpDate ? "time() + " + wait : "microtime(true) + " + wait;
    return "<?php\n$state = '" + stateFile +
           "';\n$s = is_file($state) ? explode(' ', file_get_contents($state)) : array('" +
           std::to_string(refusals) + "', '0', '0');\n" +
           R"($now = microtime(true);
$early = (int) $s[2] + ($now < (float) $s[1] ? 1 : 0);
if ((int) $s[0] > 0 || $now < (float) $s[1]) {
    $until = )" +
           until + R"(;
    file_put_contents($state, max(0, (int) $s[0] - 1) . ' ' . $until . ' ' . $early);
    http_response_code()" +
           std::to_string(status) + R"();
)" + retryAfter +
           R"(    echo '<html><head><title>Slow down</title></head><body>error: too many requests</body></html>';
    exit;
}
require ')" +
           agentPath + "';\n";
}

// The state's count of requests that came before the wait named to them was over.
inline int EarlyRequests(const std::string& stateText) {
    const std::size_t last = stateText.rfind(' ');
    return last == std::string::npos ? -1 : std::stoi(stateText.substr(last + 1));
}

// A host's bot check: status 200, an HTML page with the given title and a form, and no agent behind it.
inline std::string FirewallPage(const std::string& title) {
    return "<?php header('Content-Type: text/html; charset=utf-8');\n"
           "echo \"<!DOCTYPE html><html><head><title>" +
           title +
           "</title></head>\\r\\n<body><p>error: please prove you are human</p>\\r\\n"
           "<form method='post'><input name='captcha'></form>\\r\\n"
           "[file details]\\r\\n/x|1|2020-01-01 00:00:00\\r\\n</body></html>\\r\\n\";\n";
}

}  // namespace pellwick::testing
