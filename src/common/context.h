// The process's folders, its Ui port and the outside programs it starts: built once in each main and handed
// down to whatever needs them.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/folders.h"
#include "common/shell.h"
#include "common/ui.h"

namespace pellwick {

struct Context {
    // The shell tools default to the desktop's; a test names its own recording programs.
    Context(std::string data, std::string temp, Ui& port, ShellTools tools = {})
        : dataFolder(std::move(data)), tempFolder(std::move(temp)), ui(port), shellTools(std::move(tools)) {}

    std::string dataFolder;  // ends in "/"; the program's settings, projects and state files
    std::string tempFolder;  // ends in "/"; scratch and downloaded files
    Ui& ui;
    ShellTools shellTools;

    // The name unchanged when absolute, else the folder + name.
    std::string DataPath(std::string_view name) const;
    std::string TempPath(std::string_view name) const;
};

// The context over folders resolved at the start of main (ResolveFolders); the noinstall notice, when there
// is one, is shown through the Ui here.
Context MakeContext(const ResolvedFolders& folders, Ui& ui);

}  // namespace pellwick
