// Key building for names and folder paths.
#include "core/path_keys.h"

#include "common/collation.h"
#include "common/text.h"

namespace pellwick {

std::string NameKey(std::string_view name) {
    std::string key = CollationKey(name);
    while (!key.empty() && key.back() == '\0')
        key.pop_back();
    return key;
}

void AppendPathKey(std::string& key, std::string_view relativePath) {
    std::size_t pendingEmpty = 0;
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string_view::npos)
            end = relativePath.size();
        std::string part = Trim(relativePath.substr(start, end - start));
        if (part.empty()) {
            ++pendingEmpty;
        } else {
            // Empty parts between named ones do count: they sort before any name.
            key.append(pendingEmpty, '\0');
            pendingEmpty = 0;
            key += NameKey(part);
            key.push_back('\0');
        }
        start = end + 1;
    }
}

}  // namespace pellwick
