// The daylight-saving repair: a shift shared by many untouched files is the clock's, not the user's.
#include "upload/timezone_repair.h"

#include <cmath>

namespace pellwick::upload {
namespace {

// Compares the scanned files' times with the times recorded at upload, and moves the records when
// enough files sit one hour off. One pass over the files tallies both directions; the records
// change only after it, so each comparison sees the times as they were stored. Times count in
// days, hence the hour as 1/24.
constexpr double kOneHour = 1.0 / 24.0;
constexpr float kToleranceSeconds = 3.0F;
// The count must exceed this: ten shifted files change nothing, eleven do.
constexpr int kShiftedFilesNeeded = 10;

// Example: 10:00:00 recorded, plus the hour, against a file time of 11:00:02 differs by 2 seconds
// and matches; 5 seconds would not.
bool WithinTolerance(DateTime recordedShifted, DateTime fileTime) {
    // Single precision, as the times were always compared.
    return std::fabs(static_cast<float>((recordedShifted - fileTime) * 86400.0)) < kToleranceSeconds;
}

}  // namespace

int CheckDaylightSavingSincePreviousSesssion(UploadRecords& uploads, const std::vector<ScannedFile>& files,
                                             Ui& ui) {
    int plusCount = 0;
    int minusCount = 0;
    const std::size_t total = uploads.Records().size();
    for (const auto& [path, fileTime] : files) {
        const int idx = uploads.FindUploadedFile(path);
        if (idx < 0) {
            continue;
        }
        const DateTime recorded = uploads.Records()[static_cast<std::size_t>(idx)].LocalFileDtDuringUpload;
        if (WithinTolerance(recorded + kOneHour, fileTime)) {
            ++plusCount;
        } else if (WithinTolerance(recorded - kOneHour, fileTime)) {
            ++minusCount;
        }
    }
    int shift = 0;
    if (plusCount > kShiftedFilesNeeded) {
        ui.Information("Timezone change detected: +1 suspected files: " + std::to_string(plusCount) + " of " +
                       std::to_string(total));
        shift = 1;
    }
    if (minusCount > kShiftedFilesNeeded) {
        ui.Information("Timezone change detected: -1 suspected files: " + std::to_string(minusCount) +
                       " of " + std::to_string(total));
        shift = -1;
    }
    if (shift != 0) {
        ui.Information("Fixing LocalDtDuringUpload");
        // Moves records without a scanned file as well, since total counts the records.
        for (std::size_t i = 0; i < total; ++i) {
            uploads.At(static_cast<int>(i)).LocalFileDtDuringUpload += shift * kOneHour;
        }
    }
    return shift;
}

}  // namespace pellwick::upload
