// Bodies copied out piece by piece: plain bytes, and a multipart body whose Base64 field is encoded on the
// way.
#include "serverlink/request_body.h"

#include <algorithm>
#include <cstring>

#include "platform/base64.h"

namespace pellwick {
namespace {

// EncodeBase64Lines puts a CR after every 64 characters: 48 bytes make one such line.
constexpr std::int64_t kLineBytes = 48;
constexpr std::int64_t kLineChars = 64;
constexpr std::int64_t kLineWithBreak = kLineChars + 1;

// The characters of one line, its CR included when it has 64 characters.
std::int64_t LineLength(std::int64_t lineBytes) {
    const auto chars = static_cast<std::int64_t>(platform::Base64Length(static_cast<std::size_t>(lineBytes)));
    // Padded Base64 turns 46 or 47 bytes into 64 characters too, so a last line of that length
    // also ends in a CR; 45 bytes give 60 and no CR.
    return chars == kLineChars ? kLineWithBreak : chars;
}

// The line's characters in text, which has room for kLineWithBreak; a shorter last line has no CR.
void EncodeLine(std::string_view lineBytes, char (&text)[kLineWithBreak]) {
    platform::EncodeBase64To(lineBytes, text);
    // Written for a short line too, where it does no harm: CopyText copies no more than LineLength
    // characters, so neither this CR nor the unset gap before it is sent.
    text[kLineChars] = '\r';
}

}  // namespace

void StringBody::CopyTo(std::int64_t offset, char* destination, std::size_t count) const {
    std::memcpy(destination, bytes_.data() + offset, count);
}

Base64FieldBody::Base64FieldBody(const std::vector<TVariable>& fields, std::string_view fieldName,
                                 std::string_view bytes)
    : bytes_(bytes) {
    MultipartBodyAround parts = ComposeMultipartBodyAround(fields, fieldName);
    head_ = std::move(parts.head);
    tail_ = std::move(parts.tail);
    // Without the named field there is no place for the Base64 text, so the bytes are dropped and
    // the body is head and tail alone.
    if (!parts.found) {
        bytes_ = {};
    }
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // Must agree exactly with what CopyText produces, as Size() is given out before any byte is
    // copied. 100 bytes make two full lines of 65 and a rest of 4 bytes with 8 characters, 138 in
    // all.
    textSize_ =
        size / kLineBytes * kLineWithBreak + (size % kLineBytes > 0 ? LineLength(size % kLineBytes) : 0);
}

std::int64_t Base64FieldBody::Size() const {
    return static_cast<std::int64_t>(head_.size()) + textSize_ + static_cast<std::int64_t>(tail_.size());
}

void Base64FieldBody::CopyTo(std::int64_t offset, char* destination, std::size_t count) const {
    const auto headSize = static_cast<std::int64_t>(head_.size());
    auto remaining = static_cast<std::int64_t>(count);
    // A piece may span head, text and tail, and each step moves offset on for the next. With a
    // head of 200 and a text of 138, 300 bytes from 150 take 50, 138 and 112.
    if (offset < headSize) {
        const std::int64_t part = std::min(remaining, headSize - offset);
        std::memcpy(destination, head_.data() + offset, static_cast<std::size_t>(part));
        destination += part;
        offset += part;
        remaining -= part;
    }
    const std::int64_t textEnd = headSize + textSize_;
    if (remaining > 0 && offset < textEnd) {
        const std::int64_t part = std::min(remaining, textEnd - offset);
        CopyText(offset - headSize, destination, static_cast<std::size_t>(part));
        destination += part;
        offset += part;
        remaining -= part;
    }
    if (remaining > 0) {
        // Head and text are used up or skipped by now, so offset is at least textEnd.
        std::memcpy(destination, tail_.data() + (offset - textEnd), static_cast<std::size_t>(remaining));
    }
}

void Base64FieldBody::CopyText(std::int64_t offset, char* destination, std::size_t count) const {
    const auto totalBytes = static_cast<std::int64_t>(bytes_.size());
    auto remaining = static_cast<std::int64_t>(count);
    while (remaining > 0) {
        const std::int64_t line = offset / kLineWithBreak;
        const std::int64_t column = offset % kLineWithBreak;
        const std::int64_t first = line * kLineBytes;
        const std::string_view lineBytes =
            bytes_.substr(static_cast<std::size_t>(first),
                          static_cast<std::size_t>(std::min(kLineBytes, totalBytes - first)));
        const std::int64_t length = LineLength(static_cast<std::int64_t>(lineBytes.size()));
        // CopyTo keeps the range within textSize_, so column stays below length and each pass
        // copies something; otherwise the loop would not end. A line cut by a piece boundary is
        // simply encoded again for the next piece.
        const std::int64_t part = std::min(remaining, length - column);
        char text[kLineWithBreak];
        EncodeLine(lineBytes, text);
        std::memcpy(destination, text + column, static_cast<std::size_t>(part));
        destination += part;
        offset += part;
        remaining -= part;
    }
}

}  // namespace pellwick
