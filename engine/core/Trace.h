#pragma once
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace parapet {

/// What happened in a run, as JSON lines of {"frame", "time", "kind", ...}: scene loads, log
/// lines, analytics events, settings writes, sounds, vibrations, dumps. Written to a file and/or
/// kept in memory for tests. Main thread only.
class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Writes every later record to `path` (replacing the file). False when it cannot be opened.
    bool Open(const std::string& path);
    void KeepInMemory(bool on) { keep_ = on; }
    /// Whether records go anywhere: listeners skip building a record's members when they do not.
    bool Active() const { return file_ != nullptr || keep_; }
    /// The most bytes written to the file; the record that would pass it is replaced by one last
    /// line saying that the trace was cut, and later records are left out of the file.
    void SetSizeCap(long long bytes) { cap_ = bytes; }
    static constexpr long long kDefaultSizeCap = 256LL << 20;

    /// Records an event of `kind` with the given members at the current frame and game time.
    void Record(const std::string& kind, nlohmann::json members);
    const std::vector<nlohmann::json>& Records() const { return records_; }
    std::vector<nlohmann::json> OfKind(const std::string& kind) const;
    void Flush();

private:
    std::FILE* file_ = nullptr;
    bool keep_ = true;
    long long cap_ = kDefaultSizeCap;
    long long written_ = 0;
    bool cut_ = false;
    std::vector<nlohmann::json> records_;
};

}  // namespace parapet
