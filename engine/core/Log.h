#pragma once
// The engine log: one line per message on standard error, with a level.
// Tests can capture the lines to check what was reported.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Write(LogLevel level, const std::string& message);
    static void Info(const std::string& m) { Write(LogLevel::Info, m); }
    static void Warning(const std::string& m) { Write(LogLevel::Warning, m); }
    static void Error(const std::string& m) { Write(LogLevel::Error, m); }

    // The game's global "logging on" switch; warnings and errors are written regardless.
    static void SetInfoEnabled(bool on);
    static bool InfoEnabled();

    // Every line also goes to the sink while one is set (tests).
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void SetSink(Sink sink);
    static void SetQuiet(bool quiet);  // stop writing to stderr (benchmarks)
};

// Collects log lines while alive; restores the previous sink when gone.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& part) const;
    size_t Count(const std::string& part) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace eng
