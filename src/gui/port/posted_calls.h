// Calls handed from worker threads to the thread that owns the receiving object.
#pragma once

#include <QObject>

#include <functional>
#include <mutex>
#include <vector>

namespace pellwick::gui {

// Qt's own queued calls lock with futexes that ThreadSanitizer cannot see, so a lambda built on a worker and
// run on the window's thread reads as a race. Here the calls travel through a std::mutex, and the queued
// signal, whose slot was connected on the owner's thread, only wakes the owner. Calls still pending when this
// object goes are dropped.
class PostedCalls : public QObject {
    Q_OBJECT

  public:
    explicit PostedCalls(QObject* parent = nullptr);

    // From any thread: `call` runs later on this object's thread.
    void Post(std::function<void()> call);

  signals:
    void posted();

  private:
    void RunPosted();

    std::mutex mutex_;
    std::vector<std::function<void()>> calls_;
};

}  // namespace pellwick::gui
