// Building the process context and the paths on its folders.
#include "common/context.h"

namespace pellwick {
namespace {

// Resolves names against a context's folders by plain joining, so a folder must end in "/" and an
// empty name gives the folder itself; MakeContext shows any pending notice before binding the Ui
// by reference.
std::string PathIn(const std::string& folder, std::string_view name) {
    if (!name.empty() && name.front() == '/') {
        return std::string(name);
    }
    return folder + std::string(name);
}

}  // namespace

std::string Context::DataPath(std::string_view name) const {
    return PathIn(dataFolder, name);
}

std::string Context::TempPath(std::string_view name) const {
    return PathIn(tempFolder, name);
}

Context MakeContext(const ResolvedFolders& folders, Ui& ui) {
    if (folders.noinstallNotice) {
        ui.Information(*folders.noinstallNotice);
    }
    return Context{folders.dataFolder, folders.tempFolder, ui};
}

}  // namespace pellwick
