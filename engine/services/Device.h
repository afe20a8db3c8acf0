#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace parapet {

/// Facts about the machine the game runs on. The GPU name and graphics memory are told to it by
/// the renderer (or the command line); the rest is read from the system. Main thread only.
class Device {
public:
    const std::string& GpuName() const { return gpuName_; }
    void SetGpuName(std::string name) { gpuName_ = std::move(name); }

    /// Total system memory in MiB (from /proc/meminfo, else sysconf); 0 when unknown.
    int SystemMemoryMb() const;

    /// Graphics memory in MiB; 0 when the renderer has not said.
    int GraphicsMemoryMb() const { return graphicsMemoryMb_; }
    void SetGraphicsMemoryMb(int mb) { graphicsMemoryMb_ = mb; }

    /// The build's version string, e.g. "0.1.0".
    static const char* AppVersion();
    static const char* Platform() { return "Linux"; }

    /// False when forced offline. Else the value set for tests, if any. Else whether the system
    /// has a default route (IPv4 or IPv6) through an interface other than loopback: cheap (two
    /// small procfs reads), never blocks and sends nothing, but says "reachable" for a network
    /// whose gateway leads nowhere.
    bool InternetReachable() const;
    /// --offline: no internet, whatever the system says.
    void SetForcedOffline(bool offline) { forcedOffline_ = offline; }
    bool ForcedOffline() const { return forcedOffline_; }
    /// Overrides the system check; nullopt goes back to asking the system.
    void SetInternetReachableForTests(std::optional<bool> reachable) { reachableOverride_ = reachable; }

    /// --dev: the development keys (kill the player, end the wave, slide) and the device readout on
    /// every screen. Off for players, so a stray key press does nothing.
    bool DevMode() const { return devMode_; }
    void SetDevMode(bool on) { devMode_ = on; }

private:
    std::string gpuName_ = "Software Renderer";
    int graphicsMemoryMb_ = 0;
    bool forcedOffline_ = false;
    bool devMode_ = false;
    std::optional<bool> reachableOverride_;
};

/// Whether the kernel's route tables (the text of /proc/net/route and /proc/net/ipv6_route) hold
/// a default route that is up and not on the loopback interface.
bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes);

/// MemTotal of a /proc/meminfo text, in MiB; nullopt when absent.
std::optional<int> MemTotalMb(std::string_view meminfo);

}  // namespace parapet
