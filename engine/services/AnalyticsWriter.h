#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace parapet {

/// Appends JSON lines to `<folder>/<service>.jsonl` on its own thread, so the caller never waits
/// for the disk. Lines are written in the order they were queued. Thread-safe.
class AnalyticsWriter {
public:
    /// Creates the folder. If that fails, one error line is logged (call this on the main thread)
    /// and every later line is dropped. An empty folder means "write nothing" without an error.
    explicit AnalyticsWriter(std::filesystem::path folder);
    /// Writes what is still queued, then joins the thread.
    ~AnalyticsWriter();
    AnalyticsWriter(const AnalyticsWriter&) = delete;
    AnalyticsWriter& operator=(const AnalyticsWriter&) = delete;

    /// Queues one line (without its newline) for `<service>.jsonl`. Never blocks on I/O.
    void Append(const std::string& service, std::string line);
    /// Blocks until every line queued before this call is written and flushed to the OS.
    void Flush();
    /// False when the folder could not be created; lines are then dropped.
    bool Writable() const { return writable_; }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    struct Line {
        std::string service;
        std::string text;
    };
    void Run();
    void WriteBatch(std::deque<Line>& batch);
    void ReportFailure(const std::string& what);

    std::filesystem::path folder_;
    bool writable_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Line> queue_;
    std::uint64_t queuedCount_ = 0;
    std::uint64_t writtenCount_ = 0;
    bool stopping_ = false;
    bool failureReported_ = false;
    // Owned by the writer thread only.
    std::map<std::string, std::ofstream> files_;
    std::thread thread_;
};

}  // namespace parapet
