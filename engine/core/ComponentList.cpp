/*
 * Keeps components sorted by creation number so that a binary search finds their slots. Removal
 * leaves a hole instead of shifting entries, which keeps a running walk's position valid until
 * Compact closes the gaps.
 */
#include "engine/core/ComponentList.h"

#include <algorithm>

namespace parapet {

size_t ComponentList::Find(uint64_t order) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), order,
                               [](const Entry& e, uint64_t o) { return e.order < o; });
    return static_cast<size_t>(it - entries_.begin());
}

void ComponentList::Add(Component* c, uint64_t order) {
    size_t at = Find(order);
    if (at < entries_.size() && entries_[at].order == order) {
        // Back in the slot it left, or already there.
        if (!entries_[at].component) {
            entries_[at].component = c;
            --holes_;
        }
        return;
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{order, c});
    // The walk's position keeps pointing at the member it was on.
    if (walk_ != kNoWalk && at <= walk_) ++walk_;
}

void ComponentList::Remove(Component* c, uint64_t order) {
    size_t at = Find(order);
    if (at >= entries_.size() || entries_[at].order != order || entries_[at].component != c) return;
    // The entry keeps its order number, so the search still works and a returning component gets
    // its old slot back.
    entries_[at].component = nullptr;
    ++holes_;
}

void ComponentList::Compact() {
    // Erasing during a walk would shift entries under walk_ and make it skip members.
    if (holes_ == 0 || walk_ != kNoWalk) return;
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = 0;
}

}  // namespace parapet
