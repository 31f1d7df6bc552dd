// The seam between the program's file saves and the disk: the system's writer, or a test's that fails on cue.
#pragma once

#include <string>
#include <string_view>

namespace pellwick::platform {

class FileWriter {
  public:
    virtual ~FileWriter() = default;
    // As WriteNewFileSynced: creates the file, writes every byte and flushes it to the disk; false with the
    // system's text in *reason (when given) on any failure, leaving no partly written file.
    [[nodiscard]] virtual bool WriteNewFile(const std::string& path, std::string_view bytes,
                                            std::string* reason) const = 0;
};

// Writes to the real disk (WriteNewFileSynced).
const FileWriter& SystemFileWriter();

}  // namespace pellwick::platform
