// The upload log: lines with a time stamp into a UTF-16 LE file and the log list shown to the user.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "common/date_time.h"

namespace pellwick {

// The list that shows the log, newest line on top (implemented by the front end).
class LogListSink {
  public:
    virtual ~LogListSink() = default;
    virtual void InsertAtTop(const std::string& line) = 0;
    virtual std::size_t Count() const = 0;
    virtual void Clear() = 0;
};

// The list is emptied when a write leaves it with more than this many lines.
inline constexpr std::size_t kLogListMaxLines = 1000;

class TLog {
  public:
    // Set before the first Write.
    std::string logFileName;
    bool logtofile = true;
    LogListSink* lb = nullptr;

    // Safe from any thread. A line that cannot reach the file is dropped from the list too.
    void Write(const std::string& text);
    void Write(const std::string& text, DateTime now);

  private:
    std::mutex mutex_;
};

}  // namespace pellwick
