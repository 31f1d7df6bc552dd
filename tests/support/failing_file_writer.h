// A file writer for tests that fails its first writes with the system's reason, then writes to the disk.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/file_writer.h"

namespace pellwick::testing {

// For one thread at a time.
class FailingFileWriter final : public platform::FileWriter {
  public:
    // The first `failures` writes fail with `reason` and leave no file; the ones after write to the disk.
    FailingFileWriter(int failures, std::string reason)
        : failuresLeft_(failures), reason_(std::move(reason)) {}
    bool WriteNewFile(const std::string& path, std::string_view bytes, std::string* reason) const override {
        ++writes_;
        if (failuresLeft_ > 0) {
            --failuresLeft_;
            if (reason) {
                *reason = reason_;
            }
            return false;
        }
        return platform::SystemFileWriter().WriteNewFile(path, bytes, reason);
    }
    // Writes tried so far, failed or not.
    int Writes() const { return writes_; }

  private:
    mutable int failuresLeft_;
    mutable int writes_ = 0;
    std::string reason_;
};

}  // namespace pellwick::testing
