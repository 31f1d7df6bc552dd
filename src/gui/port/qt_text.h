// Text across the Qt boundary: UTF-8 std::string below gui/, QString in the widgets.
#pragma once

#include <QString>

#include <string_view>

namespace pellwick::gui {

inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace pellwick::gui
