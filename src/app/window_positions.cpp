// Reading and writing the positions file.
#include "app/window_positions.h"

#include <cctype>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"
#include "common/ui.h"

namespace pellwick::app {
namespace {

// An optional sign, then the leading digits; no digits give 0.
int LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1'000'000'000) {
        value = value * 10 + (text[i] - '0');
        any = true;
        ++i;
    }
    if (!any) {
        return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

// Only the size of the work area matters here, not its left or top. For a maximised window over
// 1920 x 1080 the margins are 1920 / 16 = 120 and 1080 / 8 = 135, so the line reads
// "120,135,1680,810,Max". Any other window is written with its bounds unchanged.
std::string FormatPositionsLine(const WindowPlacement& window, const WindowBounds& workArea) {
    WindowBounds b = window.bounds;
    if (window.maximized) {
        b.left = workArea.width / 16;
        b.top = workArea.height / 8;
        b.width = workArea.width - 2 * b.left;
        b.height = workArea.height - 2 * b.top;
    }
    return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.width) + "," +
           std::to_string(b.height) + "," + (window.maximized ? "Max" : "Norm");
}

WindowPlacement PlacementFromPositions(const std::optional<std::string>& firstLine,
                                       const WindowBounds& current, const WindowBounds& workArea) {
    if (!firstLine) {
        return {{0, 0, workArea.width, workArea.height}, false};
    }
    WindowPlacement placement{current, false};
    if (firstLine->empty()) {
        return placement;
    }
    std::vector<std::string> parts = Explode(*firstLine, ",", true);
    // Pads a short line with empty fields, so that indexes 0 to 4 exist, and drops any beyond the
    // fifth. "10,20" therefore moves the window and keeps its current size.
    parts.resize(5);
    // The match is exact, and the four numbers stored beside "Max" are not used: the whole work
    // area size is taken instead.
    if (parts[4] == "Max") {
        return {{0, 0, workArea.width, workArea.height}, true};
    }
    placement.bounds.left = LeadingInteger(parts[0]);
    placement.bounds.top = LeadingInteger(parts[1]);
    // A width or height that is missing, zero or negative keeps the current one, while left and
    // top take whatever was parsed. "50,-10,0,600,Norm" over a current size of 800 x 500 gives 50,
    // -10, 800, 600.
    if (const int width = LeadingInteger(parts[2]); width > 0) {
        placement.bounds.width = width;
    }
    if (const int height = LeadingInteger(parts[3]); height > 0) {
        placement.bounds.height = height;
    }
    return placement;
}

std::optional<WindowPlacement> FormSizeLoad(Ui& ui, const std::string& positionsFn, bool ownerIsWindow,
                                            bool windowStateNormal, const WindowBounds& current,
                                            const WindowBounds& workArea) {
    if (!ownerIsWindow) {
        ui.Information("project: self.Owner is not TForm");
        return std::nullopt;
    }
    const std::optional<std::string> line = LoadPositionsLine(positionsFn);
    // The complaint needs an existing file and does not stop the placement, which is still worked
    // out below.
    if (line && !windowStateNormal) {
        ui.Information("project: f.WindowState <> wsNormal");
    }
    return PlacementFromPositions(line, current, workArea);
}

void SavePositionsFile(const std::string& path, const WindowPlacement& window, const WindowBounds& workArea) {
    // The window opens where it was only if this is written; without it, it opens in its default place.
    static_cast<void>(SaveLinesUtf8WithRetry({FormatPositionsLine(window, workArea)}, path));
}

// A file that exists but cannot be read gives the same empty text as an empty one, so
// PlacementFromPositions keeps the current bounds; only an absent file makes it fill the work
// area.
std::optional<std::string> LoadPositionsLine(const std::string& path) {
    if (!FileExists(path)) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    if (!LoadLinesWithRetry(lines, path) || lines.empty()) {
        return std::string();
    }
    return lines.front();
}

}  // namespace pellwick::app
