// The escaped and recoverable forms of names that may not be UTF-8.
#include "cli/name_output.h"

#include "common/base64.h"
#include "common/hex.h"
#include "common/utf8.h"

namespace pellwick::cli {
namespace {

// Turns names that may hold bytes outside UTF-8 into output that stays readable and, for JSON, can
// be recovered. EscapedName and ReadableName walk the name one character at a time, and differ in
// what they write for a bad byte. PutName and TextName add the warning, and AppendTextName skips
// that work for names IsPlainName accepts.
std::string HexByte(char byte) {
    return "\\x" + HexText(std::string_view(&byte, 1), HexDigits::Upper);
}

void WarnNotUtf8(std::string_view name, Ui& ui) {
    ui.AddErrorMessage("warning: a name is not valid UTF-8: " + EscapedName(name));
}

}  // namespace

std::string EscapedName(std::string_view name) {
    std::string escaped;
    for (std::size_t i = 0; i < name.size();) {
        const Utf8Char character = Utf8CharAt(name, i);
        const std::size_t length = character.length;
        const char c = name[i];
        // Steps on by one byte only, so a good character right after a bad byte is still found: a,
        // 0xFF, b becomes a\xFFb.
        if (!character.IsValid()) {
            escaped += HexByte(c);
            ++i;
            continue;
        }
        if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\\') {
            // Doubled, so a backslash followed by t in a name cannot be read as an escaped tab.
            escaped += "\\\\";
        } else {
            escaped.append(name.substr(i, length));
        }
        i += length;
    }
    return escaped;
}

std::string ReadableName(std::string_view name) {
    std::string readable;
    for (std::size_t i = 0; i < name.size();) {
        const Utf8Char character = Utf8CharAt(name, i);
        readable += character.IsValid() ? name.substr(i, character.length) : "\xEF\xBF\xBD";
        i += character.length;
    }
    return readable;
}

bool IsPlainName(std::string_view name) {
    for (const char c : name) {
        // Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned
        // (above 0x7E). An empty name is plain.
        if (c < 0x20 || c > 0x7E || c == '\\' || c == '"')
            return false;
    }
    return true;
}

void PutName(nlohmann::json& object, const std::string& field, std::string_view name, Ui& ui) {
    if (IsValidUtf8(name)) {
        object[field] = std::string(name);
        return;
    }
    WarnNotUtf8(name, ui);
    object[field] = ReadableName(name);
    object[field + "Bytes"] = EncodeBase64(name);
}

std::string TextName(std::string_view name, Ui& ui) {
    if (!IsValidUtf8(name)) {
        WarnNotUtf8(name, ui);
    }
    return EscapedName(name);
}

void AppendTextName(std::string& out, std::string_view name, Ui& ui) {
    if (IsPlainName(name))
        out.append(name);
    else
        out.append(TextName(name, ui));
}

}  // namespace pellwick::cli
