// Whole-text UTF-8 checks over Utf8CharAt.
#include "common/utf8.h"

namespace pellwick {

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = Utf8CharAt(text, at);
        if (!c.IsValid()) {
            return false;
        }
        at += c.length;
    }
    return true;
}

}  // namespace pellwick
