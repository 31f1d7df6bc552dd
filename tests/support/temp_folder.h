// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <string>
#include <vector>

#include "support/tree_file.h"

namespace pellwick::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending in the separator.
    const std::string& Path() const { return path_; }
    // Writes a file below the folder (creating its folders) and returns its full path.
    std::string WriteFile(const std::string& relativePath, const std::string& bytes) const;
    std::string ReadFile(const std::string& relativePath) const;
    // Writes each file (and makes each folder whose path ends in "/") below the folder, setting the files'
    // times where given.
    void WriteTree(const std::vector<TreeFile>& tree) const;

  private:
    std::string path_;
};

}  // namespace pellwick::testing
