// Directory listers for tests: a folder tree held in memory, and one that makes chosen folders fail.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/directory_lister.h"
#include "support/tree_file.h"

namespace pellwick::testing {

// Lists a tree that exists only in memory, as the system lister lists the disk: a folder that is not in
// the tree cannot be opened. List only reads, so threads may list at once.
class FakeDirectoryLister final : public platform::DirectoryLister {
  public:
    // root ends in "/"; each entry adds its folders too.
    FakeDirectoryLister(std::string root, const std::vector<TreeFile>& tree);
    platform::FolderListing List(const std::string& folder) const override;

  private:
    void AddFolder(const std::string& path);

    std::map<std::string, std::vector<platform::DirectoryEntry>> folders_;  // full path ending in "/"
    std::uint64_t nextInode_ = 1;
};

// Lists through another lister, except for the folders and entries it was told to fail. List only reads,
// so threads may list at once; the folders and entries to fail are set before the scan starts.
class FailingDirectoryLister final : public platform::DirectoryLister {
  public:
    explicit FailingDirectoryLister(const platform::DirectoryLister& inner) : inner_(inner) {}
    // Listing the folder (a full path ending in "/") gives no entries, only this reason.
    void FailFolder(const std::string& folder, const std::string& reason);
    // The entry (a full path) is left out of its folder's listing and reported with this reason.
    void FailEntry(const std::string& path, const std::string& reason);
    platform::FolderListing List(const std::string& folder) const override;

  private:
    const platform::DirectoryLister& inner_;
    std::map<std::string, std::string> failingFolders_;
    std::map<std::string, std::string> failingEntries_;
};

}  // namespace pellwick::testing
