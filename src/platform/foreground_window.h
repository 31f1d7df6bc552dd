// What the window system tells about the window in front, so notices can keep out of a full-screen program.
#pragma once

#include <memory>
#include <optional>

namespace pellwick::platform {

// Screen pixels; right and bottom lie one past the last pixel.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ForegroundWindow {
    ScreenRect frame;
    int screenWidth = 0;
    int screenHeight = 0;
    // The desktop background, which covers the screen without being a program in front.
    bool isDesktop = false;
    // The window manager keeps the window full screen (on one monitor of several, too).
    bool fullScreenState = false;
};

class ForegroundWindowQuery {
  public:
    virtual ~ForegroundWindowQuery() = default;
    // Empty when the window system cannot tell: no display, a Wayland session, no active window.
    virtual std::optional<ForegroundWindow> Query() = 0;
};

// X11 through the EWMH properties of the window manager; on Wayland clients cannot see other windows, so the
// query there always answers empty.
std::unique_ptr<ForegroundWindowQuery> MakeForegroundWindowQuery();

}  // namespace pellwick::platform
