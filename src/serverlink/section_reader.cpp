// Reading one bracketed section out of a list of lines.
#include "serverlink/section_reader.h"

#include "common/text.h"

namespace pellwick {

// Walks the lines once, switching collection on at the wanted header and off at another;
// ReadSectionText joins what comes out into one text.
std::vector<std::string> ReadSection(const std::vector<std::string>& lines, std::string_view name) {
    const std::string header =
        !name.empty() && name.front() == '[' ? std::string(name) : "[" + std::string(name) + "]";
    std::vector<std::string> collected;
    bool collecting = false;
    for (const std::string& line : lines) {
        if (Trim(line).empty()) {
            continue;
        }
        // The blank test above makes front() valid here. An indented "[x]" is content, since only
        // the first character counts.
        if (line.front() == '[') {
            if (line == header) {
                collecting = true;
            } else if (!collected.empty()) {
                break;
            } else {
                // Nothing collected yet, so the search goes on: a later section with the same
                // header can still supply the lines.
                collecting = false;
            }
            continue;
        }
        if (collecting) {
            collected.push_back(line);
        }
    }
    return collected;
}

std::string ReadSectionText(const std::vector<std::string>& lines, std::string_view name) {
    std::string text;
    for (const std::string& line : ReadSection(lines, name)) {
        if (!text.empty()) {
            text += "\r\n";
        }
        text += line;
    }
    return Trim(text);
}

}  // namespace pellwick
