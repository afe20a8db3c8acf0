#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace parapet {

class Component;

/// Components in creation order (each component's creation number), kept sorted as members join
/// and leave. A walk may go on while members join and leave: a leaver reads as nullptr until the
/// next Compact; a joiner placed after the walk's position is met later in the same walk, one
/// placed before it is not, just as if the walk went over every component in creation order.
class ComponentList {
public:
    /// Joins in creation order; a member already in the list stays where it is.
    void Add(Component* c, uint64_t order);
    /// Leaves; a component not in the list is ignored.
    void Remove(Component* c, uint64_t order);

    /// Calls f on every member created no later than `lastOrder`, in creation order.
    template <class F>
    void Walk(uint64_t lastOrder, F&& f);

    /// Closes the holes leavers left; does nothing during a walk.
    void Compact();
    /// Room for `entries` members and holes, so that joining up to that many allocates nothing.
    void Reserve(size_t entries) { entries_.reserve(entries); }
    /// Members and holes, in creation order.
    size_t Size() const { return entries_.size(); }
    Component* At(size_t i) const { return entries_[i].component; }
    size_t Count() const { return entries_.size() - holes_; }

private:
    struct Entry {
        uint64_t order;
        Component* component;  // nullptr once it left
    };
    size_t Find(uint64_t order) const;

    std::vector<Entry> entries_;
    size_t holes_ = 0;
    static constexpr size_t kNoWalk = std::numeric_limits<size_t>::max();
    size_t walk_ = kNoWalk;
};

template <class F>
void ComponentList::Walk(uint64_t lastOrder, F&& f) {
    size_t outer = walk_;  // a walk started from inside another walk's callback
    for (walk_ = 0; walk_ < entries_.size(); ++walk_) {
        Entry e = entries_[walk_];
        if (e.order > lastOrder) break;
        if (e.component) f(*e.component);
    }
    walk_ = outer;
}

}  // namespace parapet
