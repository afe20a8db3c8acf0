#pragma once
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace parapet {

/// Replaces whole files (WriteFileAtomic) on one background thread, in the order asked, so that
/// the frame thread never waits for the disk's syncs. A file with a write still to finish is read
/// through Pending(), so readers see what was last asked for. Any thread.
///
/// A write is on disk, and survives a killed process or power loss, once its result is ready; a
/// process killed before that keeps the file's previous content.
class FileWriter {
public:
    /// The process's writer. At exit it finishes every write asked for before it stops.
    static FileWriter& Shared();

    FileWriter();
    /// Finishes every write asked for, then stops the thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Queues the replacement of `path` by `text`; the result says whether the file was replaced
    /// (false leaves the previous file whole).
    std::shared_future<bool> Write(std::filesystem::path path, std::string text);
    /// The text of the last write of `path` that has not finished; nullopt when none is waiting.
    std::optional<std::string> Pending(const std::filesystem::path& path) const;
    /// Blocks until every write asked for so far has finished (ending a hold).
    void Flush();
    /// While held, queued writes wait (tests: a slow disk).
    void Hold(bool held);

    /// Whether `write` has finished, asked by a frame that waits for it. A run on the simulated
    /// clock (headless, screenshots) blocks here until it has, so that its trace never depends
    /// on the disk; a player's frame only looks, and asks again next frame.
    static bool Finished(const std::shared_future<bool>& write);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace parapet
