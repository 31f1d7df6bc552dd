// Named mutexes shared between processes: one per open project, one for automated download runs.
#pragma once

#include <string>

namespace pellwick {

// The naming rule: "Global\" put in front unless the name contains it, lower-cased, first character
// then set to "G". "PellwickDownloading" -> "Global\pellwickdownloading".
[[nodiscard]] std::string MutexNameFor(const std::string& name);

// True when some process (this one included) holds the mutex of that name.
[[nodiscard]] bool MutexExists(const std::string& name);

// Creates and holds the mutex until the process ends or ReleaseNamedMutex. When it already exists the
// information box "Mutex already created: " + the mutex name is shown; when the system refuses, its
// error text. False in both cases.
bool CreateNamedMutex(const std::string& name);

// Lets go of a mutex this process created; false when it held none of that name.
bool ReleaseNamedMutex(const std::string& name);

}  // namespace pellwick
