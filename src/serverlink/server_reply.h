// The check every caller runs on an agent reply before reading its sections.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

// The file in the data folder that always holds the last reply examined.
inline constexpr std::string_view kLastReplyFileName = "LastReply.html";

// True when the reply may be used. Saves the lines as "LastReply.html" first. On false the reason is shown
// to the user unless silent; for a "[custom error]" section and for error or warning text it is also kept
// as the last server error.
bool CheckServerReply(const std::vector<std::string>& lines, std::string_view url, bool silent);
// Cleared by every check. Kept per thread, so the upload worker reads the reason of its own check.
std::string LastServerError();

}  // namespace pellwick
