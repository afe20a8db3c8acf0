#include "engine/services/AnalyticsWriter.h"

#include <fmt/format.h>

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

void AnalyticsWriter::Append(const std::string& service, std::string line) {
    if (!writable_) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({service, std::move(line)});
        ++queuedCount_;
    }
    wake_.notify_one();
}

void AnalyticsWriter::Flush() {
    if (!writable_) return;
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queuedCount_;
    written_.wait(lock, [&] { return writtenCount_ >= target; });
}

void AnalyticsWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty() && stopping_) return;
        std::deque<Line> batch;
        batch.swap(queue_);
        lock.unlock();
        WriteBatch(batch);
        lock.lock();
        writtenCount_ += batch.size();
        written_.notify_all();
    }
}

void AnalyticsWriter::WriteBatch(std::deque<Line>& batch) {
    std::map<std::string, std::ofstream*> touched;
    for (const Line& line : batch) {
        auto it = files_.find(line.service);
        if (it == files_.end()) {
            const auto path = folder_ / (line.service + ".jsonl");
            it = files_.emplace(line.service, std::ofstream(path, std::ios::app | std::ios::binary)).first;
            if (!it->second) ReportFailure(fmt::format("cannot open {}", path.string()));
        }
        std::ofstream& file = it->second;
        if (!file) continue;
        file << line.text << '\n';
        touched[line.service] = &file;
    }
    for (auto& [service, file] : touched) {
        file->flush();
        if (!*file) ReportFailure(fmt::format("cannot write {}.jsonl", service));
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
