// The window in front on X11, read from the window manager's _NET_ACTIVE_WINDOW and _NET_WM_* properties.
#include "platform/foreground_window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace pellwick::platform {
namespace {

// Finds the active window by asking the X server, over a connection that each Query opens and
// closes itself. Query picks the screen, reads the active window from a root window property, then
// asks for its geometry and its state and type lists. CardinalsProperty reads these lists and
// Contains searches them for an atom. A missing atom or property becomes an empty list: this ends
// the query for the active window, but only leaves a flag false for state and type. Replies are
// heap blocks from xcb, so they are held in pointers that call free.
template <typename Reply>
struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

bool IsWaylandSession() {
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    // Either sign is enough. An X server may also run inside a Wayland session, but it knows only
    // its own X11 clients, so a successful connection would prove little.
    return (sessionType && std::string_view(sessionType) == "wayland") || (waylandDisplay && *waylandDisplay);
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    // only_if_exists: a window manager that never created the atom cannot have set the property either.
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Reads at most 64 values of 32 bits from the start of the property; a longer list is cut there.
// An absent property, another type or another format gives an empty list.
std::vector<uint32_t> CardinalsProperty(xcb_connection_t* connection, xcb_window_t window,
                                        xcb_atom_t property, xcb_atom_t type) {
    if (property == static_cast<xcb_atom_t>(XCB_ATOM_NONE)) {
        return {};
    }
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr));
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 8 bytes make 2 values.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<uint32_t>(values, values + count);
}

// A missing atom is refused first, because a zero entry in the list would otherwise count as a
// match.
bool Contains(const std::vector<uint32_t>& values, xcb_atom_t atom) {
    if (atom == static_cast<xcb_atom_t>(XCB_ATOM_NONE)) {
        return false;
    }
    for (uint32_t value : values) {
        if (value == atom) {
            return true;
        }
    }
    return false;
}

class X11ForegroundWindowQuery final : public ForegroundWindowQuery {
  public:
    std::optional<ForegroundWindow> Query() override {
        if (IsWaylandSession()) {
            return std::nullopt;
        }
        int screenNumber = 0;
        Connection connection(xcb_connect(nullptr, &screenNumber));
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the object still needs its disconnect.
        if (xcb_connection_has_error(connection.get())) {
            return std::nullopt;
        }
        xcb_connection_t* c = connection.get();
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        // The screen number comes from the display name, and xcb offers the screens only through
        // an iterator, so it is stepped forward.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
            xcb_screen_next(&screens);
        }
        if (screens.rem == 0) {
            return std::nullopt;
        }
        const xcb_screen_t* screen = screens.data;

        const std::vector<uint32_t> active =
            CardinalsProperty(c, screen->root, Atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        if (active.empty() || active[0] == static_cast<uint32_t>(XCB_WINDOW_NONE)) {
            return std::nullopt;
        }
        const xcb_window_t window = active[0];

        ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        // The geometry's own position is relative to the parent, which is often a frame added by
        // the window manager. Translating the window's corner (0, 0) to the root gives its place
        // on the screen.
        ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr));
        // The window can close between these requests, and then a reply is null.
        if (!geometry || !origin) {
            return std::nullopt;
        }

        ForegroundWindow result;
        // An origin of (100, 50) and a size of 800 by 600 give right 900 and bottom 650.
        result.frame = {origin->dst_x, origin->dst_y, origin->dst_x + geometry->width,
                        origin->dst_y + geometry->height};
        result.screenWidth = screen->width_in_pixels;
        result.screenHeight = screen->height_in_pixels;
        result.fullScreenState =
            Contains(CardinalsProperty(c, window, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM),
                     Atom(c, "_NET_WM_STATE_FULLSCREEN"));
        result.isDesktop =
            Contains(CardinalsProperty(c, window, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM),
                     Atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP"));
        return result;
    }
};

}  // namespace

std::unique_ptr<ForegroundWindowQuery> MakeForegroundWindowQuery() {
    return std::make_unique<X11ForegroundWindowQuery>();
}

}  // namespace pellwick::platform
