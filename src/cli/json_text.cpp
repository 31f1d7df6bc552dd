// Quoting text for the JSON output of the subcommands.
#include "cli/json_text.h"

#include <cstdio>

namespace pellwick::cli {

// Builds the JSON literal in one pass, starting from the opening quote and adding the closing one
// on return. Quotes, backslashes and control characters are escaped; other bytes are copied
// unchanged, so UTF-8 sequences stay whole. An empty text gives just the two quotes.
std::string JsonText(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                // The cast matters where char is signed: byte 0xC3 would compare as negative and
                // be escaped.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    quoted += escaped;
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}

}  // namespace pellwick::cli
