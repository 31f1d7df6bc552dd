// The mutex that keeps automated snapshot and download runs of several processes apart.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/ui.h"

namespace pellwick::app {

inline constexpr std::string_view kDownloadMutexName = "PellwickDownloading";
inline constexpr std::string_view kWaitingForDownloadText = "Waiting for other download process to exit";
inline constexpr std::chrono::milliseconds kDownloadNoticeInterval{6000};
// The command line gives up after this long unless told otherwise; the window waits as long as it is open.
inline constexpr std::chrono::seconds kDefaultCommandLineLockWait{600};

// Who holds the download mutex: "held by pellwick-cli (process 4711) since 2027-01-03 04:00:00", or "held
// by another process" when the holder is not known.
std::string DownloadMutexHolderText();

// The wait for the download mutex as a state that a front end polls from its own timer, one step apart.
class DownloadMutexWait {
  public:
    enum class State { Taken, Waiting };

    // With giveUpAfter, the wait ends with an error that names the holder once that much time went by in
    // steps.
    DownloadMutexWait(Ui& ui, std::chrono::milliseconds step,
                      std::optional<std::chrono::milliseconds> giveUpAfter = std::nullopt);

    // One look, one step after the last: Taken, Waiting (poll again after a step) or the error that ends the
    // wait. The waiting notice, which names the holder, goes to the Ui at the first look and again after
    // every further interval of waiting.
    [[nodiscard]] Result<State> Poll();
    // The wait ends because the front end goes; the error to show.
    static Error Stopped();

  private:
    Ui& ui_;
    std::chrono::milliseconds step_;
    std::optional<std::chrono::milliseconds> giveUpAfter_;
    std::chrono::milliseconds sinceNotice_ = kDownloadNoticeInterval;
    std::chrono::milliseconds waited_{0};
    bool looked_ = false;
};

// Waits while another run holds the download mutex, then takes it. `wait` waits one step of `step` (the
// window keeps processing its events meanwhile) and returns false to give up. The waiting notice, which
// names the holder, goes to the Ui when the wait starts and again after every further interval of waiting.
// With giveUpAfter, the wait ends with an error that names the holder once that much time went by in steps.
[[nodiscard]] Status AcquireDownloadMutex(
    Ui& ui, std::chrono::milliseconds step, const std::function<bool()>& wait,
    std::optional<std::chrono::milliseconds> giveUpAfter = std::nullopt);

// Lets another run go ahead; a process that ends lets go of it as well.
void ReleaseDownloadMutex();

}  // namespace pellwick::app
