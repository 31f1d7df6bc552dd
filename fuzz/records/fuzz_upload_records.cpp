// Feeds arbitrary bytes as an ".uploaded_files" file to its reader, then saves and looks up what it read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/upload_records.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        pellwick::fuzz::WriteInputFile(pellwick::fuzz::AsText(data, size), "uploaded_files");
    pellwick::UploadRecords records;
    records.LoadUploadedFiles(path);
    for (const pellwick::TUploadedFileRecord& record : records.Records()) {
        (void)records.GetActualUploadedDt(record.FileName);
    }
    (void)records.SaveUploadedFiles(path + ".saved");
    return 0;
}
