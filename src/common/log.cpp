// The log writer: UTF-16 LE file with byte-order mark, and the list shown to the user.
#include "common/log.h"

#include <filesystem>
#include <fstream>

#include "common/text_files.h"

namespace pellwick {

// Stamps each line and, under one lock, puts it on top of the list and appends it to the file,
// which is opened anew for each write and gets its byte-order mark only when it did not exist.
void TLog::Write(const std::string& text) {
    Write(text, Now());
}

void TLog::Write(const std::string& text, DateTime now) {
    const std::string line = FormatDateTimeSec(now) + ": " + text;
    std::lock_guard lock(mutex_);
    std::ofstream file;
    if (logtofile) {
        std::error_code error;
        const bool existed = std::filesystem::exists(logFileName, error);
        file.open(logFileName, std::ios::binary | std::ios::app);
        if (!file) {
            return;
        }
        if (!existed) {
            file << "\xFF\xFE";
        }
    }
    if (lb) {
        lb->InsertAtTop(line);
    }
    if (file.is_open()) {
        file << Utf8ToUtf16Le(line + "\r\n");
        file.flush();
    }
    // At 1001 lines the whole list goes, the newest line included; the file keeps them.
    if (lb && lb->Count() > kLogListMaxLines) {
        lb->Clear();
    }
}

}  // namespace pellwick
