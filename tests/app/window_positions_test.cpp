// Tests of the positions file.
#include "app/window_positions.h"

#include <gtest/gtest.h>

#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick::app {
namespace {

// Checks how a window's place is turned into one line of text and back, then the file around that
// line, and last the first showing, which joins loading and placing. The expected values derive
// from this 1600 by 800 work area and, when reading, from a current window of 300 by 200.
const WindowBounds kWorkArea{0, 0, 1600, 800};

TEST(WindowPositionsTest, NormalAndMaximisedLines) {
    EXPECT_EQ(FormatPositionsLine({{10, 20, 640, 480}, false}, kWorkArea), "10,20,640,480,Norm");
    // A maximised window is written as the work area drawn in by 100 on each side, so 1600 by 800
    // gives 1400 by 600 at 100,100.
    EXPECT_EQ(FormatPositionsLine({{0, 0, 1600, 800}, true}, kWorkArea), "100,100,1400,600,Max");
}

TEST(WindowPositionsTest, ReadingPlacesTheWindow) {
    const WindowBounds current{5, 5, 300, 200};
    struct Case {
        const char* name;
        std::optional<std::string> line;
        WindowPlacement expected;
    };
    // No line at all and an empty line are different inputs: the first fills the work area, the
    // second keeps the current bounds. Numbers are read from their leading digits, so "400abc" is
    // 400, while a size that is 0, unreadable or absent falls back to the current one. A line
    // without a state counts as not maximised.
    const Case cases[] = {
        {"missing file fills the work area", std::nullopt, {{0, 0, 1600, 800}, false}},
        {"empty file changes nothing", std::string(), {current, false}},
        {"normal", std::string("10, 20, 640, 480, Norm"), {{10, 20, 640, 480}, false}},
        {"maximised", std::string("100,100,1400,600,Max"), {{0, 0, 1600, 800}, true}},
        {"zero size keeps the current size", std::string("-8,7,0,x,Norm"), {{-8, 7, 300, 200}, false}},
        {"leading digits", std::string("12px,3,400abc"), {{12, 3, 400, 200}, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlacementFromPositions(c.line, current, kWorkArea), c.expected) << c.name;
    }
}

TEST(WindowPositionsTest, FileRoundTrip) {
    pellwick::testing::TempFolder folder;
    const std::string path = folder.Path() + "pellwick.positions.ini";
    EXPECT_FALSE(LoadPositionsLine(path).has_value());
    SavePositionsFile(path, {{1, 2, 3, 4}, false}, kWorkArea);
    // The literal is split because a hex escape takes in every hex digit after it, and the 1 would
    // join the last byte of the mark.
    EXPECT_EQ(folder.ReadFile("pellwick.positions.ini"),
              "\xEF\xBB\xBF"
              "1,2,3,4,Norm\r\n");
    EXPECT_EQ(LoadPositionsLine(path), "1,2,3,4,Norm");
}

TEST(WindowPositionsTest, FirstShowingPlacesTheWindowAndComplainsAboutOddOwners) {
    pellwick::testing::RecordingUi ui;
    pellwick::testing::TempFolder folder;
    const std::string path = folder.Path() + "pellwick.positions.ini";
    const WindowBounds current{5, 5, 300, 200};
    EXPECT_EQ(FormSizeLoad(ui, path, true, false, current, kWorkArea),
              (WindowPlacement{{0, 0, 1600, 800}, false}))
        << "no file: the work area, whatever the state";
    EXPECT_TRUE(ui.Events().empty());
    SavePositionsFile(path, {{0, 0, 1600, 800}, true}, kWorkArea);
    EXPECT_EQ(FormSizeLoad(ui, path, true, true, current, kWorkArea),
              (WindowPlacement{{0, 0, 1600, 800}, true}));
    EXPECT_TRUE(ui.Events().empty());
    EXPECT_TRUE(FormSizeLoad(ui, path, true, false, current, kWorkArea).has_value());
    // The third argument decides whether there is a placement at all. The fourth, when false, only
    // adds a message, and the window is still placed.
    EXPECT_FALSE(FormSizeLoad(ui, path, false, true, current, kWorkArea).has_value());
    EXPECT_EQ(ui.Texts("information"), (std::vector<std::string>{"project: f.WindowState <> wsNormal",
                                                                 "project: self.Owner is not TForm"}));
}

}  // namespace
}  // namespace pellwick::app
