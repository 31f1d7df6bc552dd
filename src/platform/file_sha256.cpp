// Streams the file through libsodium's SHA-256 in blocks, so big files need no big buffer.
#include "platform/file_sha256.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace pellwick::platform {
namespace {

// Hashes a file by feeding 64 KiB reads into a running SHA-256 state and spelling the digest as
// hex text. The descriptor belongs to a scope object, so each return path closes it; copying is
// deleted because two owners would close the same number twice. A failed open or read gives
// nullopt, not the digest of the part read so far.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::optional<std::string> FileSha256Hex(const std::string& path) {
    ReadOnlyFile file(path);
    if (file.Fd() < 0) {
        return std::nullopt;
    }
    // Picks the fastest implementation for this processor; hashing is correct without it too.
    static const bool initialised = sodium_init() >= 0;
    static_cast<void>(initialised);
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<unsigned char, 1 << 16> block;
    for (;;) {
        const ssize_t got = ::read(file.Fd(), block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        crypto_hash_sha256_update(&state, block.data(), static_cast<unsigned long long>(got));
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
    crypto_hash_sha256_final(&state, digest.data());
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex;
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return std::string(hex.data(), hex.size() - 1);
}

}  // namespace pellwick::platform
