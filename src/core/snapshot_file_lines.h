// The lines of a stored snapshot file, read a block at a time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/snapshot_reader.h"

namespace pellwick {

// A file in the form the program writes (UTF-8 after its byte-order mark) is read through a buffer of its
// own, so a snapshot of millions of lines never sits in memory beside the tree made of it. Any other form
// (older programs' UTF-16, compressed or code-page files) is decoded whole, as LoadTextFileAuto does.
// Lines end at CR LF, CR or LF, as SplitLines splits them.
class SnapshotFileLines final : public SnapshotLineSource {
  public:
    // False when the file cannot be opened or, in another form, decoded.
    bool Open(const std::string& path);
    bool Next(std::string_view& line) override;
    // A read went wrong before the end: the lines given are not all of the file.
    bool Failed() const { return failed_; }
    // What the user is told about a file in another form (a volume without its separator); empty mostly.
    const std::string& Notice() const { return notice_; }
    // The file's size in bytes, an upper bound for the lines' total.
    std::size_t FileBytes() const { return fileBytes_; }

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // Moves what is left to the front and reads more after it; false at the end of the file.
    bool Refill();

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // the first byte not given out yet
    std::size_t end_ = 0;    // after the last byte read
    bool atEnd_ = false;
    bool failed_ = false;
    std::size_t fileBytes_ = 0;
    // The older forms, decoded.
    std::vector<std::string> decoded_;
    std::string notice_;
    std::unique_ptr<SnapshotLineList> decodedLines_;
};

}  // namespace pellwick
