// The files that were queued when "Auto Upload" was ticked and that the user chose not to send: automatic
// batches leave them out until they are saved again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/date_time.h"

namespace pellwick::upload {

class HeldBackFiles {
  public:
    // Holds these files as they are now, instead of those held before.
    void Hold(const std::vector<std::string>& paths);
    void Clear() { files_.clear(); }
    // Held back and not saved since: the same size and modification time as when it was held.
    bool Holds(const std::string& path) const;

  private:
    struct Saved {
        DateTime modified = 0;
        std::int64_t size = 0;
    };
    static Saved SavedNow(const std::string& path);

    std::map<std::string, Saved> files_;
};

}  // namespace pellwick::upload
