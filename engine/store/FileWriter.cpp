/*
 * Takes whole-file writes into a queue and carries them out one at a time on a worker thread.
 * Write adds a job and notes its text under the path; the worker replaces the file, drops the note
 * once no write of that path is left, and then fulfils the job's promise. One mutex guards all the
 * shared state, and it is released during the disk work.
 */
#include "engine/store/FileWriter.h"

#include "engine/core/FramePacer.h"
#include "engine/store/Files.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace parapet {
namespace fs = std::filesystem;

struct FileWriter::Impl {
    struct Job {
        fs::path path;
        std::string text;
        std::promise<bool> done;
    };
    /// The latest text asked for a path and how many of its writes have not finished.
    struct Waiting {
        std::string text;
        int writes = 0;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    std::map<fs::path, Waiting> waiting;
    bool busy = false;
    bool held = false;
    bool stopping = false;
    std::thread thread;

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            // Stopping overrides a hold, so the destructor still gets the queued jobs written; the
            // loop ends when the queue is empty as well.
            wake.wait(lock, [this] { return (!jobs.empty() && (!held || stopping)) || (stopping && jobs.empty()); });
            if (jobs.empty()) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            // Without this, Write and Pending would block their callers for as long as the disk
            // takes.
            lock.unlock();
            const bool ok = WriteFileAtomic(job.path, job.text);
            lock.lock();
            // The file and Pending() change together, seen from any reader holding the mutex.
            auto it = waiting.find(job.path);
            // With two writes of one path queued, the count goes from 2 to 1 after the first, and
            // Pending keeps giving the second text until that one is done too.
            if (it != waiting.end() && --it->second.writes == 0) waiting.erase(it);
            busy = false;
            // Set after the waiting entry is updated and under the mutex, so a caller who sees the
            // result ready does not find this write still pending.
            job.done.set_value(ok);
            if (jobs.empty()) idle.notify_all();
        }
    }
};

FileWriter& FileWriter::Shared() {
    static FileWriter writer;
    return writer;
}

FileWriter::FileWriter() : impl_(std::make_unique<Impl>()) {
    impl_->thread = std::thread([this] { impl_->Run(); });
}

FileWriter::~FileWriter() {
    {
        // Changed under the mutex so that the worker cannot miss the wake-up between testing its
        // condition and going to sleep.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_one();
    impl_->thread.join();
}

std::shared_future<bool> FileWriter::Write(fs::path path, std::string text) {
    std::promise<bool> promise;
    std::shared_future<bool> result = promise.get_future().share();
    {
        std::lock_guard lock(impl_->mutex);
        // The note and the job are added under one lock, so the worker never finishes a job that
        // has no count. The text is copied here because the job takes the original.
        Impl::Waiting& w = impl_->waiting[path];
        w.text = text;
        ++w.writes;
        impl_->jobs.push_back({std::move(path), std::move(text), std::move(promise)});
    }
    impl_->wake.notify_one();
    return result;
}

std::optional<std::string> FileWriter::Pending(const fs::path& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->waiting.find(path);
    if (it == impl_->waiting.end()) return std::nullopt;
    return it->second.text;
}

void FileWriter::Flush() {
    std::unique_lock lock(impl_->mutex);
    // A hold left on would keep the queue from emptying, and the wait below would not end.
    impl_->held = false;
    impl_->wake.notify_one();
    impl_->idle.wait(lock, [this] { return impl_->jobs.empty() && !impl_->busy; });
}

bool FileWriter::Finished(const std::shared_future<bool>& write) {
    // A default-made future stands for no write, and waiting on it is undefined.
    if (!write.valid()) return true;
    if (dynamic_cast<SimulatedPacingClock*>(&PacingClock::Current())) {
        write.wait();
        return true;
    }
    return write.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void FileWriter::Hold(bool held) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->held = held;
    }
    impl_->wake.notify_one();
}

}  // namespace parapet
