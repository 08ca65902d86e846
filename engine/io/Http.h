#pragma once
// HTTP posts that never block a frame. Requests run on one libcurl multi handle that
// the engine polls once a frame (main-thread queue step); completion callbacks run on
// the main thread during that step. TLS peer and host-name verification are always on;
// only http and https are allowed; redirects are not followed. Requests still pending
// when the engine is destroyed are dropped without callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace eng {

struct HttpResponse {
    long status = 0;  // 0 when no answer arrived
    std::string body;
    std::string error;  // transport error (time-out, refused, TLS...), empty otherwise
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct HttpOptions {
    double timeoutSeconds = 30;  // whole request, connection included
};

class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    using Id = uint64_t;

    // Starts a POST of `body` with headers such as "Content-Type: application/json" and
    // returns its id at once. `done` runs exactly once, in a later frame, unless the
    // request is cancelled or the engine goes away first.
    static Id Post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                   Callback done, HttpOptions options = {});
    // Drops a pending request; its callback never runs. False when it was not pending.
    static bool Cancel(Id id);
    static size_t pendingCount();

    // The frame hook (installed in engine/Modules.cpp).
    static void Poll();
};

// `HttpResponse r = co_await HttpPostAwait(url, body, headers);` inside a routine. The
// request starts when the awaitable is made; a routine stopped while waiting cancels it.
class HttpPostAwait {
public:
    HttpPostAwait(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                  HttpOptions options = {});
    HttpPostAwait(HttpPostAwait&& o) noexcept;
    HttpPostAwait(const HttpPostAwait&) = delete;
    ~HttpPostAwait();

    bool await_ready() const noexcept;
    void await_suspend(Routine::Coro h);
    HttpResponse await_resume();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace eng
