// Bodies copied out piece by piece: plain bytes, and a multipart body around a Base64 text made before.
#include "serverlink/request_body.h"

#include <algorithm>
#include <cstring>

namespace pellwick {

void StringBody::CopyTo(std::int64_t offset, char* destination, std::size_t count) const {
    std::memcpy(destination, bytes_.data() + offset, count);
}

Base64FieldBody::Base64FieldBody(const std::vector<TVariable>& fields, std::string_view fieldName,
                                 std::string_view base64Lines)
    : text_(base64Lines) {
    MultipartBodyAround parts = ComposeMultipartBodyAround(fields, fieldName);
    head_ = std::move(parts.head);
    tail_ = std::move(parts.tail);
    if (!parts.found) {
        text_ = {};
    }
}

std::int64_t Base64FieldBody::Size() const {
    return static_cast<std::int64_t>(head_.size() + text_.size() + tail_.size());
}

void Base64FieldBody::CopyTo(std::int64_t offset, char* destination, std::size_t count) const {
    // The three parts one after the other, each copied from where the offset falls in it.
    for (const std::string_view part : {std::string_view(head_), text_, std::string_view(tail_)}) {
        const auto partSize = static_cast<std::int64_t>(part.size());
        if (count == 0) {
            return;
        }
        if (offset >= partSize) {
            offset -= partSize;
            continue;
        }
        const std::size_t length = std::min(count, static_cast<std::size_t>(partSize - offset));
        std::memcpy(destination, part.data() + offset, length);
        destination += length;
        count -= length;
        offset = 0;
    }
}

}  // namespace pellwick
