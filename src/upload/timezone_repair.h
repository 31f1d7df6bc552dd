// Repairs the recorded file times after the clock's offset from UTC moved by one hour.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "common/ui.h"
#include "records/upload_records.h"

namespace pellwick::upload {

// A local file as the scan found it: full path and modification time (local).
using ScannedFile = std::pair<std::string, DateTime>;

// Counts the files that sit exactly one hour from their recorded time; when more than 10 do, reports it
// and moves every record's LocalFileDtDuringUpload by that hour. Returns the shift applied (-1, 0 or +1).
int CheckDaylightSavingSincePreviousSesssion(UploadRecords& uploads, const std::vector<ScannedFile>& files,
                                             Ui& ui);

}  // namespace pellwick::upload
