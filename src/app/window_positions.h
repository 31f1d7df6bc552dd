// The positions file: the main window's bounds and whether it was maximised.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/ui.h"

namespace pellwick::app {

struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowBounds&) const = default;
};

struct WindowPlacement {
    WindowBounds bounds;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;
};

// "left,top,width,height,Norm|Max". A maximised window is stored as the work area less a margin of a
// sixteenth of its width and an eighth of its height.
std::string FormatPositionsLine(const WindowPlacement& window, const WindowBounds& workArea);

// The placement after reading the file's first line over the window's current bounds: a missing file
// (nullopt) fills the work area unmaximised; an empty line changes nothing; "Max" maximises over the work
// area.
WindowPlacement PlacementFromPositions(const std::optional<std::string>& firstLine,
                                       const WindowBounds& current, const WindowBounds& workArea);

// The owner window's placement at its first showing (the positions file read over its current bounds), with
// the store's complaints through the Ui when the owner is not a window or not in its normal state; empty
// when there is no window to place.
std::optional<WindowPlacement> FormSizeLoad(Ui& ui, const std::string& positionsFn, bool ownerIsWindow,
                                            bool windowStateNormal, const WindowBounds& current,
                                            const WindowBounds& workArea);

// Writes the line to `path` (retrying, atomically); reads the first line back, nullopt when the file is
// absent and an empty text when it is empty.
void SavePositionsFile(const std::string& path, const WindowPlacement& window, const WindowBounds& workArea);
std::optional<std::string> LoadPositionsLine(const std::string& path);

}  // namespace pellwick::app
