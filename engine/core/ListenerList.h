#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace parapet {

/// Listeners called with each event, in the order they were added, without copying the list: one
/// added while they are being called hears the next event, one removed meanwhile is only marked
/// until the outermost call is done (so no listener is destroyed while it runs). One thread.
template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for Remove.
    int Add(Listener listener) {
        const int id = nextId_++;
        (calling_ > 0 ? added_ : listeners_).emplace_back(id, std::move(listener));
        return id;
    }
    void Remove(int id) {
        std::erase_if(added_, [id](const Entry& e) { return e.first == id; });
        for (Entry& e : listeners_)
            if (e.first == id) e.first = 0;
        if (calling_ == 0) Sweep();
    }
    bool Empty() const { return listeners_.empty() && added_.empty(); }

    void Call(Args... args) {
        if (listeners_.empty()) return;
        ++calling_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i)
            if (listeners_[i].first != 0) listeners_[i].second(args...);
        if (--calling_ > 0) return;
        Sweep();
        for (Entry& e : added_) listeners_.push_back(std::move(e));
        added_.clear();
    }

private:
    using Entry = std::pair<int, Listener>;  ///< id 0 marks one removed meanwhile
    void Sweep() {
        std::erase_if(listeners_, [](const Entry& e) { return e.first == 0; });
    }

    std::vector<Entry> listeners_;
    std::vector<Entry> added_;
    int calling_ = 0;
    int nextId_ = 1;
};

}  // namespace parapet
