// Deterministic authenticated encryption with libsodium (synthetic IV): the nonce is a keyed hash of the
// plaintext, then XChaCha20-Poly1305 encrypts with it. Equal texts encrypt equally, which is the point
// (stable project files); nothing else about the texts leaks beyond equality.
#include "platform/secret_protection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pellwick::platform {
namespace {

// Turns a text into a marked Base64 string and back, under a 32-byte master key kept in a file.
// SecretProtector::Open reads that file, creating it first when it is missing, and derives two
// subkeys that the protector holds from then on. Protect hashes the text into a nonce with one
// subkey and encrypts with the other; Unprotect reverses this and then recomputes the nonce as a
// last check. ProtectSecret and UnprotectSecret open a protector for a single value, so they read
// the key file again on each call that needs it.
constexpr size_t kMasterKeyBytes = 32;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The context must be exactly crypto_kdf_CONTEXTBYTES characters; the extra element holds the
// terminating NUL. Another context gives other subkeys, and values stored before would no longer
// decrypt.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "pwsecret";

// sodium_init returns 1 when the library is already initialised, so only a negative result is a
// failure. The static runs it once per process, and a failure is remembered as well.
bool EnsureSodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool ReadExactly(const std::string& path, unsigned char* bytes, size_t count, std::string* error) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // O_CLOEXEC keeps the descriptor from programs started later.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (error)
            *error = SystemError(path);
        return false;
    }
    size_t done = 0;
    while (done < count) {
        // A read may deliver fewer bytes than asked for, so each round continues at done. End of
        // file or an error leaves done below count, which is rejected after the loop.
        ssize_t n = read(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    unsigned char extra = 0;
    // One more byte is tried to catch a file that is too long: with count 32, a 33-byte file fills
    // the buffer and still yields a byte here, while a 31-byte file already fails on done.
    bool longer = done == count && read(fd, &extra, 1) > 0;
    close(fd);
    if (done != count || longer) {
        if (error)
            *error = path + ": not a key file of " + std::to_string(count) + " bytes";
        return false;
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes a fresh key under a private temporary name, then links it to the final name: link never
// replaces, so when another process won the race its key stays and is the one we read.
bool CreateKeyFile(const std::string& path, std::string* error) {
    std::string temporary = path + ".new-" + std::to_string(getpid());
    unsigned char key[kMasterKeyBytes];
    crypto_kdf_keygen(key);
    // A file left under this name by an earlier process with the same id would make the O_EXCL
    // open fail.
    unlink(temporary.c_str());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = SystemError(temporary);
        return false;
    }
    // fchmod sets the mode whatever the umask is. The key is synced before it gets its final name,
    // so that name is not given to contents still waiting to be written.
    bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, key, sizeof key) && fsync(fd) == 0;
    // close can be the first call to report a failed write, so its result counts too.
    if (close(fd) != 0)
        written = false;
    sodium_memzero(key, sizeof key);
    bool linked = written && (link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    if (!linked && error)
        *error = SystemError(path);
    // After a successful link the key has two names, and removing this one leaves the final one in
    // place.
    unlink(temporary.c_str());
    return linked;
}

}  // namespace

bool IsProtectedSecret(const std::string& text) {
    return text.rfind(kProtectedSecretPrefix, 0) == 0;
}

std::optional<SecretProtector> SecretProtector::Open(const std::string& folder, std::string* error) {
    if (!EnsureSodium()) {
        if (error)
            *error = "libsodium could not be initialised";
        return std::nullopt;
    }
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kKeyFileName;
    struct stat info {};
    // lstat does not follow links, so a dangling link counts as present: no key is created, and
    // ReadExactly then refuses the link.
    if (lstat(path.c_str(), &info) != 0 && !CreateKeyFile(path, error))
        return std::nullopt;
    unsigned char master[kMasterKeyBytes];
    // The key is read back even when it was just created, because the file may hold the key of
    // another process that linked first.
    if (!ReadExactly(path, master, sizeof master, error))
        return std::nullopt;
    SecretProtector protector;
    // Separate subkeys for the nonce hash and the cipher, so neither use weakens the other.
    crypto_kdf_derive_from_key(protector.encryptionKey_.data(), protector.encryptionKey_.size(), 1,
                               kKdfContext, master);
    // The subkey numbers 1 and 2 are part of the stored format; changing or swapping them makes
    // earlier values unreadable.
    crypto_kdf_derive_from_key(protector.nonceKey_.data(), protector.nonceKey_.size(), 2, kKdfContext,
                               master);
    sodium_memzero(master, sizeof master);
    return protector;
}

std::string SecretProtector::Protect(const std::string& text) const {
    // Empty text gets no prefix, so Unprotect hands it back unchanged.
    if (text.empty())
        return text;
    const auto* plain = reinterpret_cast<const unsigned char*>(text.data());
    // Layout: nonce (24 bytes), ciphertext (as long as the text), tag (16 bytes). A 5-byte text
    // gives 45 bytes, hence 60 Base64 characters after the prefix.
    std::vector<unsigned char> sealed(kNonceBytes + text.size() + kTagBytes);
    crypto_generichash(sealed.data(), kNonceBytes, plain, text.size(), nonceKey_.data(), nonceKey_.size());
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceBytes, &sealedLength, plain, text.size(),
                                               nullptr, 0, nullptr, sealed.data(), encryptionKey_.data());
    sealed.resize(kNonceBytes + sealedLength);
    // libsodium's Base64 coder itself, constant-time as secrets want; the program's coder lies above this
    // layer.
    std::string base64(sodium_base64_encoded_len(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), sealed.data(), sealed.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    base64.pop_back();  // the NUL that sodium writes
    return kProtectedSecretPrefix + base64;
}

std::optional<std::string> SecretProtector::Unprotect(const std::string& text) const {
    if (!IsProtectedSecret(text))
        return text;
    const std::string_view base64 = std::string_view(text).substr(std::strlen(kProtectedSecretPrefix));
    // Decoding never lengthens the data, so a buffer of the Base64 length is enough.
    std::string decoded(base64.size(), '\0');
    std::size_t length = 0;
    // With no characters to ignore and no end pointer, a stray character, even a line break, makes
    // decoding fail. The length check keeps the subtraction for plain from wrapping below zero.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), base64.data(),
                          base64.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < kNonceBytes + kTagBytes)
        return std::nullopt;
    decoded.resize(length);
    const auto* sealed = reinterpret_cast<const unsigned char*>(decoded.data());
    std::string plain(decoded.size() - kNonceBytes - kTagBytes, '\0');
    unsigned long long plainLength = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr, sealed + kNonceBytes,
            decoded.size() - kNonceBytes, nullptr, 0, sealed, encryptionKey_.data()) != 0) {
        return std::nullopt;
    }
    plain.resize(plainLength);
    // The nonce must be the one this text would get; anything else was not made by Protect.
    unsigned char expected[kNonceBytes];
    crypto_generichash(expected, kNonceBytes, reinterpret_cast<const unsigned char*>(plain.data()),
                       plain.size(), nonceKey_.data(), nonceKey_.size());
    if (sodium_memcmp(expected, sealed, kNonceBytes) != 0)
        return std::nullopt;
    return plain;
}

// Empty text returns before the key is opened, so it neither needs nor creates a key file.
std::optional<std::string> ProtectSecret(const std::string& keyFolder, const std::string& text) {
    if (text.empty())
        return text;
    auto protector = SecretProtector::Open(keyFolder);
    if (!protector)
        return std::nullopt;
    return protector->Protect(text);
}

std::optional<std::string> UnprotectSecret(const std::string& keyFolder, const std::string& text) {
    if (!IsProtectedSecret(text))
        return text;
    auto protector = SecretProtector::Open(keyFolder);
    if (!protector)
        return std::nullopt;
    return protector->Unprotect(text);
}

}  // namespace pellwick::platform
