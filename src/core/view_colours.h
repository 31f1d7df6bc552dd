// Row colours and cell backgrounds of the comparison view, as 0xRRGGBB values.
#pragma once

#include <cstdint>

#include "core/file_records.h"

namespace pellwick {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kNavy = 0x000080;
inline constexpr std::uint32_t kInactiveSelection = 0xAAAAAA;
inline constexpr std::uint32_t kDebugDateMismatch = 0xFFAAAA;
inline constexpr std::uint32_t kColumnGroupLine = 0xA9B7C9;
// The path box of the active side, and of the other one.
inline constexpr std::uint32_t kActivePathBox = 0xE0E0FF;
inline constexpr std::uint32_t kInactivePathBox = 0xE0E0E0;
// The mark of a folder in which something differs.
inline constexpr std::uint32_t kDifferenceMark = 0xD03030;

// The first rule that holds: moved grey, missing local side red, missing server side blue, sizes differ
// red, identical white, judged different red, times differ yellow, else white.
std::uint32_t RowColour(const TMergedFileRecord& row);

struct CellPaint {
    // False: the cell is not painted at all (a collapsed debug column).
    bool painted = true;
    std::uint32_t background = kWhite;
    bool whiteText = false;
};

struct CellPaintContext {
    bool selected = false;
    bool localSideActive = true;
    bool listHasFocus = false;
    bool debugColumns = false;
};

CellPaint PaintCell(const TMergedFileRecord& row, int column, const CellPaintContext& context);

}  // namespace pellwick
