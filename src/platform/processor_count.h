// How many processors this process may run on.
#pragma once

namespace pellwick::platform {

// The processors of the process's affinity mask (so `taskset` limits it), at least 1.
[[nodiscard]] unsigned UsableProcessorCount();

}  // namespace pellwick::platform
