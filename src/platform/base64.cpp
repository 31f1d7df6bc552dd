// Base64 through libsodium's constant-time coder, and OpenSSL's fast one for large bodies.
#include "platform/base64.h"

#include <openssl/evp.h>
#include <sodium.h>

namespace pellwick::platform {

std::string EncodeBase64(std::string_view bytes) {
    // The encoded length counts the terminating NUL that sodium writes.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

std::size_t Base64Length(std::size_t byteCount) {
    return (byteCount + 2) / 3 * 4;
}

void EncodeBase64To(std::string_view bytes, char* out) {
    // Upload bodies are no secret: OpenSSL's coder is several times faster than sodium's constant-time one,
    // and an upload calls it for every line of 48 bytes.
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out),
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string bytes(text.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace pellwick::platform
