// Named mutexes shared between processes: one per open project, one for automated download runs.
#pragma once

#include <optional>
#include <string>

#include "common/date_time.h"
#include "common/result.h"

namespace pellwick {

// The naming rule: "Global\" put in front unless the name contains it, lower-cased, first character
// then set to "G". "PellwickDownloading" -> "Global\pellwickdownloading".
[[nodiscard]] std::string MutexNameFor(const std::string& name);

// True when some process (this one included) holds the mutex of that name.
[[nodiscard]] bool MutexExists(const std::string& name);

// Creates and holds the mutex until the process ends or ReleaseNamedMutex. The refusal when it already
// exists ("Mutex already created: " + the mutex name) or when the system refuses (the system's text).
Status CreateNamedMutex(const std::string& name);

// Who holds a mutex, as the holder wrote it when it took it.
struct MutexHolder {
    long processId = 0;
    std::string program;
    DateTime since = 0;  // local wall clock
};
// Nothing when the mutex is free or its holder is not known.
[[nodiscard]] std::optional<MutexHolder> MutexHolderOf(const std::string& name);

// Lets go of a mutex this process created; false when it held none of that name.
bool ReleaseNamedMutex(const std::string& name);

}  // namespace pellwick
