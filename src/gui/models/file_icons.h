// Small file-type icons for the comparison list: the type of a name is looked up on a worker thread and
// the icon cached by its key, so painting never waits.
#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "gui/port/posted_calls.h"

namespace pellwick::gui {

// Lives on the user-interface thread. The worker reads the type by name only (no file is opened) and hands
// back theme icon names; the icons themselves are made here, as QIcon belongs to this thread.
class FileIcons : public QObject {
    Q_OBJECT

  public:
    explicit FileIcons(QObject* parent = nullptr);
    // Stops the worker and waits for it.
    ~FileIcons() override;

    // The key of a name: its lower-cased extension; the lower-cased name when it has none.
    static QString KeyOf(const QString& fileName);
    // The icon when its key is cached; otherwise the name is queued and a null icon returned.
    QIcon Icon(const QString& fileName);
    QIcon FolderIcon() const { return folder_; }
    // Keys looked up so far.
    int CachedCount() const { return static_cast<int>(icons_.size()); }

  signals:
    // A batch of lookups has ended: the list repaints.
    void iconsReady();

  private:
    void Run();
    void Deliver(const std::vector<std::pair<QString, std::pair<QString, QString>>>& found);

    QFileIconProvider provider_;
    QIcon folder_;
    QIcon file_;
    QHash<QString, QIcon> icons_;
    // Keys queued or being looked up, so that each is asked for once.
    QHash<QString, bool> pending_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<QString, QString>> queue_;  // key, file name
    bool stopping_ = false;
    PostedCalls posted_;
    std::thread worker_;
};

}  // namespace pellwick::gui
