// The mutex that keeps automated snapshot and download runs of several processes apart.
#include "app/download_mutex.h"

#include "common/date_time.h"
#include "common/named_mutex.h"

namespace pellwick::app {

std::string DownloadMutexHolderText() {
    const std::optional<MutexHolder> holder = MutexHolderOf(std::string(kDownloadMutexName));
    if (!holder) {
        return "held by another process";
    }
    return "held by " + (holder->program.empty() ? std::string("a program") : holder->program) +
           " (process " + std::to_string(holder->processId) + ") since " + FormatDateTimeSec(holder->since);
}

Status AcquireDownloadMutex(Ui& ui, std::chrono::milliseconds step, const std::function<bool()>& wait,
                            std::optional<std::chrono::milliseconds> giveUpAfter) {
    const std::string name(kDownloadMutexName);
    std::chrono::milliseconds sinceNotice = kDownloadNoticeInterval;
    std::chrono::milliseconds waited{0};
    while (true) {
        if (!MutexExists(name)) {
            Status created = CreateNamedMutex(name);
            // Seeing it free and creating it are two steps: a run that took it in between is waited for
            // like any other holder, so two runs never go ahead together.
            if (created || !MutexExists(name)) {
                return created;
            }
        }
        if (giveUpAfter && waited >= *giveUpAfter) {
            return Error{
                "Gave up waiting for the other download process after " +
                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited).count()) +
                    " s: the download lock is " + DownloadMutexHolderText(),
                ErrorKind::Refusal};
        }
        if (sinceNotice >= kDownloadNoticeInterval) {
            ui.Notify(std::string(kWaitingForDownloadText) + " (the download lock is " +
                      DownloadMutexHolderText() + ")");
            sinceNotice = std::chrono::milliseconds::zero();
        }
        if (!wait()) {
            return Error{"Stopped waiting for the other download process", ErrorKind::Refusal};
        }
        sinceNotice += step;
        waited += step;
    }
}

void ReleaseDownloadMutex() {
    static_cast<void>(ReleaseNamedMutex(std::string(kDownloadMutexName)));
}

}  // namespace pellwick::app
