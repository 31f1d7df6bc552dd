// The mutex that keeps automated snapshot and download runs of several processes apart.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "common/result.h"
#include "common/ui.h"

namespace pellwick::app {

inline constexpr std::string_view kDownloadMutexName = "PellwickDownloading";
inline constexpr std::string_view kWaitingForDownloadText = "Waiting for other download process to exit";
inline constexpr std::chrono::milliseconds kDownloadNoticeInterval{6000};

// Waits while another run holds the download mutex, then takes it. `wait` waits one step of `step` (the
// window keeps processing its events meanwhile) and returns false to give up. The waiting notice goes to
// the Ui when the wait starts and again after every further interval of waiting.
[[nodiscard]] Status AcquireDownloadMutex(Ui& ui, std::chrono::milliseconds step,
                                          const std::function<bool()>& wait);

// Lets another run go ahead; a process that ends lets go of it as well.
void ReleaseDownloadMutex();

}  // namespace pellwick::app
