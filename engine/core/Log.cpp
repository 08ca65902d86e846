/*
 * Passes each message to an optional sink and to standard error while holding one lock. LogCapture
 * works by putting its own sink in place of the current one and restoring the saved one when
 * destroyed.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
Log::Sink g_sink;
bool g_info = true;
bool g_quiet = false;
// Lines from a worker thread (a library callback) must not interleave or race the sink.
std::recursive_mutex g_mutex;

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
    if (level == LogLevel::Info && !g_info) return;
    // The mutex is recursive so that a sink which logs from inside its own call does not deadlock.
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (g_sink) g_sink(level, message);
    if (!g_quiet) std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
}

void Log::SetInfoEnabled(bool on) { g_info = on; }
bool Log::InfoEnabled() { return g_info; }
void Log::SetSink(Sink sink) { g_sink = std::move(sink); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

namespace {
// A stack of replaced sinks lets captures nest, provided they are destroyed in the reverse order
// of their creation.
std::vector<Log::Sink> g_saved;
}

LogCapture::LogCapture() {
    g_saved.push_back(g_sink);
    // The sink holds `this`, so the capture must stay at its address while active. The replaced
    // sink receives nothing meanwhile.
    g_sink = [this](LogLevel, const std::string& m) { lines_.push_back(m); };
}

LogCapture::~LogCapture() {
    g_sink = g_saved.back();
    g_saved.pop_back();
}

bool LogCapture::Contains(const std::string& part) const { return Count(part) > 0; }

// Counts matching lines, not occurrences: a line containing the text twice adds one.
size_t LogCapture::Count(const std::string& part) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
