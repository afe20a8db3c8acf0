/*
 * Collects callbacks under a mutex and runs them in posting order on the thread that calls Drain.
 */
#include "engine/core/MainThread.h"

namespace parapet {

MainThreadQueue& MainThreadQueue::Get() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // The mutex is already released, so a callback may call Post without deadlocking.
    for (auto& fn : batch) fn();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

bool MainThreadQueue::Empty() {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace parapet
