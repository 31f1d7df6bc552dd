// Undoes the agent's reply compression and turns reply bytes into the program's text lines.
#include "serverlink/http_reply.h"

#include <cstdlib>
#include <utility>

#include "common/text.h"
#include "common/text_files.h"
#include "common/zlib_codec.h"

namespace pellwick {
namespace {

// The functions here work only on the text they are given and keep no state between calls.
// ParseResponseHeader turns the header block into a status line and a list of fields in order,
// which Value then searches by name. A body has to go through UnpackReplyBody before
// DecodeReplyLines or ReplyHead, because those two look at plain text. The comparison below serves
// both the field lookup and the marker search in ReplyHead.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLowerCase(a[i]) != AsciiLowerCase(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string TWinHTTPResponseHeader::Value(std::string_view name) const {
    for (const auto& [fieldName, value] : Fields) {
        if (SameIgnoringAsciiCase(fieldName, name)) {
            return value;
        }
    }
    return {};
}

TWinHTTPResponseHeader ParseResponseHeader(std::string_view raw) {
    TWinHTTPResponseHeader header;
    bool statusSeen = false;
    for (const std::string& line : SplitLines(raw)) {
        if (Trim(line).empty()) {
            continue;
        }
        if (!statusSeen) {
            statusSeen = true;
            const std::size_t firstBlank = line.find(' ');
            header.ProtocolVersion = line.substr(0, firstBlank);
            if (firstBlank != std::string::npos) {
                const std::size_t secondBlank = line.find(' ', firstBlank + 1);
                // With "HTTP/1.1 404 Not Found" the blanks are at 8 and 12, so three characters
                // from 9 give 404. Without a second blank the count is huge and substr stops at
                // the line's end.
                header.StatusCode =
                    std::atoi(line.substr(firstBlank + 1, secondBlank - firstBlank - 1).c_str());
                if (secondBlank != std::string::npos) {
                    header.StatusText = Trim(line.substr(secondBlank + 1));
                }
            }
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            header.Fields.emplace_back(Trim(line), std::string());
        } else {
            header.Fields.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
    }
    return header;
}

ReplyBodyUnpacker::ReplyBodyUnpacker(std::size_t maxUnpacked) : maxUnpacked_(maxUnpacked) {}

ReplyBodyUnpacker::State ReplyBodyUnpacker::Add(std::string_view piece) {
    if (state_ != State::Reading) {
        return state_;
    }
    if (decided_ && !marked_) {
        body_.append(piece);
        Drain();
        return state_;
    }
    if (!decided_) {
        head_.append(piece);
        if (head_.size() < kCompressedReplyMarker.size()) {
            return state_;
        }
        Decide();
        if (!marked_) {
            Drain();
            return state_;
        }
        return Inflate(std::string_view(head_).substr(kCompressedReplyMarker.size()));
    }
    if (!gzip_ && !produced_) {
        head_.append(piece);
    }
    return Inflate(piece);
}

void ReplyBodyUnpacker::Drain() {
    if (drain_ && !body_.empty()) {
        drain_(body_);
    }
}

void ReplyBodyUnpacker::Decide() {
    decided_ = true;
    marked_ = std::string_view(head_).substr(0, kCompressedReplyMarker.size()) == kCompressedReplyMarker;
    if (!marked_) {
        body_ = std::move(head_);
        head_.clear();
        return;
    }
    inflater_.emplace(StreamInflater::Format::Zlib, maxUnpacked_);
}

ReplyBodyUnpacker::State ReplyBodyUnpacker::Inflate(std::string_view piece) {
    StreamInflater::State inflated = inflater_->Add(piece, body_);
    if (inflated == StreamInflater::State::Invalid && !gzip_ && !produced_) {
        // Not zlib from the first byte on: the whole body, marker included, may be one gzip stream.
        gzip_ = true;
        inflater_.emplace(StreamInflater::Format::Gzip, maxUnpacked_);
        inflated = inflater_->Add(head_, body_);
    }
    produced_ = produced_ || !body_.empty();
    if (gzip_ || produced_) {
        head_ = std::string();
    }
    Drain();
    if (inflated == StreamInflater::State::OverLimit) {
        state_ = State::OverLimit;
    } else if (inflated == StreamInflater::State::Invalid) {
        state_ = State::Invalid;
    }
    return state_;
}

InflateResult ReplyBodyUnpacker::Finish() {
    if (!decided_) {
        Decide();
        if (marked_) {
            Inflate(std::string_view(head_).substr(kCompressedReplyMarker.size()));
        }
    }
    if (state_ == State::OverLimit) {
        return {std::nullopt, true};
    }
    if (marked_ && (state_ == State::Invalid || inflater_->Current() != StreamInflater::State::Ended)) {
        return {};
    }
    return {std::move(body_), false};
}

InflateResult UnpackReplyBody(std::string body, std::size_t maxUnpacked) {
    ReplyBodyUnpacker unpacker(maxUnpacked);
    unpacker.Add(body);
    body = std::string();
    return unpacker.Finish();
}

std::vector<std::string> DecodeReplyLines(std::string_view body, std::string_view contentType) {
    if (contentType.find("charset=utf-8") != std::string_view::npos) {
        return SplitLines(body);
    }
    if (contentType.find("charset=utf-16") != std::string_view::npos) {
        return SplitLines(Utf16LeToUtf8(body));
    }
    return SplitLines(Windows1252ToUtf8(body));
}

std::string_view ReplyHead(std::string_view body) {
    constexpr std::string_view kMarker = "file contents";
    for (std::size_t at = body.find_first_of("fF"); at != std::string_view::npos;
         at = body.find_first_of("fF", at + 1)) {
        if (body.size() - at >= kMarker.size() &&
            SameIgnoringAsciiCase(body.substr(at, kMarker.size()), kMarker)) {
            const std::size_t lineEnd = body.find_first_of("\r\n", at);
            // When no line break follows, lineEnd is npos and substr returns the whole body.
            return body.substr(0, lineEnd);
        }
    }
    return body;
}

}  // namespace pellwick
