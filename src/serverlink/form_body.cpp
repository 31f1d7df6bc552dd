// Composes request bodies byte for byte as the agent and the server expect them.
#include "serverlink/form_body.h"

#include <algorithm>

namespace pellwick {
namespace {

constexpr std::string_view kCrLf = "\r\n";

template <typename Field>
Field* FindByName(std::vector<Field>& fields, std::string_view name) {
    auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f._name == name; });
    return it == fields.end() ? nullptr : &*it;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

void SetVariable(std::vector<TVariable>& fields, std::string_view name, std::string_view value) {
    if (TVariable* existing = FindByName(fields, name)) {
        existing->_value = value;
        return;
    }
    fields.push_back({std::string(name), std::string(value)});
}

void SetBinaryVariable(std::vector<TBinaryVariable>& fields, std::string_view name, std::string_view fileName,
                       std::string_view value) {
    if (TBinaryVariable* existing = FindByName(fields, name)) {
        existing->_fileName = fileName;
        existing->_value = value;
        return;
    }
    fields.push_back({std::string(name), std::string(fileName), std::string(value)});
}

std::string ComposeMultipartBody(const std::vector<TVariable>& fields,
                                 const std::vector<TBinaryVariable>& files) {
    std::string body;
    for (const TVariable& field : fields) {
        body.append("--").append(kMultipartBoundary).append(kCrLf);
        body.append("Content-Disposition: form-data; name=\"").append(field._name).append("\"").append(kCrLf);
        body.append(kCrLf);
        body.append(field._value).append(kCrLf);
    }
    for (const TBinaryVariable& file : files) {
        body.append("--").append(kMultipartBoundary).append(kCrLf);
        body.append("Content-Disposition: form-data; name=\"")
            .append(file._name)
            .append("\"; filename=\"")
            .append(file._fileName)
            .append("\"")
            .append(kCrLf);
        body.append("Content-Transfer-Encoding: binary").append(kCrLf);
        body.append(kCrLf);
        body.append(file._value).append(kCrLf);
    }
    body.append("--").append(kMultipartBoundary).append("--").append(kCrLf);
    return body;
}

std::string ComposeUrlEncodedBody(const std::vector<TVariable>& fields) {
    std::string body;
    for (const TVariable& field : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body.append(field._name).append("=").append(PercentEncode(field._value));
    }
    return body;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string EncodeBase64Lines(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 * 65 / 64 + 2);
    std::size_t lineLength = 0;
    auto put = [&](char c) {
        out += c;
        if (++lineLength == 64) {
            out += '\r';
            lineLength = 0;
        }
    };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        put(kAlphabet[n >> 18 & 63]);
        put(kAlphabet[n >> 12 & 63]);
        put(kAlphabet[n >> 6 & 63]);
        put(kAlphabet[n & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        put(kAlphabet[n >> 18 & 63]);
        put(kAlphabet[n >> 12 & 63]);
        put(rest == 2 ? kAlphabet[n >> 6 & 63] : '=');
        put('=');
    }
    return out;
}

}  // namespace pellwick
