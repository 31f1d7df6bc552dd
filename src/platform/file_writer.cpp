// The system's file writer.
#include "platform/file_writer.h"

#include "platform/durable_file.h"

namespace pellwick::platform {
namespace {

// Keeps no state and hands each save straight to WriteNewFileSynced, so the one const instance
// behind SystemFileWriter can serve every caller.
class DiskWriter final : public FileWriter {
  public:
    bool WriteNewFile(const std::string& path, std::string_view bytes, std::string* reason) const override {
        return WriteNewFileSynced(path, bytes, reason);
    }
};

}  // namespace

const FileWriter& SystemFileWriter() {
    static const DiskWriter writer;
    return writer;
}

}  // namespace pellwick::platform
