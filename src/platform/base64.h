// Base64 with the standard alphabet and "=" padding, from libsodium.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// In platform, the lowest layer, because the secret protection here needs it as much as the layers above.
namespace pellwick::platform {

[[nodiscard]] std::string EncodeBase64(std::string_view bytes);
// nullopt when the text is not Base64 throughout.
[[nodiscard]] std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace pellwick::platform
