// The mutex that keeps automated snapshot and download runs of several processes apart.
#include "app/download_mutex.h"

#include <string>

#include "common/named_mutex.h"

namespace pellwick::app {

Status AcquireDownloadMutex(Ui& ui, std::chrono::milliseconds step, const std::function<bool()>& wait) {
    const std::string name(kDownloadMutexName);
    std::chrono::milliseconds waited = kDownloadNoticeInterval;
    while (true) {
        if (!MutexExists(name)) {
            Status created = CreateNamedMutex(name);
            // Seeing it free and creating it are two steps: a run that took it in between is waited for
            // like any other holder, so two runs never go ahead together.
            if (created || !MutexExists(name)) {
                return created;
            }
        }
        if (waited >= kDownloadNoticeInterval) {
            ui.Notify(std::string(kWaitingForDownloadText));
            waited = std::chrono::milliseconds::zero();
        }
        if (!wait()) {
            return Error{"Stopped waiting for the other download process", ErrorKind::Refusal};
        }
        waited += step;
    }
}

void ReleaseDownloadMutex() {
    static_cast<void>(ReleaseNamedMutex(std::string(kDownloadMutexName)));
}

}  // namespace pellwick::app
