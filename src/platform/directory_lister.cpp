// The system's directory lister.
#include "platform/directory_lister.h"

namespace pellwick::platform {
namespace {

// Adapts ListFolder to the DirectoryLister interface through one stateless object, built on first
// use and handed to callers by reference.
class SystemLister final : public DirectoryLister {
  public:
    FolderListing List(const std::string& folder) const override { return ListFolder(folder); }
};

}  // namespace

const DirectoryLister& SystemDirectoryLister() {
    static const SystemLister lister;
    return lister;
}

}  // namespace pellwick::platform
