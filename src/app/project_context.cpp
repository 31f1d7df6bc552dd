// Derivation of the project context from the settings.
#include "app/project_context.h"

#include <cmath>

#include "common/folders.h"
#include "common/number_format.h"
#include "common/text.h"

namespace pellwick::app {

std::string LocalRootDirFrom(std::string_view localRootDirectory) {
    return WithTrailingBackslash(localRootDirectory);
}

std::string RemoteRootUrlPathFrom(std::string_view remoteRootDirectory) {
    std::string path(remoteRootDirectory);
    // A path ending in "/" gets the backslash as well: "site/" becomes "site/\", then "site//",
    // and collapses to "site/". An empty setting ends up as "/".
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    path = ReplaceAll(path, "\\", "/");
    // Repeated, so that a doubled slash before the appended separator collapses too.
    while (path.find("//") != std::string::npos) {
        path = ReplaceAll(path, "//", "/");
    }
    return Trim(path);
}

std::string RemoteRootDirFrom(std::string_view remoteRootUrlPath) {
    // The native separator is "/" already, so only the trailing one may be missing.
    return WithTrailingBackslash(remoteRootUrlPath, EmptyFolder::IsTheRoot);
}

double ServerTimeOffsetFromText(std::string_view text) {
    const auto value = ParseLocaleDouble(Trim(text));
    return value && std::isfinite(*value) ? *value : 0.0;
}

double ServerTimeOffsetFrom(double serverTimeAheadBy) {
    // NaN or infinity would carry through any arithmetic done with the offset, so it counts as no
    // offset.
    return std::isfinite(serverTimeAheadBy) ? serverTimeAheadBy : 0.0;
}

std::string ProjectStateFilePath(std::string_view dataFolder, std::string_view projectName,
                                 std::string_view extension) {
    // Plain concatenation, no separator added: "/data/", "shop" and ".snapshot" give
    // "/data/shop.snapshot".
    std::string path(dataFolder);
    path += projectName;
    path += extension;
    return path;
}

ProjectContext ComputeProjectContext(const ProjectSettings& settings, std::string_view projectName,
                                     std::string_view dataFolder) {
    ProjectContext context;
    context.serverTimeOffsetHours = ServerTimeOffsetFrom(settings.serverTimeAheadBy);
    context.localRootDir = LocalRootDirFrom(settings.localRootDirectory);
    context.remoteRootUrlPath = RemoteRootUrlPathFrom(settings.remoteRootDirectory);
    context.remoteRootDir = RemoteRootDirFrom(context.remoteRootUrlPath);
    context.uploadedFilesFn = ProjectStateFilePath(dataFolder, projectName, ".uploaded_files");
    context.remoteFilesFn = ProjectStateFilePath(dataFolder, projectName, ".remote_files");
    context.snapshotFn = ProjectStateFilePath(dataFolder, projectName, ".snapshot");
    return context;
}

}  // namespace pellwick::app
