#pragma once
#include <memory>
#include <string>

namespace parapet {

/// A private X display (Xvfb) for drawing where there is no desktop: CI, screenshot runs,
/// tests, benchmarks. Started only when DISPLAY is unset; it sets DISPLAY for this process and
/// stops the server when destroyed (or when this process dies).
class VirtualDisplay {
public:
    /// Nothing when DISPLAY is already set (returns nullptr, no error). Otherwise starts Xvfb
    /// with a screen of the given size and returns it; nullptr with the reason in `error` when
    /// Xvfb is missing or does not come up.
    static std::unique_ptr<VirtualDisplay> StartIfNeeded(std::string* error = nullptr, int width = 1280,
                                                         int height = 720);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// ":N", the display this process now uses.
    const std::string& Name() const { return name_; }

private:
    VirtualDisplay() = default;
    int pid_ = -1;
    std::string name_;
};

/// Whether an X display can be used now: DISPLAY is set.
bool HasDisplay();

}  // namespace parapet
