// The buffered writer's number and date forms, and its flush.
#include "cli/buffered_writer.h"

#include <charconv>

namespace pellwick::cli {
namespace {

void PutDigits(std::string& buffer, int value, int width) {
    char digits[4];
    for (int k = width - 1; k >= 0; --k) {
        digits[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    buffer.append(digits, static_cast<std::size_t>(width));
}

}  // namespace

BufferedWriter::BufferedWriter(std::ostream& out) : out_(out) {
    buffer_.reserve(kBlock + 256);
}

BufferedWriter::~BufferedWriter() {
    Flush();
}

void BufferedWriter::PutNumber(std::int64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    buffer_.append(digits, end);
    FlushWhenFull();
}

void BufferedWriter::PutDateTimeSec(DateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    // Outside four-digit years the printf form (a sign, more digits) is kept by taking it as it is.
    if (p.year < 0 || p.year > 9999) {
        buffer_.append(FormatDateTimeSec(t));
    } else {
        PutDigits(buffer_, p.year, 4);
        buffer_.push_back('-');
        PutDigits(buffer_, p.month, 2);
        buffer_.push_back('-');
        PutDigits(buffer_, p.day, 2);
        buffer_.push_back(' ');
        PutDigits(buffer_, p.hour, 2);
        buffer_.push_back(':');
        PutDigits(buffer_, p.minute, 2);
        buffer_.push_back(':');
        PutDigits(buffer_, p.second, 2);
    }
    FlushWhenFull();
}

void BufferedWriter::Flush() {
    if (buffer_.empty())
        return;
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

}  // namespace pellwick::cli
