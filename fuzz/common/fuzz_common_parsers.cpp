// Feeds arbitrary bytes to the common layer's parsers, matchers and decoders: none may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/number_format.h"
#include "common/scramble.h"
#include "common/switches.h"
#include "common/text.h"
#include "common/text_files.h"
#include "common/zlib_codec.h"

// Hands the whole input to the date, number, password, compression and text functions, then splits
// it at the first newline to drive the matchers with a pattern and a text. Results are discarded,
// because only a crash or a hang counts as a finding. The views point into the fuzzer's own
// buffer, which has no terminating zero.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is a mask or keyword list, the rest the text it is tried on.
    const std::size_t newline = input.find('\n');
    const std::string_view head = input.substr(0, newline);
    // Without a newline the head is the whole input. The test is needed because npos + 1 wraps to
    // 0, which would make the body the whole input too.
    const std::string_view body =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    (void)pellwick::ParseDateTime(input);
    (void)pellwick::ParseDateTimeMs(input);
    (void)pellwick::ParseLocaleDouble(input);
    (void)pellwick::UnscramblePassword(input);
    (void)pellwick::InflateZlib(input);
    (void)pellwick::InflateGzip(input);
    (void)pellwick::SplitLines(pellwick::DecodeTextBytes(input));
    (void)pellwick::Utf16LeToUtf8(input);
    (void)pellwick::Utf8ToUtf16Le(input);
    (void)pellwick::LowerCase(input);
    (void)pellwick::StripMenuAmpersands(input);

    // The same words serve as keywords, as the source of the masks and as a command line's
    // arguments.
    const std::vector<std::string> words = pellwick::SplitQuoted(head, ' ');
    (void)pellwick::MatchesKeywords(words, body);
    std::vector<std::string> masks;
    for (const std::string& word : words) {
        masks.push_back(pellwick::MakeMask(word));
    }
    (void)pellwick::MatchesMasks(masks, body, true);
    (void)pellwick::MatchesMasks(masks, body, false);
    (void)pellwick::MatchesFileMask(head, body);
    (void)pellwick::Explode(body, head, true);
    (void)pellwick::ReplaceAllIgnoreCase(body, head, "x");
    (void)pellwick::GetSwitchValueIn(words, std::string(body.substr(0, 8)));
    return 0;
}
