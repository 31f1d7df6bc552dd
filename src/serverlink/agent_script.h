// The server agent script the program carries, and the copy of it with a project's login filled in.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

// agent/pellwick.php as it was when the program was built.
std::string_view EmbeddedAgentScript();
// The script with the login of its settings block set; empty when the script has no settings block.
std::optional<std::string> ConfigureAgentScript(std::string_view script, std::string_view username,
                                                std::string_view password);
// The script with the time from which it refuses every request ("YYYY-MM-DD HH:MM:SS", UTC) and whether it
// then deletes itself; empty when the script has no such settings (an agent before 1.0.0.38).
std::optional<std::string> SetAgentExpiry(std::string_view script, std::string_view expiresUtc,
                                          bool deleteWhenExpired);
// The script with the site's root it never leaves set; empty when the script has no such setting (an agent
// before 1.0.0.38).
std::optional<std::string> SetAgentSiteRoot(std::string_view script, std::string_view root);
// The UTC time `days` days after `now`, to the second, as SetAgentExpiry takes it.
std::string AgentExpiryTime(std::chrono::system_clock::time_point now, int days);
// "pellwick_" + security code + ".php"
std::string AgentScriptFileName(std::string_view securityCode);

}  // namespace pellwick
