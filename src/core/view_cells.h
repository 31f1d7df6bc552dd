// The comparison view's columns (captions, widths, alignment) and the text of each cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "core/comparison_state.h"
#include "core/view_sort.h"

namespace pellwick {

struct ViewColumnInfo {
    std::string_view caption;
    int width;
    bool rightAligned;
    // Numeric columns sort largest first and start with the "descending" sort image.
    bool numeric;
};

const ViewColumnInfo& ColumnInfo(int column);
// The debug columns: "Status" up to the fourth column from the end.
bool IsDebugColumn(int column);

struct CellOptions {
    // "Show file size in bytes" rather than in KB/MB.
    bool sizeInBytes = false;
    // The age columns count from here (a test sets it).
    DateTime now = 0;
};

// The text of one cell of merged row `index`.
std::string CellText(const ComparisonState& state, std::int32_t index, int column,
                     const CellOptions& options);
// The same for a row that need not be a merged row (a folder the view adds); id < 0: no ID shown.
std::string CellText(const ComparisonState& state, const TMergedFileRecord& row, std::int32_t id, int column,
                     const CellOptions& options);

// What the file cell of a side shows before its text.
enum class CellIcon { None, Folder, File };
CellIcon FileCellIcon(const TMergedFileRecord& row, bool local);

}  // namespace pellwick
