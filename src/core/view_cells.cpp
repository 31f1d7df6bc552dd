// Cell texts of the comparison view: relative paths with blanks after separators, sizes, dates and
// differences.
#include "core/view_cells.h"

#include <array>
#include <cmath>

#include "common/number_format.h"
#include "common/text.h"
#include "records/record_keys.h"

namespace pellwick {
namespace {

// Turns one merged row into the text of one view cell. The CellText overload taking an index
// fetches the merged row and hands it to the overload that picks a helper by column number. The
// helpers read the same side markers: -2 in FileLocal or FileRemote is a directory, -1 is no file
// on that side, and 0 or more is a position in that side's tree. This table is indexed by the same
// column number, so its order has to follow the column constants.
constexpr std::array<ViewColumnInfo, kViewColumnCount> kColumns = {{
    {"ID", 50, true, false},
    {"Local file", 200, false, false},
    {"Local size", 80, true, true},
    {"Local date", 120, false, true},
    {"Remote file", 200, false, false},
    {"Remote size", 80, true, true},
    {"Remote date", 120, false, true},
    {"Status", 140, false, false},
    {"Local date2", 120, false, false},
    {"Remote date2", 120, false, false},
    {"Uploaded date", 120, false, false},
    {"Threshold date", 120, false, false},
    {"difference", 120, true, true},
    {"% difference", 80, true, true},
    {"Age difference", 120, true, true},
}};

// Below this many days apart two dates count as the same age.
constexpr double kSameAgeDays = 0.00001;

// The spare 8 bytes cover the added blanks of up to eight separators without a regrowth.
// "img/icons/a.png" becomes "img/ icons/ a.png".
std::string WithBlankAfterSeparators(std::string_view path) {
    std::string text;
    text.reserve(path.size() + 8);
    for (char c : path) {
        text += c;
        if (c == '/') {
            text += ' ';
        }
    }
    return text;
}

std::string SizeText(std::int64_t size, const CellOptions& options) {
    return options.sizeInBytes ? FormatThousands(static_cast<double>(size)) : FormatSize(size);
}

// A date of 0 stands for no date and leaves the cell empty.
std::string DateText(DateTime date) {
    return date == 0 ? std::string() : FormatDateTimeSec(date);
}

std::string FileText(const ComparisonState& state, const TMergedFileRecord& row, bool local) {
    const std::int32_t file = local ? row.FileLocal : row.FileRemote;
    if (file == -2) {
        return "<DIR>" + std::string(row.FileName);
    }
    if (file == -1) {
        // A moved row has no file on this side, so the cell names the row it refers to instead of
        // staying blank.
        if (row.Status == TCompareStatus::ID_3_moved) {
            return " <moved> (row " + std::to_string(row.ReferenceIdx) + ")";
        }
        return {};
    }
    std::string full =
        (local ? LocalDirOfRow(state, row) : RemoteDirOfRow(state, row)) + std::string(row.FileName);
    const std::string& root = local ? state.LocalRootDir : state.RemoteRootDir;
    if (!local) {
        // The snapshot may double a separator where the remote root ends in one.
        while (full.find("//") != std::string::npos) {
            // Repeated until no pair is left, since one pass over "///" can still leave "//".
            full = ReplaceAll(full, "//", "/");
        }
    }
    // A path for which no text after the root comes back is shown in full rather than as an empty
    // cell.
    return WithBlankAfterSeparators(TextAfterRootIgnoreCase(full, root).value_or(full));
}

// The smaller size is taken from the larger, so SizeText gets a positive number and the direction
// is in the prefix: 300 local against 1000 remote gives " (-) " and the text for 700. Whether both
// sides exist is not asked here, unlike in PercentText and AgeText.
std::string DifferenceText(const TMergedFileRecord& row, const CellOptions& options) {
    if (row.sizeLocal == row.sizeRemote) {
        return {};
    }
    if (row.sizeLocal > row.sizeRemote) {
        return SizeText(row.sizeLocal - row.sizeRemote, options);
    }
    return " (-) " + SizeText(row.sizeRemote - row.sizeLocal, options);
}

// The remote size is the base of the percentage, so a remote size of 0 has no meaningful result
// and leaves the cell blank.
std::string PercentText(const TMergedFileRecord& row) {
    if (row.FileLocal == -1 || row.FileRemote == -1 || row.sizeLocal == row.sizeRemote ||
        row.sizeRemote == 0) {
        return {};
    }
    return FormatPercentChange(2, static_cast<double>(row.sizeLocal), static_cast<double>(row.sizeRemote));
}

// FormatAge gets a moment as far after options.now as the two dates lie apart, with options.now as
// its reference. The threshold of 0.00001 days is about 0.86 seconds.
std::string AgeText(const TMergedFileRecord& row, const CellOptions& options) {
    const double difference = row.DateModifiedLocal - row.DateModifiedRemote;
    if (row.FileLocal == -1 || row.FileRemote == -1 || std::fabs(difference) < kSameAgeDays) {
        return {};
    }
    if (difference > 0) {
        return FormatAge(options.now + difference, false, options.now);
    }
    // The difference is negative here, so subtracting it also gives a moment after now: with -2
    // days the call gets now + 2, and the prefix tells that the local file is the older one.
    return " (-) " + FormatAge(options.now - difference, false, options.now);
}

}  // namespace

// The index is not checked, so column must lie between 0 and kViewColumnCount - 1.
const ViewColumnInfo& ColumnInfo(int column) {
    return kColumns[static_cast<std::size_t>(column)];
}

// The upper bound counts from the end: with fifteen columns it is 15 - 4 = 11, the threshold date,
// which keeps the three difference columns out. A column added or removed at the end moves this
// bound.
bool IsDebugColumn(int column) {
    return column >= kColStatus && column <= kViewColumnCount - 4;
}

CellIcon FileCellIcon(const TMergedFileRecord& row, bool local) {
    const std::int32_t file = local ? row.FileLocal : row.FileRemote;
    if (file == -2) {
        return CellIcon::Folder;
    }
    return file >= 0 ? CellIcon::File : CellIcon::None;
}

// The index serves both as the position in MergedRows and as the ID shown, and must be a valid
// position.
std::string CellText(const ComparisonState& state, std::int32_t index, int column,
                     const CellOptions& options) {
    return CellText(state, state.MergedRows[static_cast<std::size_t>(index)], index, column, options);
}

std::string CellText(const ComparisonState& state, const TMergedFileRecord& row, std::int32_t id, int column,
                     const CellOptions& options) {
    // These flags are also true for a directory (-2), so a directory row shows its sizes.
    const bool hasLocal = row.FileLocal != -1;
    const bool hasRemote = row.FileRemote != -1;
    switch (column) {
        case kColId:
            return id >= 0 ? std::to_string(id) : std::string();
        case kColLocalFile:
            return FileText(state, row, true);
        case kColLocalSize:
            return hasLocal ? SizeText(row.sizeLocal, options) : std::string();
        case kColLocalDate:
            return DateText(row.DateModifiedLocal);
        case kColRemoteFile:
            return FileText(state, row, false);
        case kColRemoteSize:
            return hasRemote ? SizeText(row.sizeRemote, options) : std::string();
        case kColRemoteDate:
            return DateText(row.DateModifiedRemote);
        case kColStatus:
            return std::string(CompareStatusName(row.Status));
        case kColLocalDate2:
            return hasLocal ? DateText(row.IdenticalWithLocalDt()) : std::string();
        case kColRemoteDate2:
            return hasLocal ? DateText(row.RemoteDtLocalTimezone()) : std::string();
        case kColUploadedDate:
            return hasLocal ? DateText(row.ActualUploadedDt()) : std::string();
        case kColThresholdDate:
            return "---";
        case kColDifference:
            return DifferenceText(row, options);
        case kColPercentDifference:
            return PercentText(row);
        case kColAgeDifference:
            return AgeText(row, options);
        default:
            return {};
    }
}

}  // namespace pellwick
