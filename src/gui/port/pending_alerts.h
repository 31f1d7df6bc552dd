// Notices raised while a full-screen program is in front go to "pending_alerts.log" instead of the screen.
#pragma once

#include <string>

#include "common/date_time.h"
#include "platform/foreground_window.h"

namespace pellwick::gui {

inline constexpr const char* kPendingAlertsFileName = "pending_alerts.log";

// The window covers the screen (left and top at 0 or less, right and bottom at least the screen's size minus
// one) or is held full screen by the window manager, and is not the desktop.
bool IsFullScreenInFront(const platform::ForegroundWindow& window);

// Appends FormatDateTimeSec(now) + ": " + text to the file.
void AppendPendingAlert(const std::string& path, DateTime now, const std::string& text);

// When a full-screen window is in front, appends the notice to pendingAlertsFn ("pending_alerts.log" in the
// data folder) and returns true; the caller then shows nothing.
bool DeferNoticeIfFullScreen(platform::ForegroundWindowQuery& query, const std::string& pendingAlertsFn,
                             const std::string& text);

}  // namespace pellwick::gui
