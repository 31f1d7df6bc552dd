// Base64 with the standard alphabet and "=" padding, from libsodium and OpenSSL.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// In platform, the lowest layer, because the secret protection here needs it as much as the layers above.
namespace pellwick::platform {

[[nodiscard]] std::string EncodeBase64(std::string_view bytes);
// The length of the Base64 text of that many bytes, padding included.
[[nodiscard]] std::size_t Base64Length(std::size_t byteCount);
// Writes the Base64 text to out, which has room for Base64Length(bytes.size()) + 1 characters: a NUL ends it.
// Not constant-time: for bulk data, not for secrets. At most INT_MAX bytes.
void EncodeBase64To(std::string_view bytes, char* out);
// nullopt when the text is not Base64 throughout.
[[nodiscard]] std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace pellwick::platform
