// One entry of a test's folder tree: a file with its bytes and time, or an empty folder.
#pragma once

#include <string>

#include "common/date_time.h"

namespace pellwick::testing {

struct TreeFile {
    std::string path;        // relative, "/" separated; ending in "/" for an empty folder
    std::string bytes = {};  // the file's content; its length is the size
    DateTime modified = 0;   // local time; 0 leaves the time the file got when written
};

}  // namespace pellwick::testing
