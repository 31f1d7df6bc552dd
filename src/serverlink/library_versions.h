// The versions of the outside libraries the program runs with, for the About box.
#pragma once

#include <string>

namespace pellwick {

struct LibraryVersions {
    std::string curl;
    std::string zlib;
    std::string icu;
};

// Asked of the libraries loaded at run time, not of the headers the program was built with.
LibraryVersions RuntimeLibraryVersions();

}  // namespace pellwick
