#pragma once
#include <cstddef>
#include <mutex>

namespace parapet {

/// A thread-safe heap that keeps freed blocks for reuse. A request is rounded up to one of 48
/// size classes (16-byte steps up to 256 bytes, then four steps to each doubling up to 64 KiB);
/// a freed block goes onto its class's list and serves the next request of that class, so a
/// pattern of allocations that repeats stops reaching malloc once each class has held its peak.
/// Larger requests go to malloc and back. Blocks are 16-byte aligned and carry a 16-byte header
/// (their size and their heap). Listed blocks go back to malloc only when the heap is destroyed.
class FreeLists {
public:
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kLargestClass = 64 * 1024;

    FreeLists() = default;
    /// Gives the listed blocks back to malloc. Blocks still out must not be used afterwards.
    ~FreeLists();
    FreeLists(const FreeLists&) = delete;
    FreeLists& operator=(const FreeLists&) = delete;

    /// A block of at least `size` bytes (RoundUp(size) in fact); nullptr when malloc fails.
    void* Allocate(std::size_t size);
    /// Takes back a block of this heap; nullptr is ignored.
    void Free(void* block);
    /// As realloc: nullptr allocates; a block whose class still fits `size` stays where it is,
    /// any other moves (contents kept up to the smaller size). On failure returns nullptr and
    /// leaves `block` as it was.
    void* Reallocate(void* block, std::size_t size);

    /// The bytes a block of this heap may use: the rounded size of the request that made it.
    static std::size_t SizeOf(const void* block);
    /// What SizeOf gives for a block made for `size` bytes.
    static std::size_t RoundUp(std::size_t size);
    /// Whether `block` was made by this heap. Reads the word before `block`, so `block` must be
    /// a FreeLists block or come from a layout that keeps a word of its own there.
    bool Owns(const void* block) const;
    /// Puts `count` new blocks of `size` bytes' class on its list, so that many more can be live
    /// at once before the heap asks malloc again. Does nothing past kLargestClass.
    void Reserve(std::size_t size, int count);
    /// Blocks taken from malloc so far, class and large alike.
    std::size_t BlocksMade() const;

private:
    static constexpr int kClasses = 48;
    struct Node {
        Node* next;
    };
    /// A new block of a class's size from malloc, counted in BlocksMade; nullptr when it fails.
    void* MakeBlock(std::size_t rounded);
    mutable std::mutex mutex_;
    Node* free_[kClasses] = {};
    std::size_t made_ = 0;
};

}  // namespace parapet
