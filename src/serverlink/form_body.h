// The form fields of a request and the bodies made from them: multipart/form-data and URL-encoded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

struct TVariable {
    std::string _name;
    std::string _value;  // UTF-8 text
};

struct TBinaryVariable {
    std::string _name;
    std::string _fileName;
    std::string _value;  // raw bytes
};

// Fixed: the agent and the recorded requests of older versions expect exactly this boundary.
inline constexpr std::string_view kMultipartBoundary = "-----------------------------7cf87224d2020a";
inline constexpr std::string_view kMultipartContentType =
    "multipart/form-data; boundary=-----------------------------7cf87224d2020a";
inline constexpr std::string_view kUrlEncodedContentType = "application/x-www-form-urlencoded";

// A field whose name is present (exact comparison) gets the new value in its old place; a new one goes last.
void SetVariable(std::vector<TVariable>& fields, std::string_view name, std::string_view value);
void SetBinaryVariable(std::vector<TBinaryVariable>& fields, std::string_view name, std::string_view fileName,
                       std::string_view value);

// Text fields first, then file fields, each in list order, closed by the final boundary.
std::string ComposeMultipartBody(const std::vector<TVariable>& fields,
                                 const std::vector<TBinaryVariable>& files);
// The text fields' multipart body cut where the named field's value goes: head + value + tail is the body.
// Without such a field the whole body is the head.
struct MultipartBodyAround {
    std::string head;
    std::string tail;
    bool found = false;
};
MultipartBodyAround ComposeMultipartBodyAround(const std::vector<TVariable>& fields,
                                               std::string_view fieldName);
// name=value pairs joined by "&"; only the text fields take part.
std::string ComposeUrlEncodedBody(const std::vector<TVariable>& fields);
// Standard Base64 with "=" padding and a CR after every 64 characters (also after the last full line).
std::string EncodeBase64Lines(std::string_view bytes);

}  // namespace pellwick
