/*
 * Carries POST requests from the static Http calls to libcurl and hands the answers back. Post
 * fills a Transfer, attaches its easy handle to the shared multi handle and files it by id; Poll
 * moves the data, takes finished transfers out of the map and then runs their callbacks. The
 * awaitable sits on top: its callback fills a shared State that the waiting routine checks.
 * Nothing progresses unless Poll keeps being called.
 */
#include "engine/io/Http.h"

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Lives on the heap because libcurl keeps raw pointers to the object, its body and its error
// buffer; moving the unique_ptr between containers leaves those addresses valid. It has no
// destructor that frees the handles, so Release must run before it is dropped.
struct Transfer {
    Http::Id id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url, body, received;
    Http::Callback done;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->received.append(data, size * count);
    // Any other count would make libcurl abort the transfer with a write error.
    return size * count;
}

class HttpService;
// Set while a service exists. Cancel, pendingCount and Poll go through it, so they do nothing,
// rather than ask the engine for the service, when there is none.
HttpService* g_http = nullptr;

class HttpService : public EngineService {
public:
    HttpService() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        if (!multi_) throw std::runtime_error("libcurl multi handle could not be created");
        g_http = this;
    }
    ~HttpService() override {
        // Easy handles and header lists go first, since Release still needs the multi handle to
        // detach them.
        for (auto& [id, t] : transfers_) Release(*t);
        transfers_.clear();
        curl_multi_cleanup(multi_);
        if (g_http == this) g_http = nullptr;
    }

    Http::Id Add(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                 Http::Callback done, const HttpOptions& options) {
        auto t = std::make_unique<Transfer>();
        t->id = nextId_++;
        t->url = url;
        t->body = body;
        t->done = std::move(done);
        t->easy = curl_easy_init();
        if (!t->easy) throw std::runtime_error("libcurl easy handle could not be created");
        for (const auto& h : headers) t->headers = curl_slist_append(t->headers, h.c_str());
        // No "Expect: 100-continue" round trip for larger bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
        // 2.5 seconds becomes 2500 ms; zero or a negative value falls back to 30000 ms.
        long timeoutMs =
            options.timeoutSeconds > 0 ? static_cast<long>(options.timeoutSeconds * 1000) : 30000;
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes, so the body must stay unchanged in the Transfer until
        // the request ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        // Lets Poll get from a finished easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // A 302 therefore reaches the callback as status 302, for which ok() is false.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        CURLMcode rc = curl_multi_add_handle(multi_, e);
        if (rc != CURLM_OK) {
            // The transfer is not in the map yet, so nothing else would free its handles.
            Release(*t);
            throw std::runtime_error(std::string("HTTP request could not start: ") + curl_multi_strerror(rc));
        }
        Http::Id id = t->id;
        transfers_[id] = std::move(t);
        return id;
    }

    bool Cancel(Http::Id id) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return false;
        Release(*it->second);
        transfers_.erase(it);
        return true;
    }

    size_t pending() const { return transfers_.size(); }

    // Works in two passes: first every finished transfer leaves the map, then each is answered. A
    // callback that cancels its own id, or one finished in the same pass, gets false, and
    // pendingCount no longer includes them.
    void Poll() {
        if (transfers_.empty()) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> finished;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            // Copied now because the message is no longer valid once its easy handle is removed
            // from the multi handle.
            CURLcode result = msg->data.result;
            auto it = t ? transfers_.find(t->id) : transfers_.end();
            if (it == transfers_.end()) continue;
            finished.emplace_back(std::move(it->second), result);
            transfers_.erase(it);
        }
        // Callbacks run after the bookkeeping, so they may start or cancel requests.
        for (auto& [t, result] : finished) {
            HttpResponse r;
            // The status has to be read before Release destroys the easy handle.
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
            r.body = std::move(t->received);
            if (result != CURLE_OK) {
                // The buffer holds the more specific text when libcurl wrote one; otherwise the
                // generic text for the code is used.
                r.error =
                    t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(result));
                r.status = r.status ? r.status : 0;
            }
            Release(*t);
            if (!t->done) continue;
            // An exception must not leave the loop, or the remaining finished transfers would get
            // neither their callbacks nor their Release.
            try {
                t->done(r);
            } catch (const std::exception& ex) {
                Log::Error("HTTP callback for \"" + t->url + "\" failed: " + ex.what());
            } catch (...) {
                Log::Error("HTTP callback for \"" + t->url + "\" failed");
            }
        }
    }

private:
    // Detaches the easy handle before destroying it, and frees the header list last because the
    // handle refers to it until then. Nulling both pointers makes a second call harmless.
    void Release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi_, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    CURLM* multi_ = nullptr;
    std::map<Http::Id, std::unique_ptr<Transfer>> transfers_;
    // Starts at 1, so the 0 that a fresh State holds never names a request.
    Http::Id nextId_ = 1;
};

}  // namespace

Http::Id Http::Post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                    Callback done, HttpOptions options) {
    return Engine::Get().Service<HttpService>().Add(url, body, headers, std::move(done), options);
}

bool Http::Cancel(Id id) { return g_http && g_http->Cancel(id); }

size_t Http::pendingCount() { return g_http ? g_http->pending() : 0; }

void Http::Poll() {
    if (g_http) g_http->Poll();
}

// ---- awaitable ----

struct HttpPostAwait::State {
    Http::Id id = 0;
    bool done = false;
    HttpResponse response;
};

HttpPostAwait::HttpPostAwait(const std::string& url, const std::string& body,
                             const std::vector<std::string>& headers, HttpOptions options)
    : state_(std::make_shared<State>()) {
    // The callback holds only a weak reference: once the awaitable and any waiting predicate are
    // gone, a late answer is ignored.
    std::weak_ptr<State> weak = state_;
    state_->id = Http::Post(
        url, body, headers,
        [weak](const HttpResponse& r) {
            if (auto s = weak.lock()) {
                s->response = r;
                s->done = true;
            }
        },
        options);
}

HttpPostAwait::HttpPostAwait(HttpPostAwait&& o) noexcept : state_(std::move(o.state_)) {}

HttpPostAwait::~HttpPostAwait() {
    // A moved-from awaitable has no state and must not cancel the request its successor now owns.
    if (state_ && !state_->done) Http::Cancel(state_->id);
}

bool HttpPostAwait::await_ready() const noexcept { return state_->done; }

void HttpPostAwait::await_suspend(Routine::Coro h) {
    // The predicate holds its own reference to the state, so it does not depend on this
    // awaitable's address.
    WaitUntil wait([s = state_] { return s->done; });
    wait.await_suspend(h);
}

HttpResponse HttpPostAwait::await_resume() { return state_->response; }

}  // namespace eng
