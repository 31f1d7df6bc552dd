// Block allocation for NamePool.
#include "core/name_pool.h"

#include <cstring>

namespace pellwick {

std::string_view NamePool::Store(std::string_view text) {
    if (text.empty())
        return {};
    if (text.size() > left_) {
        // An oversized text gets a block of its own so the current block keeps its free room.
        std::size_t size = text.size() > kBlockSize / 4 ? text.size() : kBlockSize;
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        reserved_ += size;
        if (size != kBlockSize) {
            std::memcpy(blocks_.back().get(), text.data(), text.size());
            return {blocks_.back().get(), text.size()};
        }
        next_ = blocks_.back().get();
        left_ = size;
    }
    char* stored = next_;
    std::memcpy(stored, text.data(), text.size());
    next_ += text.size();
    left_ -= text.size();
    return {stored, text.size()};
}

void NamePool::Clear() {
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    reserved_ = 0;
}

}  // namespace pellwick
