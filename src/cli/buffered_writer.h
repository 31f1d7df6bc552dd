// One output buffer for many short pieces, written to its stream in large blocks.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace pellwick::cli {

class BufferedWriter {
  public:
    explicit BufferedWriter(std::ostream& out);
    ~BufferedWriter();
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;

    BufferedWriter& operator<<(std::string_view text) {
        buffer_.append(text);
        FlushWhenFull();
        return *this;
    }
    BufferedWriter& operator<<(char c) {
        buffer_.push_back(c);
        FlushWhenFull();
        return *this;
    }
    // As std::to_string.
    void PutNumber(std::int64_t number);
    // As FormatDateTimeSec.
    void PutDateTimeSec(DateTime t);
    // The buffer itself, for a writer that appends in place; the next piece put flushes it when full.
    std::string& Buffer() { return buffer_; }
    void Flush();

  private:
    void FlushWhenFull() {
        if (buffer_.size() >= kBlock)
            Flush();
    }

    static constexpr std::size_t kBlock = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

}  // namespace pellwick::cli
