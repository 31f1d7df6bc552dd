// Block allocation for NamePool.
#include "core/name_pool.h"

#include <cstring>

namespace pellwick {

// Texts are copied one after another into blocks, so a short text usually costs one copy and a
// pointer step. Both store methods leave early on empty input and otherwise take their room from
// Reserve, the one place that adds blocks. No terminating zero is written, so a stored text is
// only usable with the length in its view.
std::string_view NamePool::StorePair(std::string_view first, std::string_view second) {
    if (first.empty() && second.empty())
        return {};
    char* stored = Reserve(first.size() + second.size());
    std::memcpy(stored, first.data(), first.size());
    std::memcpy(stored + first.size(), second.data(), second.size());
    return {stored, first.size() + second.size()};
}

std::string_view NamePool::Store(std::string_view text) {
    if (text.empty())
        return {};
    char* stored = Reserve(text.size());
    std::memcpy(stored, text.data(), text.size());
    return {stored, text.size()};
}

char* NamePool::Reserve(std::size_t size) {
    if (size > left_) {
        // An oversized text gets a block of its own so the current block keeps its free room.
        if (size > kBlockSize / 4) {
            // next_ and left_ stay as they are here, so later short texts go on filling the
            // current block.
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            reserved_ += size;
            return blocks_.back().get();
        }
        // The rest of the old block is given up. That is at most 16383 bytes, because size is at
        // most 16384 here and did not fit.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        reserved_ += kBlockSize;
        next_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    char* stored = next_;
    next_ += size;
    left_ -= size;
    return stored;
}

void NamePool::Clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    reserved_ = 0;
}

}  // namespace pellwick
