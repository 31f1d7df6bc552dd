// The main window's bounds to and from the positions file.
#include "gui/controllers/window_placement.h"

#include <QScreen>

#include "app/window_positions.h"

namespace pellwick::gui {
namespace {

// Carries the window's bounds between Qt and the app layer's load and save functions, giving both
// the same plain form of rectangle and work area.
app::WindowBounds BoundsOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Only the size is kept; the origin is set to 0, 0. An available area of 1920 by 1040 gives {0, 0,
// 1920, 1040}.
app::WindowBounds WorkAreaSize(const QWidget& window) {
    const QScreen* screen = window.screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : window.geometry();
    return {0, 0, area.width(), area.height()};
}

}  // namespace

void PlaceWindowFromPositionsFile(QWidget& window, Ui& ui, const std::string& positionsFn) {
    const std::optional<app::WindowPlacement> placement =
        app::FormSizeLoad(ui, positionsFn, window.isWindow(), window.windowState() == Qt::WindowNoState,
                          BoundsOf(window.geometry()), WorkAreaSize(window));
    if (!placement) {
        return;
    }
    if (placement->maximized) {
        // Adding the flag keeps the other state bits, and the early return leaves the stored
        // bounds unused.
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
    const app::WindowBounds& bounds = placement->bounds;
    window.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

void SaveWindowToPositionsFile(const QWidget& window, const std::string& positionsFn) {
    // While maximised, geometry() is the maximised rectangle, so the flag must go with it.
    const app::WindowPlacement placement{BoundsOf(window.geometry()), window.isMaximized()};
    app::SavePositionsFile(positionsFn, placement, WorkAreaSize(window));
}

}  // namespace pellwick::gui
