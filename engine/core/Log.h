#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace parapet {

enum class LogLevel { Debug, Info, Warning, Error };

/// Text of a level as it appears in the trace: "debug", "info", "warning", "error".
const char* LogLevelName(LogLevel level);

/// The game's log. Lines go to stderr (through spdlog) when echo is on, and to every listener
/// (the headless trace, tests). Main thread only.
class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    /// Adds a listener; returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    /// Echo to stderr; off in tests and headless runs unless asked for.
    static void SetEcho(bool on);
};

}  // namespace parapet
