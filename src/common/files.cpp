// File helpers: ages and sizes, copies and renames that create folders, content checks, atomic writes.
#include "common/files.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "common/zlib_codec.h"
#include "platform/durable_file.h"
#include "platform/file_times.h"
#include "platform/local_time.h"

namespace pellwick {
namespace fs = std::filesystem;
namespace {

// Works with whole files by path and reports trouble as a Status whose text starts with a path.
// Operations that may need a new folder go through CreateParentFolder first, and failures become
// text in FileError, fed by std::error_code or, for streams, by errno through StreamError. New
// content for a path is either built under a temporary sibling name and renamed into place, or
// written over the old bytes and cut to length. CompressFileZlib chains the reader, the compressor
// and the atomic writer.
constexpr std::size_t kCompareBlockSize = 4194304;
constexpr std::size_t kBinaryProbeSize = 1000;

// Returned where a Status is expected, the Error converts to a failed one; its kind stays Failure.
Error FileError(const std::string& path, const std::error_code& error) {
    return Error{path + ": " + error.message()};
}

// The reason the C library left for a failed stream; streams set no error code of their own.
std::error_code StreamError() {
    // errno is meaningful only if the caller set it to 0 before the stream work; otherwise the
    // reason of some older failure would be shown.
    return errno != 0 ? std::error_code(errno, std::generic_category())
                      : std::make_error_code(std::errc::io_error);
}

// A bare file name has no parent and succeeds at once. The outcome is judged by whether the folder
// is there afterwards, not by the creation's error, so a folder that another process made
// meanwhile counts as success.
Status CreateParentFolder(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) {
        return {};
    }
    std::error_code error;
    fs::create_directories(parent, error);
    std::error_code ignored;
    if (!fs::is_directory(parent, ignored)) {
        return FileError(parent.string(), error ? error : std::make_error_code(std::errc::not_a_directory));
    }
    return {};
}

// "out/a.txt" gives a name like "out/.a.txt.tmp-48213-0". Staying in the target's folder keeps the
// later rename within one file system. The counter separates names made by threads of this
// process, the random number those of different processes.
std::string TemporarySibling(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    // A hidden name: a leftover from a killed write is neither listed nor taken for one of a project's files.
    const fs::path target(path);
    const std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(random() % 1000000) +
                             "-" + std::to_string(counter.fetch_add(1));
    return (target.parent_path() / name).string();
}

}  // namespace

// The first two bytes decide alone when they are "MZ" or a UTF-16 byte order mark. Otherwise the
// share of odd bytes does: control bytes and those above 240, measured against the full length.
bool IsBinaryContent(std::string_view bytes) {
    if (bytes.substr(0, 2) == "MZ") {
        return true;
    }
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        return false;
    }
    if (bytes.substr(0, 2) == "\xFE\xFF") {
        return true;
    }
    if (bytes.empty()) {
        return false;
    }
    std::size_t count = 0;
    int controlBytes = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // NUL, tab and line ends are not odd themselves, but they still count in the length that
        // the share is taken from.
        if (byte == 0 || byte == '\t' || byte == '\n' || byte == '\r') {
            continue;
        }
        if (byte < 32) {
            // The fourth control byte settles it whatever the length. With three, 7 bytes give 3/7
            // = 0.43 and are binary, while 8 bytes give 0.375 and are not.
            if (++controlBytes == 4) {
                return true;
            }
            ++count;
        } else if (byte > 240) {
            ++count;
        }
    }
    return static_cast<double>(count) / static_cast<double>(bytes.size()) > 0.4;
}

bool RetryFileOperation(const std::function<bool()>& operation, int attempts, std::chrono::milliseconds delay,
                        const platform::Clock& clock) {
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (operation()) {
            return true;
        }
        // There is no wait after the last attempt: the default 11 attempts sleep 10 times, 2
        // seconds in all. With attempts at 0 or below the operation is not run and the result is
        // false.
        if (attempt < attempts) {
            clock.SleepFor(delay);
        }
    }
    return false;
}

DateTime FileAgeOrZero(const std::string& path) {
    return platform::FileModifiedLocalDays(path);
}

std::int64_t FileSizeOrZero(const std::string& path) {
    return platform::FileSizeOrZero(path);
}

DateTime FileTimeToLocalDate(double unixSeconds) {
    return platform::UnixTimeToLocalDays(unixSeconds);
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

Status DeleteIfExists(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
    std::error_code ignored;
    // The link itself is looked at, not its target, so a dangling link that could not be removed
    // is still reported.
    if (error && fs::exists(fs::symlink_status(path, ignored))) {
        return FileError(path, error);
    }
    return {};
}

Status CopyFileCreatingFolders(const std::string& source, const std::string& target) {
    if (Status folder = CreateParentFolder(target); !folder) {
        return folder;
    }
    std::error_code error;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (error) {
        return FileError(source, error);
    }
    return {};
}

Status RenameCreatingFolders(const std::string& source, const std::string& target) {
    if (Status folder = CreateParentFolder(target); !folder) {
        return folder;
    }
    std::error_code error;
    fs::rename(source, target, error);
    // A rename cannot cross file systems, so this one error leads to a copy; other errors are
    // reported below.
    if (error == std::errc::cross_device_link) {
        // The temporary folder often lies on another file system (tmpfs): move by copying.
        error.clear();
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        if (error) {
            // The text is built before the clean-up, because the next remove overwrites the error
            // code.
            const Error failed = FileError(source, error);
            fs::remove(target, error);
            return failed;
        }
        fs::remove(source, error);
        return {};
    }
    if (error) {
        return FileError(source, error);
    }
    return {};
}

bool SameFileContent(const std::string& a, const std::string& b) {
    std::error_code errorA, errorB;
    const auto sizeA = fs::file_size(a, errorA);
    const auto sizeB = fs::file_size(b, errorB);
    // Different sizes settle the matter without reading any content; a file whose size cannot be
    // read equals nothing.
    if (errorA || errorB || sizeA != sizeB) {
        return false;
    }
    std::ifstream streamA(a, std::ios::binary), streamB(b, std::ios::binary);
    if (!streamA || !streamB) {
        return false;
    }
    std::vector<char> blockA(kCompareBlockSize), blockB(kCompareBlockSize);
    while (true) {
        streamA.read(blockA.data(), static_cast<std::streamsize>(blockA.size()));
        streamB.read(blockB.data(), static_cast<std::streamsize>(blockB.size()));
        const std::streamsize readA = streamA.gcount(), readB = streamB.gcount();
        if (readA != readB || !std::equal(blockA.begin(), blockA.begin() + readA, blockB.begin())) {
            return false;
        }
        // A short block is the end of the data only if both streams reached end of file; a read
        // error stops short too and must not pass for equality. Files of exactly 4194304 bytes
        // need a second round, which reads 0 bytes from each.
        if (readA < static_cast<std::streamsize>(blockA.size())) {
            return streamA.eof() && streamB.eof();
        }
    }
}

Status CompressFileZlib(const std::string& source, const std::string& target, bool replace) {
    errno = 0;
    const std::optional<std::string> content = ReadWholeFile(source);
    if (!content) {
        return FileError(source, StreamError());
    }
    // The compressed file is completely written before the source is touched, so a failure up to
    // here leaves the source as it was. Without replace the work ends here.
    if (Status written = WriteFileAtomically(target, DeflateZlibFastest(*content)); !written || !replace) {
        return written;
    }
    // Renaming over the source replaces it in one step: there is no moment without the file.
    std::error_code error;
    fs::rename(target, source, error);
    if (error) {
        return FileError(target, error);
    }
    return {};
}

bool IsBinaryFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::string probe(kBinaryProbeSize, '\0');
    stream.read(probe.data(), static_cast<std::streamsize>(probe.size()));
    // Cut to what was read, or the filler would dilute the share: 3 control bytes in a 5-byte file
    // would count as 3/1000 instead of 3/5. A file that cannot be opened gives an empty probe,
    // judged not binary.
    probe.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
    return IsBinaryContent(probe);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::error_code error;
    // On Linux a directory can be opened like a file and fails only when read, so it is turned
    // away first.
    if (fs::is_directory(path, error)) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    // The last, partial read sets the fail state yet delivers bytes, hence the second test. 70000
    // bytes arrive as 65536, then 4464, then nothing.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(stream.gcount()));
    }
    // Reaching the end is the normal way out; only the bad state means a read error. An empty file
    // gives an empty string, not nullopt.
    if (stream.bad()) {
        return std::nullopt;
    }
    return content;
}

Status OverwriteFileInPlace(const std::string& path, const std::function<void(std::ostream&)>& write) {
    errno = 0;
    // Opening for both reading and writing keeps the old bytes but does not create a missing file;
    // the write-only open below does.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    // A length that cannot be read counts as longer than anything written, so the file is cut.
    std::streamoff oldLength = 0;
    if (out.is_open()) {
        out.seekg(0, std::ios::end);
        oldLength = out.tellg();
        if (oldLength < 0) {
            oldLength = std::numeric_limits<std::streamoff>::max();
        }
        // A file stream has one position for reading and writing, so the seek to the end must be
        // undone before writing.
        out.seekp(0);
    } else {
        out.open(path, std::ios::binary | std::ios::out);
    }
    if (!out.is_open()) {
        return FileError(path, StreamError());
    }
    // The first open's failure on a missing file is no reason for a later one.
    errno = 0;
    write(out);
    // The put position is taken as the new length, so the callback must leave it at the end of its
    // output. It is asked for before close, as a closed stream has none.
    const std::streamoff length = out.tellp();
    out.close();
    // Checked after close, since buffered bytes may fail only when they are flushed there.
    if (!out || length < 0) {
        return FileError(path, StreamError());
    }
    // Cutting costs a journalled change on ext4 for every request: only a shorter text needs it.
    if (length >= oldLength) {
        return {};
    }
    std::error_code error;
    // With 120 old bytes and 80 new ones, bytes 80 to 119 still hold old text until this cut.
    fs::resize_file(path, static_cast<std::uintmax_t>(length), error);
    if (error) {
        return FileError(path, error);
    }
    return {};
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes,
                           const platform::FileWriter& writer) {
    const std::string temporary = TemporarySibling(path);
    std::string reason;
    if (!writer.WriteNewFile(temporary, bytes, &reason)) {
        return Error{path + ": " + reason};
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        // Kept before the remove, which reuses the error code.
        reason = error.message();
        fs::remove(temporary, error);
        return Error{path + ": " + reason};
    }
    // Comes after the rename because it is the folder's entry, not the file's bytes, that the
    // rename changed.
    platform::SyncFolder(fs::path(path).parent_path().string());
    return {};
}

}  // namespace pellwick
