#pragma once
#include <cstddef>
#include <deque>
#include <vector>

namespace parapet {

/// Lists kept between calls so that work done many times (a press, a walk over a tree) does
/// not build a new vector each time. A Lease hands out an emptied list for as long as it
/// lives; a lease taken while another is held (a handler that presses again, a nested walk)
/// gets a list of its own. One thread.
template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        explicit Lease(ScratchLists& lists) : lists_(lists), list(lists.Next()) {}
        ~Lease() { --lists_.depth_; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

    private:
        ScratchLists& lists_;

    public:
        std::vector<T>& list;
    };

private:
    std::vector<T>& Next() {
        if (depth_ == lists_.size()) lists_.emplace_back();  // a deque keeps the others in place
        std::vector<T>& list = lists_[depth_++];
        list.clear();
        return list;
    }

    std::deque<std::vector<T>> lists_;
    std::size_t depth_ = 0;
};

}  // namespace parapet
