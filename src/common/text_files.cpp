// Text files of the program: decoding by byte-order mark, UTF-8 writing, and the compressed forms.
#include "common/text_files.h"

#include <unicode/ucnv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

#include "common/files.h"
#include "common/ui.h"
#include "common/utf8.h"
#include "common/zlib_codec.h"

namespace pellwick {
namespace {

// Loads text files as UTF-8 lines and writes lines back as UTF-8. Loading takes the whole file
// into memory, settles its encoding by byte-order mark or by checking the bytes, and cuts the
// result with SplitLines; LoadTextFileAuto also handles content that has to be inflated first.
// UTF-16 and Windows-1252 text passes through ConvertCodePage. SaveLinesUtf8 builds all bytes
// before an atomic write, while AppendUtf8Line writes straight to the end of the file.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
// The explicit lengths here and in the next constant keep the zero bytes; counted up to the first
// zero, this one would be empty.
constexpr std::string_view kVolumeSeparator{"\x00\x00\x01", 3};
constexpr std::string_view kVolumeStartUtf16{"\xFF\xFE[\0e\0x\0t\0", 10};
constexpr std::string_view kVolumeStartUtf8 = "\xEF\xBB\xBF[exte";

bool StartsWith(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix is safe to pass: substr then returns what there is, and the
    // comparison fails.
    return text.substr(0, prefix.size()) == prefix;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Through ICU's converters, in pieces, so that no length has to fit ICU's 32-bit counts. Input that is
// ill-formed or has no mapping becomes U+FFFD, ICU's substitution.
std::string ConvertCodePage(std::string_view bytes, const char* from, const char* to) {
    if (bytes.empty()) {
        return {};  // ICU takes no empty source
    }
    UErrorCode status = U_ZERO_ERROR;
    const Converter source(ucnv_open(from, &status));
    const Converter target(ucnv_open(to, &status));
    if (U_FAILURE(status)) {
        return {};
    }
    std::string out;
    out.reserve(bytes.size());
    std::array<UChar, 1024> pivot{};
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    std::array<char, 4096> piece{};
    const char* input = bytes.data();
    bool first = true;
    do {
        status = U_ZERO_ERROR;
        char* output = piece.data();
        ucnv_convertEx(target.get(), source.get(), &output, piece.data() + piece.size(), &input,
                       bytes.data() + bytes.size(), pivot.data(), &pivotSource, &pivotTarget,
                       pivot.data() + pivot.size(), static_cast<UBool>(first), true, &status);
        first = false;
        out.append(piece.data(), static_cast<std::size_t>(output - piece.data()));
    } while (status == U_BUFFER_OVERFLOW_ERROR);
    return out;
}

// A trailing odd byte is no code unit and is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    return ConvertCodePage(bytes.substr(0, bytes.size() / 2 * 2), bigEndian ? "UTF-16BE" : "UTF-16LE",
                           "UTF-8");
}

std::string WithoutUtf8Bom(std::string_view text) {
    return std::string(StartsWith(text, kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text);
}

Error NotDecoded(const std::string& path) {
    return Error{path + ": not a text file nor zlib-compressed text"};
}

// The lines of a volume, whose compressed part follows the separator; nothing when there is no separator.
std::optional<Result<std::vector<std::string>>> LoadVolume(const std::string& path,
                                                           const std::string& content) {
    const std::size_t separator = content.find(kVolumeSeparator);
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> inflated =
        InflateZlib(std::string_view(content).substr(separator + kVolumeSeparator.size()));
    if (!inflated) {
        return NotDecoded(path);
    }
    if (StartsWith(content, kUtf8Bom)) {
        return SplitLines(WithoutUtf8Bom(*inflated));
    }
    const std::string_view body = StartsWith(*inflated, kUtf16LeBom)
                                      ? std::string_view(*inflated).substr(kUtf16LeBom.size())
                                      : std::string_view(*inflated);
    return SplitLines(Utf16LeToUtf8(body));
}

// The bytes SaveLinesUtf8 writes.
std::string Utf8FileBytes(const std::vector<std::string>& lines) {
    std::string bytes(kUtf8Bom);
    const std::size_t count = !lines.empty() && lines.back().empty() ? lines.size() - 1 : lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        bytes += lines[i];
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace

bool LoadLinesWithRetry(std::vector<std::string>& lines, const std::string& path,
                        const platform::Clock& clock) {
    // A missing file is not one that another process holds open: waiting two seconds would not bring it.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    return RetryFileOperation(
        [&] {
            const std::optional<std::string> content = ReadWholeFile(path);
            if (!content) {
                return false;
            }
            lines = SplitLines(DecodeTextBytes(*content));
            return true;
        },
        kFileRetryAttempts, kFileRetryDelay, clock);
}

Status SaveLinesUtf8(const std::vector<std::string>& lines, const std::string& path) {
    return WriteFileAtomically(path, Utf8FileBytes(lines));
}

Status SaveLinesUtf8WithRetry(const std::vector<std::string>& lines, const std::string& path,
                              const platform::FileWriter& writer, const platform::Clock& clock) {
    const std::string bytes = Utf8FileBytes(lines);
    Status last;
    RetryFileOperation(
        [&] {
            last = WriteFileAtomically(path, bytes, writer);
            return last.has_value();
        },
        kFileRetryAttempts, kFileRetryDelay, clock);
    return last;
}

void AppendUtf8Line(const std::string& path, std::string_view text) {
    std::ofstream stream(path, std::ios::binary | std::ios::app);
    if (!stream) {
        return;
    }
    // After opening for appending, the position need not be at the end yet. Following the seek, 0
    // means a new or empty file, and either gets the mark.
    stream.seekp(0, std::ios::end);
    if (stream.tellp() == 0) {
        stream << kUtf8Bom;
    }
    stream << text << "\r\n";
}

Result<TextFileContent> LoadTextFileAuto(const std::string& path) {
    errno = 0;
    const std::optional<std::string> content = ReadWholeFile(path);
    if (!content) {
        return Error{path + ": " +
                     std::error_code(errno != 0 ? errno : EIO, std::generic_category()).message()};
    }
    TextFileContent read;
    if (content->size() > 10 &&
        (StartsWith(*content, kVolumeStartUtf16) || StartsWith(*content, kVolumeStartUtf8))) {
        std::optional<Result<std::vector<std::string>>> volume = LoadVolume(path, *content);
        if (!volume) {
            read.notice = "uncompressed-compressed volume separator not found in " + path;
        } else if (!*volume) {
            return volume->error();
        } else {
            read.lines = std::move(**volume);
            return read;
        }
    }
    if (StartsWith(*content, kUtf16LeBom) || !IsBinaryContent(std::string_view(*content).substr(0, 1000))) {
        read.lines = SplitLines(DecodeTextBytes(*content));
        return read;
    }
    const std::optional<std::string> inflated = InflateZlib(*content);
    if (!inflated) {
        return NotDecoded(path);
    }
    read.lines = SplitLines(WithoutUtf8Bom(*inflated));
    return read;
}

// Each mark is cut off before conversion, so it does not end up in the text. Without a mark, "caf"
// followed by the byte 0xE9 is a cut-off UTF-8 sequence, so it is read as Windows-1252 and gives
// "café".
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
    // Naming the byte order makes ICU write no byte-order mark; a caller that wants one has to add
    // it.
    return ConvertCodePage(text, "UTF-8", "UTF-16LE");
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    // ICU's table keeps the five unassigned bytes as the C1 controls of the same value; the alias
    // "windows-1252" would name the same table but is ambiguous to ICU.
    return ConvertCodePage(bytes, "cp1252", "UTF-8");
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
        // CR LF is skipped as one break, while two equal breaks enclose an empty line: "a", CR LF,
        // LF, "b" gives "a", "" and "b".
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty last line shows only as a final CR LF, which SplitLines does not turn back into
        // a line.
        if (i > 0) {
            text += "\r\n";
        }
        text += lines[i];
    }
    return text;
}

}  // namespace pellwick
