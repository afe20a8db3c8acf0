#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace parapet {

/// Work handed back to the main thread by worker threads (analytics answers, downloads, ad
/// loads). Any thread may Post; the runtime drains the queue once per frame, at the start of the
/// frame, on the main thread. A callback posted while draining runs on the next drain.
class MainThreadQueue {
public:
    static MainThreadQueue& Get();

    void Post(std::function<void()> fn);
    /// Runs everything posted before this call. Main thread only.
    void Drain();
    /// Drops everything pending (tests and shutdown).
    void Clear();
    bool Empty();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace parapet
