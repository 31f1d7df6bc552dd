// The full-screen test of the notices and the file that takes them meanwhile.
#include "gui/port/pending_alerts.h"

#include "common/text_files.h"

namespace pellwick::gui {

bool IsFullScreenInFront(const platform::ForegroundWindow& window) {
    if (window.isDesktop) {
        return false;
    }
    const platform::ScreenRect& frame = window.frame;
    const bool coversScreen = frame.left <= 0 && frame.top <= 0 && frame.right >= window.screenWidth - 1 &&
                              frame.bottom >= window.screenHeight - 1;
    return coversScreen || window.fullScreenState;
}

void AppendPendingAlert(const std::string& path, DateTime now, const std::string& text) {
    AppendUtf8Line(path, FormatDateTimeSec(now) + ": " + text);
}

bool DeferNoticeIfFullScreen(platform::ForegroundWindowQuery& query, const std::string& pendingAlertsFn,
                             const std::string& text) {
    const std::optional<platform::ForegroundWindow> window = query.Query();
    if (!window || !IsFullScreenInFront(*window)) {
        return false;
    }
    AppendPendingAlert(pendingAlertsFn, Now(), text);
    return true;
}

}  // namespace pellwick::gui
