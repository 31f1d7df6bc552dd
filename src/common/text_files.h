// Reading and writing the program's text files: encodings, line splitting, retries, compressed forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/clock.h"
#include "platform/file_writer.h"

namespace pellwick {

// Loads the file's lines (byte-order mark detection, else UTF-8 or Windows-1252); 11 tries, none for a
// missing file; false after the last, the lines then unchanged.
bool LoadLinesWithRetry(std::vector<std::string>& lines, const std::string& path,
                        const platform::Clock& clock = platform::SystemClock());
// UTF-8 with byte-order mark, every line followed by CR LF, a last empty line not written; atomic. The
// error names the file and the system's reason.
[[nodiscard]] Status SaveLinesUtf8(const std::vector<std::string>& lines, const std::string& path);
// SaveLinesUtf8 with 11 tries; the last try's error.
[[nodiscard]] Status SaveLinesUtf8WithRetry(const std::vector<std::string>& lines, const std::string& path,
                                            const platform::FileWriter& writer = platform::SystemFileWriter(),
                                            const platform::Clock& clock = platform::SystemClock());
// Creates the file with the UTF-8 byte-order mark when missing, then appends text + CR LF; errors ignored.
void AppendUtf8Line(const std::string& path, std::string_view text);
// What LoadTextFileAuto read, with the notice for the user when a volume had no separator and was read as
// plain text ("uncompressed-compressed volume separator not found in " + path; empty: none).
struct TextFileContent {
    std::vector<std::string> lines;
    std::string notice;
};
// Plain, zlib-compressed or volume text files; the error names the file and why it cannot be read or decoded.
[[nodiscard]] Result<TextFileContent> LoadTextFileAuto(const std::string& path);

// Bytes of a text file as UTF-8: UTF-8 / UTF-16 LE / UTF-16 BE by byte-order mark; without one, valid
// UTF-8 stays as it is (the system code page here) and anything else is read as Windows-1252.
std::string DecodeTextBytes(std::string_view bytes);
std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf8ToUtf16Le(std::string_view text);
std::string Windows1252ToUtf8(std::string_view bytes);
// Lines split at CR LF, LF or CR; a final line break gives no empty last line.
std::vector<std::string> SplitLines(std::string_view text);
// Lines joined with CR LF, none after the last.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace pellwick
