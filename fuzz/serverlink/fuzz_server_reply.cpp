// Feeds arbitrary reply bytes to the check every reply passes and to the section reader behind it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string lastReplyFn = pellwick::fuzz::WriteInputFile("", "LastReply.html");
    const std::vector<std::string> lines = pellwick::fuzz::ReplyLines(pellwick::fuzz::AsText(data, size));
    (void)pellwick::CheckServerReply(lines, "http://127.0.0.1/pellwick.php", lastReplyFn);
    (void)pellwick::UnlistedNameMessages(lines);
    for (const char* section : {"file details", "[custom error]", "script version", "file contents"}) {
        (void)pellwick::ReadSection(lines, section);
        (void)pellwick::ReadSectionText(lines, section);
    }
    // A section named by the first line, as a settings file's keys name theirs.
    if (!lines.empty()) {
        (void)pellwick::ReadSectionText(lines, lines.front());
    }
    return 0;
}
