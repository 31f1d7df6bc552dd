// Append-only storage for the many short texts of a tree (names, collation keys), so records hold views.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace pellwick {

// Texts are copied into large blocks that never move, so the returned views stay valid until Clear().
class NamePool {
  public:
    NamePool() = default;
    NamePool(NamePool&&) noexcept = default;
    NamePool& operator=(NamePool&&) noexcept = default;
    NamePool(const NamePool&) = delete;
    NamePool& operator=(const NamePool&) = delete;

    std::string_view Store(std::string_view text);
    // Both texts one after the other; the view spans both.
    std::string_view StorePair(std::string_view first, std::string_view second);
    void Clear();
    // Bytes held in blocks, for the benchmark's memory figures.
    std::size_t ReservedBytes() const { return reserved_; }

  private:
    // Room for size bytes that stays where it is.
    char* Reserve(std::size_t size);

    // Small enough that a small tree holds little spare room, large enough that a million names need only
    // a few thousand blocks.
    static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t reserved_ = 0;
};

}  // namespace pellwick
