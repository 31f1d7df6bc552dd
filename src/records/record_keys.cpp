// Key helpers shared by the upload records, the remote file records and the merge.
#include "records/record_keys.h"

#include "common/text.h"

namespace pellwick {

// Makes the lower-case keys the record lists look paths up by, removes leading roots and unifies
// server paths. Both key functions have to agree on a text, or lookups miss.
std::string LowerCaseKey(std::string_view text) {
    return LowerCase(text);
}

void AppendLowerCaseKey(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    for (char c : text) {
        // One non-ASCII byte sends the whole text through LowerCase, so the part already appended
        // is dropped first.
        if (static_cast<unsigned char>(c) >= 0x80) {
            out.resize(start);
            out += LowerCase(text);
            return;
        }
        out.push_back(AsciiLowerCase(c));
    }
}

std::optional<std::string> TextAfterRootIgnoreCase(std::string_view text, std::string_view root) {
    if (text.size() < root.size())
        return std::nullopt;
    if (LowerCaseKey(text.substr(0, root.size())) != LowerCaseKey(root))
        return std::nullopt;
    return std::string(text.substr(root.size()));
}

std::string NormalizeServerPath(std::string_view path) {
    std::string result = ReplaceAll(path, "\\", "/");
    // One pass can leave new pairs, as "////" may become "//".
    while (result.find("//") != std::string::npos)
        result = ReplaceAll(result, "//", "/");
    return result;
}

}  // namespace pellwick
