#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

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

    /// Queues one line (without its newline) for `<service>.jsonl`. Never blocks on I/O. The
    /// queue keeps its lines' memory between batches, so a steady stream asks nothing of the heap.
    void Append(std::string_view service, std::string_view line);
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
    void WriteBatch();
    void ReportFailure(const std::string& what);

    std::filesystem::path folder_;
    bool writable_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<Line> queue_;  ///< the first queued_ are waiting; the rest are kept for reuse
    std::size_t queued_ = 0;
    std::uint64_t queuedCount_ = 0;
    std::uint64_t writtenCount_ = 0;
    bool stopping_ = false;
    bool failureReported_ = false;
    // Owned by the writer thread only.
    std::vector<Line> batch_;  ///< swapped with queue_; its first batchSize_ lines are written
    std::size_t batchSize_ = 0;
    std::vector<std::pair<const std::string*, std::ofstream*>> touched_;
    std::map<std::string, std::ofstream, std::less<>> files_;
    std::thread thread_;
};

}  // namespace parapet
