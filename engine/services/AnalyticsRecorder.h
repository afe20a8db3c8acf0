#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ListenerList.h"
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
    /// The same for a call without parameters. With no listener and capture off nothing but the
    /// line is made, so a frequent event asks nothing of the heap.
    void Record(std::string_view service, std::string_view name);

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
    void Write(std::string_view service, std::string_view name, const nlohmann::json& params);

    AnalyticsWriter writer_;
    std::string line_;  ///< the line being written, kept for its memory
    ListenerList<const AnalyticsRecord&> listeners_;
    bool capture_ = false;
    std::vector<AnalyticsRecord> captured_;
};

}  // namespace parapet
