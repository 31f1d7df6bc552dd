// Feeds arbitrary bytes as a ".remote_files" file to its reader, then saves and looks up what it read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/remote_file_records.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        pellwick::fuzz::WriteInputFile(pellwick::fuzz::AsText(data, size), "remote_files");
    pellwick::RemoteFileRecords records;
    records.SetProjectValues("/nonexistent/local/", "/var/www/site/", 1.5);
    (void)records.LoadRemoteFilesStats(path);
    for (const pellwick::TRemoteFileStatRecord& record : records.Records()) {
        (void)records.FindByKey(record.FileName);
    }
    (void)records.SaveRemoteFilesStats(path + ".saved");
    return 0;
}
