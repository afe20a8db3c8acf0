/*
 * Passes each line to spdlog while echo is on, then to the listeners in the order of their ids,
 * which is the order they were added.
 */
#include "engine/core/Log.h"

#include <spdlog/spdlog.h>

#include <map>

namespace parapet {
namespace {
// A function-local static is built on first use, so a listener can be added during static
// initialization.
std::map<int, Log::Listener>& Listeners() {
    static std::map<int, Log::Listener> listeners;
    return listeners;
}
int nextListenerId = 1;
bool echo = true;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (echo) {
        switch (level) {
            case LogLevel::Debug: spdlog::debug("{}", text); break;
            case LogLevel::Info: spdlog::info("{}", text); break;
            case LogLevel::Warning: spdlog::warn("{}", text); break;
            case LogLevel::Error: spdlog::error("{}", text); break;
        }
    }
    // Avoids building the string and copying the map when nobody listens.
    if (Listeners().empty()) return;
    std::string line(text);
    // Copy first: a listener may remove itself.
    auto copy = Listeners();
    // A listener removed by another during this loop still gets the current line; one added gets
    // the next.
    for (auto& [id, listener] : copy) listener(level, line);
}

int Log::AddListener(Listener listener) {
    int id = nextListenerId++;
    Listeners().emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) { Listeners().erase(id); }

void Log::SetEcho(bool on) { echo = on; }

}  // namespace parapet
