// Per-user protection of stored passwords: encrypted under a key file only this user can read.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace pellwick::platform {

// The mark that tells a protected value from one stored in the clear.
inline constexpr const char* kProtectedSecretPrefix = "pwprot1:";

[[nodiscard]] bool IsProtectedSecret(const std::string& text);

class SecretProtector {
  public:
    // The file that holds the user's key, inside the given folder.
    static constexpr const char* kKeyFileName = "secrets.key";

    // Reads the key file in the folder, creating it (mode 0600) when missing; two processes racing here
    // end up with the same key. nullopt with *error set when the key can be neither read nor created.
    [[nodiscard]] static std::optional<SecretProtector> Open(const std::string& folder,
                                                             std::string* error = nullptr);

    // kProtectedSecretPrefix + base64; equal texts give equal results under one key, so an unchanged
    // password leaves the project file unchanged. Empty text stays empty.
    [[nodiscard]] std::string Protect(const std::string& text) const;

    // A value without the prefix is returned as it stands; a protected value that does not decrypt
    // (other key, damaged text) gives nullopt.
    [[nodiscard]] std::optional<std::string> Unprotect(const std::string& text) const;

  private:
    SecretProtector() = default;
    std::array<unsigned char, 32> encryptionKey_{};
    std::array<unsigned char, 32> nonceKey_{};
};

// One-shot forms over SecretProtector::Open(keyFolder). ProtectSecret gives nullopt only when the key
// cannot be had; UnprotectSecret reads no key for a value in the clear.
[[nodiscard]] std::optional<std::string> ProtectSecret(const std::string& keyFolder, const std::string& text);
[[nodiscard]] std::optional<std::string> UnprotectSecret(const std::string& keyFolder,
                                                         const std::string& text);

}  // namespace pellwick::platform
