// The values derived from a project's settings at load, which the rest of the program reads.
#pragma once

#include <string>
#include <string_view>

#include "app/project_settings.h"

namespace pellwick::app {

struct ProjectContext {
    std::string localRootDir;       // ends in the native separator
    std::string remoteRootUrlPath;  // "/" separated, ends in "/"
    std::string remoteRootDir;      // native separator, ends in one
    double serverTimeOffsetHours = 0;
    std::string uploadedFilesFn;
    std::string remoteFilesFn;
    std::string snapshotFn;
};

// The local root with the native separator appended when it does not end in one. An empty root stays empty:
// on Linux a lone "/" would make the whole file system the site.
std::string LocalRootDirFrom(std::string_view localRootDirectory);
// Separator appended, "\" turned into "/", "//" into "/", trimmed.
std::string RemoteRootUrlPathFrom(std::string_view remoteRootDirectory);
// The URL path with the native separator, ending in one.
std::string RemoteRootDirFrom(std::string_view remoteRootUrlPath);
// The offset field's text in the user's number format; 0 when it is not a number.
double ServerTimeOffsetFromText(std::string_view text);
// A stored offset; 0 when it is not a finite number.
double ServerTimeOffsetFrom(double serverTimeAheadBy);

// dataFolder ends in the separator.
std::string ProjectStateFilePath(std::string_view dataFolder, std::string_view projectName,
                                 std::string_view extension);

// The whole context for the named project, its state files in dataFolder.
ProjectContext ComputeProjectContext(const ProjectSettings& settings, std::string_view projectName,
                                     std::string_view dataFolder);

}  // namespace pellwick::app
