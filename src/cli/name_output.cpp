// UTF-8 checking and the escaped and recoverable forms of names.
#include "cli/name_output.h"

#include "common/hex.h"
#include "platform/base64.h"

namespace pellwick::cli {
namespace {

// Length of the well-formed UTF-8 sequence at text[i]; 0 when the bytes there are not one.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string HexByte(char byte) {
    return "\\x" + HexText(std::string_view(&byte, 1), HexDigits::Upper);
}

void WarnNotUtf8(std::string_view name, Ui& ui) {
    ui.AddErrorMessage("warning: a name is not valid UTF-8: " + EscapedName(name));
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string EscapedName(std::string_view name) {
    std::string escaped;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = SequenceLength(name, i);
        const char c = name[i];
        if (length == 0) {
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
        const std::size_t length = SequenceLength(name, i);
        if (length == 0) {
            readable += "\xEF\xBF\xBD";
            ++i;
        } else {
            readable.append(name.substr(i, length));
            i += length;
        }
    }
    return readable;
}

bool IsPlainName(std::string_view name) {
    for (const char c : name) {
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
    object[field + "Bytes"] = platform::EncodeBase64(name);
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
