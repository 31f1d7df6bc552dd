// The locked texts of the file in transfer.
#include "upload/current_upload.h"

#include <utility>

namespace pellwick::upload {

// Each setter takes its text by value and moves it in under the one mutex, and each getter returns
// a copy made under that same lock, so a caller's copy is untouched by later sets. The lock covers
// one text at a time: two getters called in a row may straddle an update.
void CurrentUpload::SetFileName(std::string name) {
    std::lock_guard lock(mutex_);
    file_name_ = std::move(name);
}

std::string CurrentUpload::FileName() const {
    std::lock_guard lock(mutex_);
    return file_name_;
}

void CurrentUpload::SetStatusText(std::string text) {
    std::lock_guard lock(mutex_);
    status_text_ = std::move(text);
}

std::string CurrentUpload::StatusText() const {
    std::lock_guard lock(mutex_);
    return status_text_;
}

void CurrentUpload::SetConflictText(std::string text) {
    std::lock_guard lock(mutex_);
    conflict_text_ = std::move(text);
}

std::string CurrentUpload::ConflictText() const {
    std::lock_guard lock(mutex_);
    return conflict_text_;
}

void CurrentUpload::SetRetryText(std::string text) {
    std::lock_guard lock(mutex_);
    retry_text_ = std::move(text);
}

std::string CurrentUpload::RetryText() const {
    std::lock_guard lock(mutex_);
    return retry_text_;
}

}  // namespace pellwick::upload
