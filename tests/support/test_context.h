// The process context of a test: a temporary data folder and the test's Ui.
#pragma once

#include "common/context.h"
#include "common/folders.h"
#include "support/temp_folder.h"

namespace pellwick::testing {

// `data` is the data folder; its sub-folder "tmp/" (created here) is the temporary folder.
ResolvedFolders TestFolders(const TempFolder& data);
// A context over TestFolders(data) and the test's Ui.
Context MakeTestContext(const TempFolder& data, Ui& ui);

}  // namespace pellwick::testing
