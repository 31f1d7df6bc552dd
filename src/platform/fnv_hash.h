// FNV-1a: a short, stable hash for names that must fit a file name or a socket path.
#pragma once

#include <cstdint>
#include <string_view>

namespace pellwick::platform {

inline std::uint64_t Fnv1aHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : text) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace pellwick::platform
