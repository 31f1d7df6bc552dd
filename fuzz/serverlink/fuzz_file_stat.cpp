// Feeds arbitrary bytes to the file-stat string's reader; what it reads must format back to a readable
// string.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "serverlink/file_stat.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<pellwick::TFileStat> stat =
        pellwick::ParseFileStat(pellwick::fuzz::AsText(data, size));
    if (stat && stat->path.find('|') == std::string::npos &&
        !pellwick::ParseFileStat(pellwick::FormatFileStat(*stat))) {
        std::abort();
    }
    return 0;
}
