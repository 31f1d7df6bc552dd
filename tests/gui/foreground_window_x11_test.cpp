// The X11 foreground-window query against a real X server (run under xvfb-run), with the notices' decision.
#include "platform/foreground_window.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/port/pending_alerts.h"

namespace pellwick::gui {
namespace {

using platform::ForegroundWindow;

// Each test plays the window manager on a raw xcb connection: it creates windows, writes the one
// in front into the root window's _NET_ACTIVE_WINDOW property, and asks a newly made query what it
// sees. The answer is checked field by field and then passed to IsFullScreenInFront, so
// measurement and decision are tested together. SetUp has to succeed first, because the helpers
// use connection_ and screen_ unchecked. The windows are not mapped, so their geometry and
// properties are all the query has to go on.
class X11ForegroundWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // A Wayland desktop around the test must not hide the X server it runs on.
        unsetenv("WAYLAND_DISPLAY");
        // A test below sets this variable to "wayland", and environment changes outlast a fixture
        // within one process.
        unsetenv("XDG_SESSION_TYPE");
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no X display; run under xvfb-run";
        }
        int screenNumber = 0;
        // xcb_connect returns a connection object even on failure, so the error has to be asked
        // for and the object still has to be disconnected.
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            FAIL() << "cannot reach the X display " << std::getenv("DISPLAY");
        }
        // Stored only once the connection is known to work: TearDown also runs after a skip or a
        // failed SetUp and must then find null.
        connection_ = connection;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // The display string may name a screen other than the first; the iterator starts at screen
        // 0 and is stepped screenNumber times to reach it.
        for (int i = 0; i < screenNumber; ++i) {
            xcb_screen_next(&screens);
        }
        screen_ = screens.data;
    }

    void TearDown() override {
        if (connection_) {
            // The root window's property can outlast this connection, whereas the windows created
            // here go with it, so the name of a dead window is cleared first.
            SetActive(XCB_WINDOW_NONE);
            xcb_disconnect(connection_);
        }
    }

    xcb_window_t CreateWindow(xcb_window_t parent, int x, int y, int width, int height) {
        const xcb_window_t window = xcb_generate_id(connection_);
        // The border width is 0, so a child's position on the screen is the plain sum of its own
        // offset and its parent's.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, parent, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, 0, nullptr);
        return window;
    }

    xcb_atom_t Atom(const std::string& name) {
        // The 0 asks the server to create the atom if no client has used the name yet. The reply
        // is allocated with malloc by xcb and has to be freed here.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    void SetAtoms(xcb_window_t window, const std::string& property, const std::vector<std::string>& names) {
        std::vector<xcb_atom_t> atoms;
        atoms.reserve(names.size());
        for (const std::string& name : names) {
            atoms.push_back(Atom(name));
        }
        // With format 32 the length counts atoms, not bytes.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    }

    // Plays the window manager's part: names the window in front, then waits until the server has it.
    void SetActive(xcb_window_t window) {
        // XCB_WINDOW_NONE is written as a value like any other window, so the property then exists
        // and holds 0.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, screen_->root, Atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        // The server handles one client's requests in order, so the reply to this harmless request
        // proves that the property change is in place. Without the round trip, the change could
        // still sit in the output buffer when the query runs.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // A new query object per call keeps the tests independent of whether the environment is read
    // at creation or at the query.
    std::optional<ForegroundWindow> Query() { return platform::MakeForegroundWindowQuery()->Query(); }

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};

TEST_F(X11ForegroundWindow, AWindowCoveringTheScreenIsFullScreen) {
    SetActive(CreateWindow(screen_->root, 0, 0, screen_->width_in_pixels, screen_->height_in_pixels));
    const std::optional<ForegroundWindow> front = Query();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->frame.left, 0);
    EXPECT_EQ(front->frame.top, 0);
    // Right and bottom are exclusive edges: left plus width, so a screen 1280 pixels wide gives
    // 1280 and not 1279.
    EXPECT_EQ(front->frame.right, screen_->width_in_pixels);
    EXPECT_EQ(front->frame.bottom, screen_->height_in_pixels);
    EXPECT_EQ(front->screenWidth, screen_->width_in_pixels);
    EXPECT_EQ(front->screenHeight, screen_->height_in_pixels);
    EXPECT_FALSE(front->isDesktop);
    // No state was set on the window, so the decision below rests on its geometry alone.
    EXPECT_FALSE(front->fullScreenState);
    EXPECT_TRUE(IsFullScreenInFront(*front));
}

TEST_F(X11ForegroundWindow, AnOrdinaryWindowIsMeasuredInScreenCoordinates) {
    // A client window inside a frame, as window managers reparent them.
    const xcb_window_t frame = CreateWindow(screen_->root, 50, 60, 820, 640);
    // The client, not its frame, is named as active. Its offset is added to the frame's: 50 + 10 =
    // 60 and 60 + 20 = 80, then 60 + 800 = 860 and 80 + 600 = 680.
    SetActive(CreateWindow(frame, 10, 20, 800, 600));
    const std::optional<ForegroundWindow> front = Query();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->frame.left, 60);
    EXPECT_EQ(front->frame.top, 80);
    EXPECT_EQ(front->frame.right, 860);
    EXPECT_EQ(front->frame.bottom, 680);
    EXPECT_FALSE(IsFullScreenInFront(*front));
}

TEST_F(X11ForegroundWindow, FullScreenStateAndDesktopTypeAreRead) {
    const xcb_window_t player = CreateWindow(screen_->root, 0, 0, 640, 480);
    // The full-screen atom comes second, so reading just the first entry of the list would miss
    // it. On a screen larger than 640 x 480, this state is what makes the window count as full
    // screen.
    SetAtoms(player, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN"});
    SetActive(player);
    std::optional<ForegroundWindow> front = Query();
    ASSERT_TRUE(front.has_value());
    EXPECT_TRUE(front->fullScreenState);
    EXPECT_TRUE(IsFullScreenInFront(*front));

    const xcb_window_t desktop =
        CreateWindow(screen_->root, 0, 0, screen_->width_in_pixels, screen_->height_in_pixels);
    SetAtoms(desktop, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    SetActive(desktop);
    front = Query();
    ASSERT_TRUE(front.has_value());
    // This window covers the screen exactly like the one in the first test; its type is what turns
    // the decision to false.
    EXPECT_TRUE(front->isDesktop);
    EXPECT_FALSE(front->fullScreenState);
    EXPECT_FALSE(IsFullScreenInFront(*front));
}

TEST_F(X11ForegroundWindow, NoAnswerWithoutAnActiveWindowOrInAWaylandSession) {
    SetActive(XCB_WINDOW_NONE);
    EXPECT_FALSE(Query().has_value());

    SetActive(CreateWindow(screen_->root, 0, 0, screen_->width_in_pixels, screen_->height_in_pixels));
    // The same window is seen before the variable changes, so the empty answer afterwards can come
    // only from the session type.
    ASSERT_TRUE(Query().has_value());
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    EXPECT_FALSE(Query().has_value()) << "on Wayland X11 sees only its own clients, so it cannot tell";
    unsetenv("XDG_SESSION_TYPE");
}

}  // namespace
}  // namespace pellwick::gui
