// The icon worker: MIME type by file name off the user-interface thread, theme icons made on it.
#include "gui/models/file_icons.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <vector>

namespace pellwick::gui {

FileIcons::FileIcons(QObject* parent)
    : QObject(parent),
      folder_(provider_.icon(QAbstractFileIconProvider::Folder)),
      file_(provider_.icon(QAbstractFileIconProvider::File)),
      worker_([this] { Run(); }) {}

FileIcons::~FileIcons() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

QString FileIcons::KeyOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? fileName.toLower() : "." + suffix.toLower();
}

QIcon FileIcons::Icon(const QString& fileName) {
    const QString key = KeyOf(fileName);
    if (const auto found = icons_.constFind(key); found != icons_.constEnd()) {
        return *found;
    }
    if (!pending_.contains(key)) {
        pending_.insert(key, true);
        {
            std::lock_guard lock(mutex_);
            queue_.emplace_back(key, fileName);
        }
        wake_.notify_one();
    }
    return {};
}

void FileIcons::Run() {
    const QMimeDatabase types;
    for (;;) {
        std::vector<std::pair<QString, QString>> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            batch.assign(queue_.begin(), queue_.end());
            queue_.clear();
        }
        std::vector<std::pair<QString, std::pair<QString, QString>>> found;
        for (const auto& [key, name] : batch) {
            const QMimeType type = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            found.push_back({key, {type.iconName(), type.genericIconName()}});
        }
        // Queued to this object: runs on the user-interface thread, and not at all once it is gone.
        posted_.Post([this, found = std::move(found)] { Deliver(found); });
    }
}

void FileIcons::Deliver(const std::vector<std::pair<QString, std::pair<QString, QString>>>& found) {
    for (const auto& [key, names] : found) {
        QIcon icon = QIcon::fromTheme(names.first, QIcon::fromTheme(names.second, file_));
        // A theme may name an icon it has no picture for.
        if (icon.pixmap(16, 16).isNull()) {
            icon = file_;
        }
        icons_.insert(key, icon);
        pending_.remove(key);
    }
    emit iconsReady();
}

}  // namespace pellwick::gui
