// Base64 with the standard alphabet and "=" padding: libsodium's constant-time coder, and a table-driven one
// for bulk data.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

[[nodiscard]] std::string EncodeBase64(std::string_view bytes);
// The length of the Base64 text of that many bytes, padding included.
[[nodiscard]] std::size_t Base64Length(std::size_t byteCount);
// The length of the Base64 text of that many bytes with a CR after every 64 characters (the last one's
// included).
[[nodiscard]] std::size_t Base64LinesLength(std::size_t byteCount);
// Writes that text to out, which has room for Base64LinesLength(bytes.size()) characters; no NUL follows.
// Not constant-time: for bulk data, not for secrets.
void EncodeBase64LinesTo(std::string_view bytes, char* out);
// nullopt when the text is not Base64 throughout.
[[nodiscard]] std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace pellwick
