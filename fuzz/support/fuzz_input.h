// Turning a fuzzer's bytes into what the readers get: reply lines as the HTTP client decodes them, or a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "serverlink/http_reply.h"

namespace pellwick::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The first byte picks the character set the server declared, as the client decodes a reply body.
inline std::vector<std::string> ReplyLines(std::string_view input) {
    if (input.empty()) {
        return {};
    }
    constexpr std::string_view kContentTypes[] = {"text/html; charset=utf-8", "text/plain; charset=utf-16",
                                                  "text/html"};
    const std::string_view contentType = kContentTypes[static_cast<unsigned char>(input[0]) % 3];
    return DecodeReplyLines(input.substr(1), contentType);
}

// A file of this process in the temporary folder, rewritten with the input on every run.
inline std::string WriteInputFile(std::string_view input, std::string_view name) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("pellwick-fuzz-" + std::to_string(getpid()) + "-" + std::string(name));
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(input.data(), static_cast<std::streamsize>(input.size()));
    return path.string();
}

}  // namespace pellwick::fuzz
