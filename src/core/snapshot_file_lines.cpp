// Block reads and line splitting for SnapshotFileLines.
#include "core/snapshot_file_lines.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "common/text_files.h"

namespace pellwick {
namespace {

// Gives out a file's lines as views, either from a block buffer or from a list decoded whole. Open
// chooses by the first bytes, and afterwards decodedLines_ tells Next which way to go. On the
// buffered way, Next looks for a line end between begin_ and end_ and has Refill fetch more, which
// may move or grow the buffer, so a line is good only until the next call.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The start of a volume file, which LoadTextFileAuto reads in its own way.
constexpr std::string_view kVolumeStartUtf8 = "\xEF\xBB\xBF[exte";
constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

bool SnapshotFileLines::Open(const std::string& path) {
    std::error_code error;
    fileBytes_ = static_cast<std::size_t>(std::filesystem::file_size(path, error));
    if (error)
        fileBytes_ = 0;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_)
        return false;
    buffer_.resize(kBlockBytes);
    // One read may bring fewer bytes than the test below needs; a shorter file ends the loop
    // through Refill.
    while (end_ < kVolumeStartUtf8.size() && Refill()) {
    }
    const std::string_view start(buffer_.data(), end_);
    const bool volume = fileBytes_ > 10 && start.starts_with(kVolumeStartUtf8);
    if (start.starts_with(kUtf8Bom) && !volume && !failed_) {
        begin_ = kUtf8Bom.size();
        return true;
    }
    file_.reset();
    std::vector<char>().swap(buffer_);
    begin_ = end_ = 0;
    atEnd_ = true;
    Result<TextFileContent> loaded = LoadTextFileAuto(path);
    if (!loaded)
        return false;
    decoded_ = std::move(loaded->lines);
    notice_ = std::move(loaded->notice);
    decodedLines_ = std::make_unique<SnapshotLineList>(decoded_);
    return true;
}

bool SnapshotFileLines::Refill() {
    if (atEnd_ || !file_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // The move above has freed what it could, so a full buffer here holds one unfinished line from
    // its first byte on.
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    const std::size_t read = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
    end_ += read;
    if (read == 0) {
        atEnd_ = true;
        // fread returns 0 at the end and on an error alike; only ferror tells them apart.
        failed_ = std::ferror(file_.get()) != 0;
        return false;
    }
    return true;
}

bool SnapshotFileLines::Next(std::string_view& line) {
    if (decodedLines_)
        return decodedLines_->Next(line);
    for (;;) {
        const char* data = buffer_.data();
        const char* found =
            std::find_if(data + begin_, data + end_, [](char c) { return c == '\r' || c == '\n'; });
        const auto at = static_cast<std::size_t>(found - data);
        // A CR at the end of what was read may be the first half of a CR LF.
        const bool mayBeHalf = at + 1 == end_ && *found == '\r' && !atEnd_;
        if (at < end_ && !mayBeHalf) {
            line = std::string_view(data + begin_, at - begin_);
            // In "a\r\nb" the CR is at 1 and begin_ goes to 3; in "a\nb" it goes to 2.
            begin_ = at + (*found == '\r' && at + 1 < end_ && data[at + 1] == '\n' ? 2 : 1);
            return true;
        }
        // A last line without a line end is still given out, while a file that ends in one yields
        // no extra empty line.
        if (at == end_ && atEnd_) {
            if (begin_ == end_)
                return false;
            line = std::string_view(data + begin_, end_ - begin_);
            begin_ = end_;
            return true;
        }
        // The result can be ignored: at the end atEnd_ is set, and the next round gives out what
        // is left.
        Refill();
    }
}

}  // namespace pellwick
