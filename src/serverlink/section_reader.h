// Reading one bracketed section ("[file details]" and its lines) out of an agent reply or a settings file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

// The content lines of the section, blank lines left out. Brackets are added when the name does not start
// with "["; the header must match exactly. Once lines were collected, the next other header ends the search.
std::vector<std::string> ReadSection(const std::vector<std::string>& lines, std::string_view name);
// The section's lines joined by CR LF, trimmed; empty when the section is absent.
std::string ReadSectionText(const std::vector<std::string>& lines, std::string_view name);

}  // namespace pellwick
