#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ListenerList.h"

namespace parapet {

/// One vibration request.
struct VibrationRecord {
    /// Milliseconds.
    int ms = 0;
    /// 0..1.
    float amplitude = 1.0f;
    bool operator==(const VibrationRecord&) const = default;
};

/// The vibration plug-in. Every request is passed to the listeners (the trace) and, when one is
/// set, to the backend that really shakes a device, and recorded while recording is on (tests
/// read the records; the game switches it off, so a long session keeps no list). Main thread only.
class Vibration {
public:
    using Backend = std::function<void(int ms, float amplitude)>;
    using Listener = std::function<void(const VibrationRecord&)>;

    /// ms is clamped at 0 and amplitude to 0..1 before anything sees them.
    void Vibrate(int ms, float amplitude = 1.0f);

    /// Replaces the device backend; an empty function means no device.
    void SetBackend(Backend backend) { backend_ = std::move(backend); }

    const std::vector<VibrationRecord>& Records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    /// On by default.
    void SetRecording(bool on) { recording_ = on; }

    /// Adds a listener; returns an id for RemoveListener. A listener may remove itself.
    int AddListener(Listener listener) { return listeners_.Add(std::move(listener)); }
    void RemoveListener(int id) { listeners_.Remove(id); }

private:
    Backend backend_;
    std::vector<VibrationRecord> records_;
    bool recording_ = true;
    ListenerList<const VibrationRecord&> listeners_;
};

}  // namespace parapet
