// The comparison wizard's verdicts recorded for the open project: the records marked, the identical files
// logged and taken out of the queue, and the project and remote file records saved.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "remote/content_check.h"
#include "remote/wizard_comparison.h"

namespace pellwick::app {

struct WizardVerdicts {
    // One per pair: true for identical, false for different, nullopt when the row shows no verdict (not
    // compared, or the server copy could not be had).
    std::vector<std::optional<bool>> identical;
};

// The verdicts of `check` over `pairs` recorded. `isQueued` says whether a file (relative to the local root)
// is in the upload queue. What could not be compared or recorded, the run's failure (not a cancel) and a
// failed save reach the session's Ui.
WizardVerdicts RecordWizardVerdicts(Session& session, const std::vector<remote::WizardPair>& pairs,
                                    const remote::ContentCheck& check,
                                    const std::function<bool(const std::string& relativePath)>& isQueued);

}  // namespace pellwick::app
