// Composes request bodies byte for byte as the agent and the server expect them.
#include "serverlink/form_body.h"

#include <algorithm>

#include "common/base64.h"
#include "common/percent_encoding.h"

namespace pellwick {
namespace {

// Builds the text of a POST body from lists of named fields, either as multipart parts or as
// name=value pairs. Fields are first collected through the setters, which keep a name at its first
// position, and the composers then walk the lists in that order without changing them. The cut
// form of the multipart body lets a caller supply one large value separately, between head and
// tail.
constexpr std::string_view kCrLf = "\r\n";

// The pointer leads into the vector and holds only until the vector grows. The setters overwrite
// through it and return before any push_back.
template <typename Field>
Field* FindByName(std::vector<Field>& fields, std::string_view name) {
    auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f._name == name; });
    return it == fields.end() ? nullptr : &*it;
}

void AppendTextFieldHead(std::string& body, const std::string& name) {
    body.append("--").append(kMultipartBoundary).append(kCrLf);
    body.append("Content-Disposition: form-data; name=\"").append(name).append("\"").append(kCrLf);
    // The empty line ends the part's headers, so the value starts at the very next byte.
    // ComposeMultipartBodyAround relies on this when it ends the head here.
    body.append(kCrLf);
}

void AppendClosingBoundary(std::string& body) {
    body.append("--").append(kMultipartBoundary).append("--").append(kCrLf);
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
        AppendTextFieldHead(body, field._name);
        // The line break after the value belongs to the boundary that follows, not to the value.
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
    AppendClosingBoundary(body);
    return body;
}

MultipartBodyAround ComposeMultipartBodyAround(const std::vector<TVariable>& fields,
                                               std::string_view fieldName) {
    MultipartBodyAround parts;
    std::string* current = &parts.head;
    for (const TVariable& field : fields) {
        // Only the first field of that name is cut out. Once `current` points at the tail, a later
        // one with the same name is written there with its value like any other.
        if (current == &parts.head && field._name == fieldName) {
            AppendTextFieldHead(parts.head, field._name);
            current = &parts.tail;
            parts.found = true;
            // The tail opens with the line break that ends the value left out; the field's own
            // _value is not used.
            parts.tail.append(kCrLf);
            continue;
        }
        AppendTextFieldHead(*current, field._name);
        current->append(field._value).append(kCrLf);
    }
    AppendClosingBoundary(*current);
    return parts;
}

std::string ComposeUrlEncodedBody(const std::vector<TVariable>& fields) {
    std::string body;
    for (const TVariable& field : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body.append(field._name).append("=").append(PercentEncode(field._value, kUnreservedMarks));
    }
    return body;
}

std::string EncodeBase64Lines(std::string_view bytes) {
    std::string out(Base64LinesLength(bytes.size()), '\0');
    EncodeBase64LinesTo(bytes, out.data());
    return out;
}

}  // namespace pellwick
