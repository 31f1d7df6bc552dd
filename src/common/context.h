// The process's folders and its Ui port: built once in each main and handed down to whatever needs them.
#pragma once

#include <string>
#include <string_view>

#include "common/folders.h"
#include "common/ui.h"

namespace pellwick {

struct Context {
    std::string dataFolder;  // ends in "/"; the program's settings, projects and state files
    std::string tempFolder;  // ends in "/"; scratch and downloaded files
    Ui& ui;

    // The name unchanged when absolute, else the folder + name.
    std::string DataPath(std::string_view name) const;
    std::string TempPath(std::string_view name) const;
};

// The context over folders resolved at the start of main (ResolveFolders); the noinstall notice, when there
// is one, is shown through the Ui here.
Context MakeContext(const ResolvedFolders& folders, Ui& ui);

}  // namespace pellwick
