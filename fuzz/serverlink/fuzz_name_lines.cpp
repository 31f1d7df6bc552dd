// Feeds arbitrary reply bytes to the test of which lines carry a file name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "serverlink/name_lines.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = pellwick::fuzz::ReplyLines(pellwick::fuzz::AsText(data, size));
    for (std::size_t index = 0; index < lines.size(); ++index) {
        (void)pellwick::CarriesFileName(lines, index);
    }
    for (const char* text : {"error:", "warning:", "|", ""}) {
        (void)pellwick::HoldsOutsideFileNames(lines, text);
    }
    return 0;
}
