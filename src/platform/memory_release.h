// Handing memory that the program freed back to the system.
#pragma once

namespace pellwick::platform {

// The C library keeps freed small blocks for reuse; after a large temporary structure (a million snapshot
// lines) is freed, this returns their pages so they do not add to the process's peak. Does nothing where
// the C library offers no way.
void ReleaseFreedMemory();

}  // namespace pellwick::platform
