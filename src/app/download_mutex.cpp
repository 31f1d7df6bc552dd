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

DownloadMutexWait::DownloadMutexWait(Ui& ui, std::chrono::milliseconds step,
                                     std::optional<std::chrono::milliseconds> giveUpAfter)
    : ui_(ui), step_(step), giveUpAfter_(giveUpAfter) {}

Result<DownloadMutexWait::State> DownloadMutexWait::Poll() {
    if (looked_) {
        sinceNotice_ += step_;
        waited_ += step_;
    }
    looked_ = true;
    const std::string name(kDownloadMutexName);
    if (!MutexExists(name)) {
        Status created = CreateNamedMutex(name);
        // Seeing it free and creating it are two steps: a run that took it in between is waited for like
        // any other holder, so two runs never go ahead together.
        if (created) {
            return State::Taken;
        }
        if (!MutexExists(name)) {
            return created.error();
        }
    }
    if (giveUpAfter_ && waited_ >= *giveUpAfter_) {
        return Error{"Gave up waiting for the other download process after " +
                         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited_).count()) +
                         " s: the download lock is " + DownloadMutexHolderText(),
                     ErrorKind::Refusal};
    }
    if (sinceNotice_ >= kDownloadNoticeInterval) {
        ui_.Notify(std::string(kWaitingForDownloadText) + " (the download lock is " +
                   DownloadMutexHolderText() + ")");
        sinceNotice_ = std::chrono::milliseconds::zero();
    }
    return State::Waiting;
}

Error DownloadMutexWait::Stopped() {
    return Error{"Stopped waiting for the other download process", ErrorKind::Refusal};
}

Status AcquireDownloadMutex(Ui& ui, std::chrono::milliseconds step, const std::function<bool()>& wait,
                            std::optional<std::chrono::milliseconds> giveUpAfter) {
    DownloadMutexWait mutexWait(ui, step, giveUpAfter);
    while (true) {
        const Result<DownloadMutexWait::State> looked = mutexWait.Poll();
        if (!looked) {
            return looked.error();
        }
        if (*looked == DownloadMutexWait::State::Taken) {
            return {};
        }
        if (!wait()) {
            return DownloadMutexWait::Stopped();
        }
    }
}

void ReleaseDownloadMutex() {
    static_cast<void>(ReleaseNamedMutex(std::string(kDownloadMutexName)));
}

}  // namespace pellwick::app
