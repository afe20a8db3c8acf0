#pragma once
#include <cstddef>
#include <vector>

namespace parapet {

class RenderSystem;

/// Bookkeeping a component needs to sit in one of the render system's lists: its slot, so that
/// leaving the list costs nothing, and the system it joined.
class RenderListed {
protected:
    RenderListed() = default;
    RenderListed(const RenderListed&) = delete;
    RenderListed& operator=(const RenderListed&) = delete;
    /// A component counted by its list from its load on leaves the count when it goes.
    ~RenderListed() {
        if (expectedIn_ && *expectedIn_ > 0) --*expectedIn_;
    }

    RenderSystem* renderSystem_ = nullptr;
    int renderSlot_ = -1;
    size_t* expectedIn_ = nullptr;  ///< the count of the list that keeps room for this component

    template <class T>
    friend class RenderList;
    friend class RenderSystem;
};

/// An ordered list of active components of one kind. Removal leaves a hole that Compact closes,
/// so a component may leave while the list is being walked.
template <class T>
class RenderList {
public:
    void Add(T* item) {
        if (item->renderSlot_ >= 0) return;
        item->renderSlot_ = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    void Remove(T* item) {
        int slot = item->renderSlot_;
        if (slot < 0 || slot >= static_cast<int>(items_.size()) || items_[slot] != item) return;
        items_[slot] = nullptr;
        item->renderSlot_ = -1;
        ++holes_;
    }
    void Compact() {
        if (holes_ == 0) return;
        size_t out = 0;
        for (T* item : items_) {
            if (!item) continue;
            item->renderSlot_ = static_cast<int>(out);
            items_[out++] = item;
        }
        items_.resize(out);
        holes_ = 0;
    }
    /// Counts `item` among the components the list may have to hold at once (one loaded and
    /// switched off joins when it is switched on) and makes room for all of them now, so that
    /// a pooled effect switched on mid-battle does not grow the list. Twice the count, since a
    /// leaver keeps its place as a hole until the next Compact while others join.
    void Expect(T* item) {
        if (item->expectedIn_) return;
        item->expectedIn_ = &expected_;
        ++expected_;
        if (items_.capacity() < 2 * expected_) items_.reserve(2 * expected_);
    }
    /// Entries in joining order; removed ones read as nullptr until the next Compact.
    const std::vector<T*>& Items() const { return items_; }
    size_t Count() const { return items_.size() - holes_; }

private:
    std::vector<T*> items_;
    size_t holes_ = 0;
    size_t expected_ = 0;
};

}  // namespace parapet
