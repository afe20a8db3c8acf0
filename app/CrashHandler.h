#pragma once
#include <ctime>
#include <string>

#include "engine/core/World.h"

namespace parapet {

/// From now on a crash (a fatal signal on any thread) writes `<stateDir>/crash-<UTC time>-<pid>.log`
/// with the signal and a backtrace, says where on stderr, notes the log for the next start and
/// ends the process with the signal (a sanitizer build's own report follows). The handler does
/// only async-signal-safe work.
///
/// Returns the log of the previous run's crash when that run crashed and no start has told of it
/// yet, else empty.
std::string InstallCrashHandler(const std::string& stateDir);

/// Tells the player of the previous run's crash: a line on stderr and a notice on screen.
void ReportLastCrash(World& world, const std::string& logPath);

/// The crash log's file name for a crash at `when` (UTC) in process `pid`, into `out` (at least
/// kCrashLogNameSize bytes): "crash-20261225-042814-1234.log". Async-signal-safe.
constexpr int kCrashLogNameSize = 48;
void CrashLogName(std::time_t when, long pid, char* out);

/// Crashes on purpose with a write through a null pointer, to try the crash log.
[[noreturn]] void CrashOnPurpose();

/// With the development keys on (--dev), F9 crashes the game on purpose (a test aid).
class DevCrashKey : public WorldSystem {
public:
    void BeginFrame(World& world) override;
};

}  // namespace parapet
