#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "engine/services/AnalyticsRecord.h"
#include "engine/services/AnalyticsWriter.h"

namespace parapet {

/// Where every analytics call ends up: a JSON line in `<stateDir>/analytics/<service>.jsonl`
/// (written off the main thread), every listener (called at once, on the calling thread), and
/// the capture list while capture is on. Main thread only, except that the file writing runs on
/// its own thread.
class AnalyticsRecorder {
public:
    using Listener = std::function<void(const AnalyticsRecord&)>;

    /// An empty stateDir keeps records in memory only (listeners and capture still work).
    explicit AnalyticsRecorder(const std::filesystem::path& stateDir);

    void Record(AnalyticsRecord record);

    /// Adds a listener; returns an id for RemoveListener. A listener may remove itself.
    int AddListener(Listener listener);
    void RemoveListener(int id);

    /// Capture is off by default, so a long run does not grow a list nobody reads.
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<AnalyticsRecord>& Captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }

    /// Blocks until every record so far is in its file.
    void Flush() { writer_.Flush(); }
    /// False when the analytics folder could not be created.
    bool Writable() const { return writer_.Writable(); }
    const std::filesystem::path& Folder() const { return writer_.Folder(); }

private:
    AnalyticsWriter writer_;
    std::map<int, Listener> listeners_;
    int nextListenerId_ = 1;
    bool capture_ = false;
    std::vector<AnalyticsRecord> captured_;
};

}  // namespace parapet
