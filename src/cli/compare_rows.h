// The rows and totals of `compare`, as text lines or as one JSON document, written as they are made.
#pragma once

#include <ostream>

#include "common/ui.h"
#include "core/comparison_state.h"

namespace pellwick::cli {

struct RowOutput {
    bool json = false;
    bool changesOnly = false;  // leaves out identical rows and folder rows (the totals still count them)
};

// A name that is not valid UTF-8 is warned about through the Ui: in text escaped, in JSON with U+FFFD
// for each bad byte and its exact bytes as Base64 beside it (field + "Bytes").
void PrintCompareRows(const ComparisonState& state, RowOutput output, Ui& ui, std::ostream& out);

}  // namespace pellwick::cli
