// The server agent script the program carries, and the copy of it with a project's login filled in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

// agent/pellwick.php as it was when the program was built.
std::string_view EmbeddedAgentScript();
// The script with the login of its settings block set; empty when the script has no settings block.
std::optional<std::string> ConfigureAgentScript(std::string_view script, std::string_view username,
                                                std::string_view password);
// "pellwick_" + security code + ".php"
std::string AgentScriptFileName(std::string_view securityCode);

}  // namespace pellwick
