// Text across the Qt boundary: UTF-8 in, the same characters out, and only those the view covers.
#include "gui/port/qt_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pellwick::gui {
namespace {

TEST(QtText, ToQtTakesUtf8AndStopsAtTheEndOfTheView) {
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC tail";
    EXPECT_EQ(ToQt(std::string_view(text).substr(0, 9)), QString::fromUtf16(u"caf\u00e9 \u20ac"));
    EXPECT_EQ(ToQt(std::string("a\0b", 3)).size(), 3) << "an embedded NUL is a character, not the end";
    EXPECT_TRUE(ToQt("").isEmpty());
}

}  // namespace
}  // namespace pellwick::gui
