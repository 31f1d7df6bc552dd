// Text files of the program: decoding by byte-order mark, UTF-8 writing, and the compressed forms.
#include "common/text_files.h"

#include <filesystem>
#include <fstream>

#include "common/files.h"
#include "common/ui.h"
#include "common/zlib_codec.h"

namespace pellwick {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kVolumeSeparator{"\x00\x00\x01", 3};
constexpr std::string_view kVolumeStartUtf16{"\xFF\xFE[\0e\0x\0t\0", 10};
constexpr std::string_view kVolumeStartUtf8 = "\xEF\xBB\xBF[exte";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUtf16Le(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? U'\uFFFD' : static_cast<char32_t>(unit));
    }
    return out;
}

// Length of the valid UTF-8 sequence at i, or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view text) {
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i, code);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string WithoutUtf8Bom(std::string_view text) {
    return std::string(StartsWith(text, kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text);
}

// Empty when the file has no volume separator; else whether the compressed volume could be read.
std::optional<bool> LoadVolume(std::vector<std::string>& lines, const std::string& path,
                               const std::string& content) {
    const std::size_t separator = content.find(kVolumeSeparator);
    if (separator == std::string::npos) {
        CurrentUi().Information("uncompressed-compressed volume separator not found in " + path);
        return std::nullopt;
    }
    const std::optional<std::string> inflated =
        InflateZlib(std::string_view(content).substr(separator + kVolumeSeparator.size()));
    if (!inflated) {
        lines.clear();
        return false;
    }
    if (StartsWith(content, kUtf8Bom)) {
        lines = SplitLines(WithoutUtf8Bom(*inflated));
    } else {
        const std::string_view body = StartsWith(*inflated, kUtf16LeBom)
                                          ? std::string_view(*inflated).substr(kUtf16LeBom.size())
                                          : std::string_view(*inflated);
        lines = SplitLines(Utf16LeToUtf8(body));
    }
    return true;
}

}  // namespace

bool LoadLinesWithRetry(std::vector<std::string>& lines, const std::string& path) {
    // A missing file is not one that another process holds open: waiting two seconds would not bring it.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    return RetryFileOperation([&] {
        const std::optional<std::string> content = ReadWholeFile(path);
        if (!content) {
            return false;
        }
        lines = SplitLines(DecodeTextBytes(*content));
        return true;
    });
}

bool SaveLinesUtf8(const std::vector<std::string>& lines, const std::string& path) {
    std::string bytes(kUtf8Bom);
    const std::size_t count = !lines.empty() && lines.back().empty() ? lines.size() - 1 : lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        bytes += lines[i];
        bytes += "\r\n";
    }
    return WriteFileAtomically(path, bytes);
}

bool SaveLinesUtf8WithRetry(const std::vector<std::string>& lines, const std::string& path) {
    return RetryFileOperation([&] { return SaveLinesUtf8(lines, path); });
}

void AppendUtf8Line(const std::string& path, std::string_view text) {
    std::ofstream stream(path, std::ios::binary | std::ios::app);
    if (!stream) {
        return;
    }
    stream.seekp(0, std::ios::end);
    if (stream.tellp() == 0) {
        stream << kUtf8Bom;
    }
    stream << text << "\r\n";
}

bool LoadTextFileAuto(std::vector<std::string>& lines, const std::string& path) {
    const std::optional<std::string> content = ReadWholeFile(path);
    if (!content) {
        return false;
    }
    if (content->size() > 10 &&
        (StartsWith(*content, kVolumeStartUtf16) || StartsWith(*content, kVolumeStartUtf8))) {
        if (const std::optional<bool> loaded = LoadVolume(lines, path, *content)) {
            return *loaded;
        }
    }
    if (StartsWith(*content, kUtf16LeBom) || !IsBinaryContent(std::string_view(*content).substr(0, 1000))) {
        lines = SplitLines(DecodeTextBytes(*content));
        return true;
    }
    const std::optional<std::string> inflated = InflateZlib(*content);
    if (!inflated) {
        lines.clear();
        return false;
    }
    lines = SplitLines(WithoutUtf8Bom(*inflated));
    return true;
}

std::string DecodeTextBytes(std::string_view bytes) {
    if (StartsWith(bytes, kUtf8Bom)) {
        return std::string(bytes.substr(kUtf8Bom.size()));
    }
    if (StartsWith(bytes, kUtf16LeBom)) {
        return Utf16LeToUtf8(bytes.substr(kUtf16LeBom.size()));
    }
    if (StartsWith(bytes, kUtf16BeBom)) {
        return Utf16ToUtf8(bytes.substr(kUtf16BeBom.size()), true);
    }
    // The system code page here is UTF-8; only text that cannot be UTF-8 is taken as Windows-1252.
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    return Utf16ToUtf8(bytes, false);
}

std::string Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = Utf8SequenceLength(text, i, code);
        if (length == 0) {
            code = U'\uFFFD';
            i += 1;
        } else {
            i += length;
        }
        if (code >= 0x10000) {
            AppendUtf16Le(out, static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            AppendUtf16Le(out, static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            AppendUtf16Le(out, static_cast<char16_t>(code));
        }
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    // 0x80..0x9F differ from Latin-1; the five unassigned bytes map to themselves as C1 controls.
    static constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : byte);
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

}  // namespace pellwick
