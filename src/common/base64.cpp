// Base64 through libsodium's constant-time coder, and a table-driven one for upload bodies.
#include "common/base64.h"

#include <sodium.h>

namespace pellwick {
namespace {

// EncodeBase64 and DecodeBase64 let libsodium do the work and return their own strings.
// EncodeBase64LinesTo instead fills a caller's buffer through EncodeTriple. The caller sizes that
// buffer with Base64LinesLength, so both must agree on where a CR goes.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 48 bytes are 16 triples, hence 64 characters; the two constants change together.
constexpr std::ptrdiff_t kLineBytes = 48;
constexpr std::size_t kLineChars = 64;

// Expects values up to 255, as larger ones would index past the alphabet. "Man" becomes "TWFu".
char* EncodeTriple(unsigned a, unsigned b, unsigned c, char* out) {
    const unsigned triple = (a << 16) | (b << 8) | c;
    out[0] = kAlphabet[triple >> 18];
    out[1] = kAlphabet[(triple >> 12) & 0x3F];
    out[2] = kAlphabet[(triple >> 6) & 0x3F];
    out[3] = kAlphabet[triple & 0x3F];
    return out + 4;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    // The encoded length counts the terminating NUL that sodium writes.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

std::size_t Base64Length(std::size_t byteCount) {
    // Rounds up to whole triples: 0 bytes give 0, 1 to 3 give 4, 4 give 8.
    return (byteCount + 2) / 3 * 4;
}

std::size_t Base64LinesLength(std::size_t byteCount) {
    const std::size_t chars = Base64Length(byteCount);
    // 100 bytes give 136 characters and 2 CRs, so 138.
    return chars + chars / kLineChars;
}

void EncodeBase64LinesTo(std::string_view bytes, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = in + bytes.size();
    // Whole lines first: 48 bytes give 64 characters and a CR.
    while (end - in >= kLineBytes) {
        for (const unsigned char* const lineEnd = in + kLineBytes; in < lineEnd; in += 3) {
            out = EncodeTriple(in[0], in[1], in[2], out);
        }
        *out++ = '\r';
    }
    // Taken before the loop below moves in, because the final CR test needs it.
    const auto rest = static_cast<std::size_t>(end - in);
    for (; end - in >= 3; in += 3) {
        out = EncodeTriple(in[0], in[1], in[2], out);
    }
    // A single "M" encodes as "TQAA", then becomes "TQ==".
    if (end - in == 1) {
        out = EncodeTriple(in[0], 0, 0, out);
        out[-2] = '=';
        out[-1] = '=';
    } else if (end - in == 2) {
        out = EncodeTriple(in[0], in[1], 0, out);
        out[-1] = '=';
    }
    // 46 or 47 bytes end in a line of exactly 64 characters, padding included, which takes its CR too.
    if (Base64Length(rest) == kLineChars) {
        *out = '\r';
    }
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string bytes(text.size(), '\0');
    size_t length = 0;
    // No characters are set to be ignored and no end pointer is passed, so a CR or trailing text
    // makes decoding fail.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace pellwick
