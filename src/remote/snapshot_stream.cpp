// Storing a snapshot reply as it arrives, and the end line's check.
#include "remote/snapshot_stream.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

namespace pellwick::remote {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kSnapshotHeader = "[snapshot]";
constexpr std::string_view kFormHeader = "[snapshot form]";
constexpr std::string_view kStreamedForm = "streamed";
constexpr std::string_view kEndLine = "[snapshot end]";
constexpr std::string_view kCutOffLine = "[snapshot cut off]";
constexpr std::string_view kEntriesWord = " entries";
constexpr std::string_view kOldSnapshotKept = "; the stored snapshot was kept.";

// Lines end at LF, with or without a CR before it, as the agent writes them.
std::string_view WithoutCr(std::string_view line) {
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

bool AnnouncesStreamedForm(const std::vector<std::string>& lines) {
    const auto form = std::find(lines.begin(), lines.end(), kFormHeader);
    return form != lines.end() && form + 1 != lines.end() && *(form + 1) == kStreamedForm;
}

}  // namespace

SnapshotReplyStream::SnapshotReplyStream(std::string snapshotFn)
    : snapshotFn_(std::move(snapshotFn)), temporaryFn_(snapshotFn_ + ".incoming") {}

SnapshotReplyStream::~SnapshotReplyStream() {
    file_.reset();
    if (streamed_ && !temporaryFn_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporaryFn_, ignored);
    }
}

void SnapshotReplyStream::Take(std::string_view text) {
    if (part_ == Part::BeforeSnapshot) {
        whole_.append(text);
    }
    if (part_ == Part::OldForm) {
        whole_.append(text);
        return;
    }
    partLine_.append(text);
    std::size_t begin = 0;
    for (std::size_t end = partLine_.find('\n'); end != std::string::npos && part_ != Part::OldForm;
         end = partLine_.find('\n', begin)) {
        TakeLine(WithoutCr(std::string_view(partLine_).substr(begin, end - begin)));
        begin = end + 1;
    }
    partLine_.erase(0, part_ == Part::OldForm ? partLine_.size() : begin);
}

std::string SnapshotReplyStream::TakeWholeReply() {
    return std::exchange(whole_, std::string());
}

void SnapshotReplyStream::TakeLine(std::string_view line) {
    switch (part_) {
        case Part::BeforeSnapshot:
            if (line != kSnapshotHeader) {
                otherLines_.emplace_back(line);
            } else if (AnnouncesStreamedForm(otherLines_)) {
                StartSnapshot();
            } else {
                part_ = Part::OldForm;
            }
            break;
        case Part::Snapshot:
            if (line == kEndLine) {
                ended_ = true;
                part_ = Part::AfterSnapshot;
            } else if (line == kCutOffLine) {
                part_ = Part::CutOff;
            } else {
                WriteLine(line);
            }
            break;
        case Part::AfterSnapshot:
            TakeEndLine(line);
            break;
        case Part::CutOff:
            cutOffReason_ += (cutOffReason_.empty() ? "" : " ") + std::string(line);
            break;
        case Part::OldForm:
            break;
    }
}

void SnapshotReplyStream::StartSnapshot() {
    streamed_ = true;
    part_ = Part::Snapshot;
    whole_ = std::string();
    file_.reset(std::fopen(temporaryFn_.c_str(), "wb"));
    writeFailed_ = !file_ || std::fwrite(kUtf8Bom.data(), 1, kUtf8Bom.size(), file_.get()) != kUtf8Bom.size();
}

void SnapshotReplyStream::WriteLine(std::string_view line) {
    ++linesWritten_;
    if (writeFailed_) {
        return;
    }
    writeFailed_ = std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() ||
                   std::fwrite("\r\n", 1, 2, file_.get()) != 2;
}

void SnapshotReplyStream::TakeEndLine(std::string_view line) {
    if (countRead_) {
        otherLines_.emplace_back(line);
        return;
    }
    countRead_ = true;
    endLine_ = line;
    if (!line.ends_with(kEntriesWord)) {
        return;
    }
    const std::string_view number = line.substr(0, line.size() - kEntriesWord.size());
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), count);
    countValid_ = error == std::errc() && end == number.data() + number.size();
    entriesAnnounced_ = count;
}

Status SnapshotReplyStream::CheckComplete() {
    if (!partLine_.empty() && part_ != Part::OldForm) {
        TakeLine(WithoutCr(std::exchange(partLine_, std::string())));
    }
    if (file_ && std::fclose(file_.release()) != 0) {
        writeFailed_ = true;
    }
    if (writeFailed_) {
        return Error{"Could not write " + temporaryFn_ + std::string(kOldSnapshotKept)};
    }
    // The format line is no entry.
    const std::size_t entries = linesWritten_ == 0 ? 0 : linesWritten_ - 1;
    if (part_ == Part::CutOff) {
        return Error{"The server's snapshot was cut off after " + std::to_string(entries) +
                     " entries: " + cutOffReason_ + std::string(kOldSnapshotKept)};
    }
    if (!ended_) {
        return Error{"The server's snapshot was cut off after " + std::to_string(entries) +
                     " entries, before its end line" + std::string(kOldSnapshotKept)};
    }
    if (!countValid_ || entriesAnnounced_ != entries) {
        return Error{"The server's snapshot has " + std::to_string(entries) +
                     " entries, but its end line says \"" + endLine_ + "\"" + std::string(kOldSnapshotKept)};
    }
    return {};
}

Status SnapshotReplyStream::PutInPlace() {
    std::error_code error;
    std::filesystem::rename(temporaryFn_, snapshotFn_, error);
    if (error) {
        return Error{"Could not write " + snapshotFn_ + ": " + error.message()};
    }
    temporaryFn_.clear();
    return {};
}

}  // namespace pellwick::remote
