/*
 * Hands lines from callers to one background thread through a queue guarded by mutex_. Append
 * fills a slot and wakes Run, which takes the whole queue in one swap, writes it with the lock
 * released, then advances the written count that Flush waits on. The destructor sets the stop flag
 * and joins.
 */
#include "engine/services/AnalyticsWriter.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace parapet {

AnalyticsWriter::AnalyticsWriter(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || !std::filesystem::is_directory(folder_)) {
        Log::Error(fmt::format("Analytics: cannot create the folder {} ({}); events are kept in memory only",
                               folder_.string(), error ? error.message() : "not a folder"));
        return;
    }
    writable_ = true;
    thread_ = std::thread([this] { Run(); });
}

AnalyticsWriter::~AnalyticsWriter() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AnalyticsWriter::Append(std::string_view service, std::string_view line) {
    if (!writable_) return;
    {
        std::lock_guard lock(mutex_);
        // queued_, not the vector's size, says how many slots are live. With five old slots and
        // queued_ at 0, the next line overwrites slot 0 and the vector does not grow.
        if (queued_ == queue_.size()) queue_.emplace_back();
        Line& slot = queue_[queued_++];
        slot.service.assign(service);
        slot.text.assign(line);
        ++queuedCount_;
    }
    wake_.notify_one();
}

void AnalyticsWriter::Flush() {
    if (!writable_) return;
    std::unique_lock lock(mutex_);
    // Fixing the target here keeps later lines from prolonging the wait: with 7 queued and 5
    // written, it ends once the count reaches 7.
    const std::uint64_t target = queuedCount_;
    written_.wait(lock, [&] { return writtenCount_ >= target; });
}

void AnalyticsWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || queued_ > 0; });
        // Stopping alone does not end the loop; a non-empty queue is written first.
        if (queued_ == 0 && stopping_) return;
        // The two lists trade places, each keeping its lines' memory for later batches.
        batch_.swap(queue_);
        batchSize_ = std::exchange(queued_, 0);
        lock.unlock();
        WriteBatch();
        lock.lock();
        // Lines count even when their file failed, so Flush cannot wait for ever on them.
        writtenCount_ += batchSize_;
        written_.notify_all();
    }
}

void AnalyticsWriter::WriteBatch() {
    touched_.clear();
    for (std::size_t i = 0; i < batchSize_; ++i) {
        const Line& line = batch_[i];
        auto it = files_.find(line.service);
        if (it == files_.end()) {
            const auto path = folder_ / (line.service + ".jsonl");
            it = files_.emplace(line.service, std::ofstream(path, std::ios::app | std::ios::binary)).first;
            if (!it->second) ReportFailure(fmt::format("cannot open {}", path.string()));
        }
        std::ofstream& file = it->second;
        if (!file) continue;
        file << line.text << '\n';
        // The pointers stay valid while more files open, because inserting into a std::map does
        // not move its elements.
        if (std::find_if(touched_.begin(), touched_.end(), [&](auto& t) { return t.second == &file; }) == touched_.end())
            touched_.emplace_back(&it->first, &file);
    }
    // In the order the services were first seen in the batch (a handful at most).
    for (auto& [service, file] : touched_) {
        file->flush();
        if (!*file) ReportFailure(fmt::format("cannot write {}.jsonl", *service));
    }
}

void AnalyticsWriter::ReportFailure(const std::string& what) {
    if (failureReported_) return;
    failureReported_ = true;
    // The log belongs to the main thread, so the line is handed over rather than written here.
    MainThreadQueue::Get().Post([text = fmt::format("Analytics: {}; events are kept in memory only", what)] {
        Log::Error(text);
    });
}

}  // namespace parapet
