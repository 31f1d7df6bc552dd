// The colour rules of the comparison view's rows and cells.
#include "core/view_colours.h"

#include "core/view_cells.h"

namespace pellwick {
namespace {

// Picks the background of each cell from the row's status, sides, sizes and dates, and from the
// selection. PaintCell is the entry point: it settles the collapsed debug columns first, then the
// debug dates, then the columns of neither side, and last the local and remote groups, where the
// selection counts. RowColour supplies the base colour through rules in which the first match
// wins, so their order is part of the result.
constexpr std::uint32_t kMoved = 0xCFCFCF;
constexpr std::uint32_t kRed = 0xFFDDDD;
constexpr std::uint32_t kBlue = 0xDDDDFF;
constexpr std::uint32_t kYellow = 0xFFFFCC;
// Neither side's colour: whether the server holds the file is unknown.
constexpr std::uint32_t kServerUnread = 0xFFE4C4;
// Dates up to this value count as not recorded, so an empty date of 0 raises no mismatch.
constexpr double kRecordedDate = 100;

// Each channel darker by 0x33, none below 0.
std::uint32_t Darker(std::uint32_t colour) {
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t channel = (colour >> shift) & 0xFF;
        // Comparing before subtracting keeps the unsigned channel from wrapping round. 0xFFDDDD
        // becomes 0xCCAAAA.
        result |= (channel > 0x33 ? channel - 0x33 : 0) << shift;
    }
    return result;
}

// The two "date2" columns are marked when both dates are recorded and differ. The last branch
// takes any other column as the uploaded date, marked when it is more than a second later than the
// local date, so callers must pass one of these three columns.
std::uint32_t DebugDateBackground(const TMergedFileRecord& row, int column) {
    bool mismatch = false;
    if (column == kColLocalDate2) {
        mismatch = row.IdenticalWithLocalDt() > kRecordedDate && row.DateModifiedLocal > kRecordedDate &&
                   !SameFileTime(row.IdenticalWithLocalDt(), row.DateModifiedLocal);
    } else if (column == kColRemoteDate2) {
        mismatch = row.RemoteDtLocalTimezone() > kRecordedDate && row.DateModifiedRemote > kRecordedDate &&
                   !SameFileTime(row.RemoteDtLocalTimezone(), row.DateModifiedRemote);
    } else {
        mismatch = row.ActualUploadedDt() > kRecordedDate &&
                   NewerByMoreThanASecond(row.ActualUploadedDt(), row.DateModifiedLocal);
    }
    return mismatch ? kDebugDateMismatch : kWhite;
}

}  // namespace

// The moved and server-unreadable statuses are tested before the missing sides, because such a row
// would otherwise turn red or blue as soon as one side is -1.
std::uint32_t RowColour(const TMergedFileRecord& row) {
    if (row.Status == TCompareStatus::ID_3_moved) {
        return kMoved;
    }
    if (row.Status == TCompareStatus::ID_13_server_unreadable) {
        return kServerUnread;
    }
    if (row.FileLocal == -1) {
        return kRed;
    }
    if (row.FileRemote == -1) {
        return kBlue;
    }
    // Tested before the statuses, so unequal sizes show red even on a row marked identical.
    if (row.sizeLocal != row.sizeRemote) {
        return kRed;
    }
    if (row.Status == TCompareStatus::ID_0_identical ||
        row.Status == TCompareStatus::ID_10_identical_wizard) {
        return kWhite;
    }
    if (row.Status == TCompareStatus::ID_11_different_wizard) {
        return kRed;
    }
    if (!SameFileTime(row.DateModifiedLocal, row.DateModifiedRemote)) {
        return kYellow;
    }
    return kWhite;
}

CellPaint PaintCell(const TMergedFileRecord& row, int column, const CellPaintContext& context) {
    CellPaint paint;
    if (IsDebugColumn(column) && !context.debugColumns) {
        paint.painted = false;
        return paint;
    }
    const std::uint32_t rowColour = RowColour(row);
    if (column == kColLocalDate2 || column == kColRemoteDate2 || column == kColUploadedDate) {
        paint.background = DebugDateBackground(row, column);
        return paint;
    }
    const bool localGroup = column >= kColLocalFile && column <= kColLocalDate;
    const bool remoteGroup = column >= kColRemoteFile && column <= kColRemoteDate;
    // These columns, such as the ID, keep the row colour even when the row is selected.
    if (!localGroup && !remoteGroup) {
        paint.background = rowColour;
        return paint;
    }
    if (context.selected) {
        // Just one of the two groups is true at this point, so a single comparison serves both:
        // for a remote cell with the remote side active, false == false marks the active group.
        const bool activeGroup = localGroup == context.localSideActive;
        paint.background =
            activeGroup ? (context.listHasFocus ? kNavy : kInactiveSelection) : Darker(rowColour);
        paint.whiteText = true;
        return paint;
    }
    const std::int32_t file = localGroup ? row.FileLocal : row.FileRemote;
    // The side without a file stays white, which leaves the colour on the side that has one. A
    // directory (-2) keeps the row colour.
    paint.background = file == -1 ? kWhite : rowColour;
    return paint;
}

}  // namespace pellwick
