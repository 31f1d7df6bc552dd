// A small tmpfs mounted on a folder of its own, for tests of a full disk.
#pragma once

#include <cstdint>
#include <string>

#include "support/temp_folder.h"

namespace pellwick::testing {

// Mounts a tmpfs of `bytes` on a new temporary folder and unmounts it in the destructor. Mounting needs
// root; when the system refuses, Mounted() is false and Refusal() says why.
class SmallTmpfs {
  public:
    explicit SmallTmpfs(std::int64_t bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Refusal() const { return refusal_; }
    // The mount point, ending in "/".
    const std::string& Path() const { return folder_.Path(); }
    // Writes a filler file until no byte more fits: after this, no file on the mount can grow.
    void Fill() const;

  private:
    TempFolder folder_;
    bool mounted_ = false;
    std::string refusal_;
};

}  // namespace pellwick::testing
