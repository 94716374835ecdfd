// Every storage request of the toolkit goes through here. A request that
// cannot be met ends the run with "insufficient virtual memory".
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace storage {

// `bytes` of storage suitably aligned for any object; never null for bytes > 0.
void* acquire(std::size_t bytes);
// `count` uninitialised doubles; null for count 0.
double* acquire_doubles(std::int64_t count);
// Gives back storage from acquire() or acquire_doubles(); null is ignored.
void release(void* p) noexcept;

// Fault injection for tests: from now on, the `n`-th storage request (1 is
// the next one) fails as if the system had refused it; 0 switches it off.
void fail_request(std::int64_t n) noexcept;

// The one owner of a block of storage: released when the owner ends, unless
// handed over first. Move-only. A block of no bytes (from a request for no
// elements) is held all the same, with no storage behind it.
class Block {
public:
    Block() noexcept = default;
    // `count` uninitialised doubles; no block (and no request) for count <= 0.
    static Block doubles(std::int64_t count) {
        return Block(acquire_doubles(count), count <= 0 ? 0 : static_cast<std::size_t>(count) * sizeof(double));
    }
    // `bytes` of storage; no block (and no request) for 0 bytes.
    static Block of_bytes(std::size_t bytes) { return Block(bytes == 0 ? nullptr : acquire(bytes), bytes); }

    Block(Block&& other) noexcept
        : base_(std::exchange(other.base_, nullptr)), bytes_(std::exchange(other.bytes_, 0)),
          held_(std::exchange(other.held_, false)) {}
    Block& operator=(Block&& other) noexcept {
        Block taken(std::move(other));
        swap_with(taken);
        return *this;
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
        if (base_ != nullptr) release(base_);
    }

    // Whether a block is held (possibly one of no bytes).
    explicit operator bool() const noexcept { return held_; }
    void* get() const noexcept { return base_; }
    double* as_doubles() const noexcept { return static_cast<double*>(base_); }

    // Whether any of the byte addresses [low, high) lies in the block.
    bool overlaps(std::uintptr_t low, std::uintptr_t high) const noexcept {
        const auto base = reinterpret_cast<std::uintptr_t>(base_);
        return base_ != nullptr && low < high && low < base + bytes_ && base < high;
    }

    // Gives the storage up now.
    void reset() noexcept {
        if (base_ != nullptr) release(base_);
        base_ = nullptr;
        bytes_ = 0;
        held_ = false;
    }
    // Hands the storage over to the caller, who gives it back with release().
    void* hand_over() noexcept {
        bytes_ = 0;
        held_ = false;
        return std::exchange(base_, nullptr);
    }

private:
    Block(void* base, std::size_t bytes) noexcept : base_(base), bytes_(base == nullptr ? 0 : bytes), held_(true) {}
    void swap_with(Block& other) noexcept {
        std::swap(base_, other.base_);
        std::swap(bytes_, other.bytes_);
        std::swap(held_, other.held_);
    }

    void* base_ = nullptr;
    std::size_t bytes_ = 0;
    bool held_ = false;
};

}  // namespace storage
