// A snapshot reply stored while it arrives: its snapshot lines go to a temporary file beside the snapshot
// file, which replaces that file only once the reply's end line says that all of it came.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace pellwick::remote {

class SnapshotReplyStream {
  public:
    explicit SnapshotReplyStream(std::string snapshotFn);
    // A temporary file not put in place is removed.
    ~SnapshotReplyStream();
    SnapshotReplyStream(const SnapshotReplyStream&) = delete;
    SnapshotReplyStream& operator=(const SnapshotReplyStream&) = delete;

    // The next piece of the reply's text.
    void Take(std::string_view text);
    // The reply announced the streamed form before its snapshot; an older agent sends the whole reply in the
    // old form, which is kept in memory as before.
    bool Streamed() const { return streamed_; }
    // The old form: all of the reply's text, moved out.
    std::string TakeWholeReply();
    // The streamed form: the reply's lines apart from the snapshot (those before it and after its end).
    const std::vector<std::string>& OtherLines() const { return otherLines_; }
    // Success when the end line came and its count of entries is that of the lines written; otherwise why
    // the reply is not a whole snapshot.
    [[nodiscard]] Status CheckComplete();
    const std::string& TemporaryFn() const { return temporaryFn_; }
    // Puts the temporary file in place of the snapshot file.
    [[nodiscard]] Status PutInPlace();

  private:
    enum class Part { BeforeSnapshot, Snapshot, AfterSnapshot, CutOff, OldForm };
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void TakeLine(std::string_view line);
    void StartSnapshot();
    void WriteLine(std::string_view line);
    void TakeEndLine(std::string_view line);

    std::string snapshotFn_;
    std::string temporaryFn_;
    Part part_ = Part::BeforeSnapshot;
    bool streamed_ = false;
    // Text before the decision, and all of an old-form reply.
    std::string whole_;
    // The end of the last piece that is not a whole line yet.
    std::string partLine_;
    std::vector<std::string> otherLines_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    bool writeFailed_ = false;
    bool ended_ = false;
    bool countRead_ = false;
    bool countValid_ = false;
    std::string endLine_;
    // The agent's words after "[snapshot cut off]", in place of the end line.
    std::string cutOffReason_;
    std::size_t linesWritten_ = 0;
    std::size_t entriesAnnounced_ = 0;
};

}  // namespace pellwick::remote
