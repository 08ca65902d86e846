// HTTP posts against a loopback server: answers arrive on the main thread during a
// frame, and frames keep stepping while a request waits.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/io/Http.h"

using namespace eng;

namespace {

// A loopback server whose "/hold" route answers only once the test releases it.
class LoopbackServer {
public:
    // A copy of the parts of a request that tests check, because the request object itself belongs
    // to the handler call.
    struct Seen {
        std::string method, path, body, contentType;
    };

    LoopbackServer() {
        server_.Post("/event/", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = 200;
            res.set_content("{\"ok\":1}", "application/json");
        });
        server_.Post("/missing/", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server_.Post("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            // Taken after Record, which locks the same mutex itself; the other way round this
            // thread would block on its own lock. While waiting, the condition variable gives the
            // mutex up, so seen() and Release() can still get in.
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // Binding before the thread starts means the port is known when the constructor returns,
        // so Url works at once and the system picks a free port.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackServer() {
        // Must come first: a handler still waiting in "/hold" would keep the server from
        // finishing, and the join below would not return.
        Release();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The release is lasting: release_ stays true, so a later "/hold" request is answered without
    // waiting.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    // Returns a copy made under the lock, because server threads may append while the test reads.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    size_t seenCount() { return seen().size(); }

private:
    void Record(const httplib::Request& req) {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type")});
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards release_ and seen_, which are shared between the test's thread and the server's
    // handler threads.
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::vector<Seen> seen_;
};

const std::vector<std::string> kJson = {"Content-Type: application/json"};

struct HttpFixture : ::testing::Test {
    LoopbackServer server;
    // Declared after the server, so it is destroyed first and its open requests go while the
    // server still exists. Held by pointer so that a test can drop the engine and build a new one.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();

    // Steps frames (with a little real time between them, so the network can move)
    // until `done` holds; returns the frames stepped.
    int StepUntil(const std::function<bool()>& done, double maxSeconds = 10) {
        // The limit counts real time, not game time. When it runs out the loop simply ends without
        // an error, so callers check their condition again afterwards. If the condition already
        // holds, no frame is stepped and the result is 0.
        auto start = std::chrono::steady_clock::now();
        int frames = 0;
        while (!done() &&
               std::chrono::steady_clock::now() - start < std::chrono::duration<double>(maxSeconds)) {
            engine->StepFrames(1);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }
    // Waits (stepping frames) until the server has seen `n` requests.
    void WaitForServer(size_t n) {
        StepUntil([&] { return server.seenCount() >= n; });
    }
};

}  // namespace

TEST_F(HttpFixture, PostDeliversTheAnswerOnTheMainThreadDuringAFrame) {
    // The answer travels over other threads, so the callback compares its own thread with this
    // one.
    const auto mainThread = std::this_thread::get_id();
    std::vector<HttpResponse> got;
    uint64_t frameOfAnswer = 0;
    Http::Post(server.Url("/event/"), "{\"event\":{\"lev\":1}}", kJson, [&](const HttpResponse& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        frameOfAnswer = engine->frameCount;
        got.push_back(r);
    });
    EXPECT_TRUE(got.empty());  // never inside the call
    EXPECT_EQ(Http::pendingCount(), 1u);
    StepUntil([&] { return !got.empty(); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].ok());
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[0].body, "{\"ok\":1}");
    // The variable starts at 0, and a callback before the first step would leave it there, so a
    // larger value shows that a frame was delivering the answer.
    EXPECT_GT(frameOfAnswer, 0u);
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/event/");
    EXPECT_EQ(seen[0].body, "{\"event\":{\"lev\":1}}");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(Http::pendingCount(), 0u);
}

TEST_F(HttpFixture, FailuresAreReportedAsFailures) {
    struct Case {
        const char* what;
        std::string url;
        long status;
        // Separates the two kinds of failure. A 404 is a complete HTTP answer, so it has a status
        // and an empty error; the other cases get no HTTP answer and report status 0 with an error
        // text. ok() is false for both.
        bool transportError;
    };
    const Case cases[] = {
        {"not found", server.Url("/missing/"), 404, false},
        {"refused", "http://127.0.0.1:1/event/", 0, true},
        {"not http", "file:///etc/passwd", 0, true},
        {"bad url", "::not a url::", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<HttpResponse> got;
        Http::Post(c.url, "{}", kJson, [&](const HttpResponse& r) { got = r; });
        StepUntil([&] { return got.has_value(); });
        ASSERT_TRUE(got.has_value());
        EXPECT_FALSE(got->ok());
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(!got->error.empty(), c.transportError) << got->error;
    }
}

TEST_F(HttpFixture, FramesKeepSteppingWhileTheServerHoldsTheAnswer) {
    bool answered = false;
    HttpResponse answer;
    Http::Post(server.Url("/hold"), "{}", kJson, [&](const HttpResponse& r) {
        answered = true;
        answer = r;
    });
    // Makes sure the request has reached the server, so the 200 frames below really run while an
    // answer is being held back.
    WaitForServer(1);
    uint64_t before = engine->frameCount;
    engine->StepFrames(200);
    EXPECT_EQ(engine->frameCount, before + 200);
    EXPECT_FALSE(answered);
    EXPECT_EQ(Http::pendingCount(), 1u);
    server.Release();
    StepUntil([&] { return answered; });
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.body, "late");
}

TEST_F(HttpFixture, ATimeOutReportsFailureWhileFramesGoOn) {
    std::optional<HttpResponse> got;
    Http::Post(
        server.Url("/hold"), "{}", kJson, [&](const HttpResponse& r) { got = r; },
        HttpOptions{.timeoutSeconds = 0.3});
    // With a sleep of 2 ms a frame, 0.3 s leaves room for up to about 150 frames. Asking for more
    // than 5 allows for slow machines and still fails if the wait blocks a single frame.
    int frames = StepUntil([&] { return got.has_value(); });
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
    EXPECT_GT(frames, 5);  // the wait was spread over frames, not spent inside one
}

TEST_F(HttpFixture, CancelledAndOrphanedRequestsNeverCallBack) {
    int calls = 0;
    auto id = Http::Post(server.Url("/hold"), "{}", kJson, [&](const HttpResponse&) { ++calls; });
    // The first cancel finds the request and returns true; the second gets false, because the id
    // no longer names a pending one.
    EXPECT_TRUE(Http::Cancel(id));
    EXPECT_FALSE(Http::Cancel(id));
    Http::Post(server.Url("/hold"), "{}", kJson, [&](const HttpResponse&) { ++calls; });
    WaitForServer(1);
    engine.reset();  // pending request dropped with the engine
    server.Release();
    // Gives a late answer real time to arrive. The new engine then steps some frames, in which a
    // leftover callback would run and raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    engine = std::make_unique<Engine>();
    engine->StepFrames(5);
    EXPECT_EQ(calls, 0);
    // The count is read through a static call and not from an engine, so this also shows that the
    // old engine left nothing behind in it.
    EXPECT_EQ(Http::pendingCount(), 0u);
}

TEST_F(HttpFixture, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    int good = 0;
    Http::Post(server.Url("/event/"), "{}", kJson,
               [](const HttpResponse&) { throw std::runtime_error("boom"); });
    Http::Post(server.Url("/event/"), "{}", kJson, [&](const HttpResponse&) { ++good; });
    StepUntil([&] { return good > 0; });
    EXPECT_EQ(good, 1);
    // The two requests may finish in either order, so the good answer can arrive while the
    // throwing one is still under way. This waits up to 2 more seconds for its log entry.
    StepUntil([&] { return log.Contains("boom"); }, 2);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(log.Contains("/event/"));
}

namespace {
struct Poster : Component {
    std::string url;
    std::optional<HttpResponse> result;
    bool after = false;
    // Runs up to the co_await, is suspended there while frames go on, and is resumed with the
    // response. after is set last, so once it is true the result has been stored.
    Routine Send() {
        HttpResponse r = co_await HttpPostAwait(url, "{\"stage\":{}}", kJson);
        result = r;
        after = true;
    }
};
}  // namespace

TEST_F(HttpFixture, ARoutineAwaitsTheAnswer) {
    auto* p = GameObject::Create("poster")->AddComponent<Poster>();
    p->url = server.Url("/event/");
    p->StartCoroutine(p->Send(), "Send");
    // Starting the routine returns to the caller while the answer is still outstanding.
    EXPECT_FALSE(p->after);
    StepUntil([&] { return p->after; });
    ASSERT_TRUE(p->result.has_value());
    EXPECT_TRUE(p->result->ok());
    EXPECT_EQ(server.seen().at(0).body, "{\"stage\":{}}");
}

TEST_F(HttpFixture, AStoppedRoutineCancelsItsRequest) {
    auto* go = GameObject::Create("poster");
    auto* p = go->AddComponent<Poster>();
    p->url = server.Url("/hold");
    p->StartCoroutine(p->Send(), "Send");
    // Waits until the request is held at the server, so the destroy hits a routine that is
    // suspended in its co_await.
    WaitForServer(1);
    EXPECT_EQ(Http::pendingCount(), 1u);
    // Destroying the object ends its routine, and the request goes with it: one frame later
    // nothing is pending, although the server has not answered.
    Object::Destroy(go);
    engine->StepFrames(1);
    EXPECT_EQ(Http::pendingCount(), 0u);
    server.Release();
    // The released answer now has no receiver. These frames give it the chance to surface, with
    // the component it was meant for already destroyed.
    engine->StepFrames(5);
}

namespace {
// A loopback HTTPS server with a self-signed certificate that no trust store knows.
struct SelfSignedServer {
    // The key and the certificate are raw OpenSSL objects owned by this struct and freed in its
    // destructor.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
    bool served = false;

    SelfSignedServer() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until an hour from now, so a refusal cannot be put down to the
        // dates.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as issuer as well, and signing with the certificate's own key, is what
        // makes it self-signed.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        server = std::make_unique<httplib::SSLServer>(cert, key);
        server->Post("/event/", [this](const httplib::Request&, httplib::Response& res) {
            served = true;
            res.set_content("{}", "application/json");
        });
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
    }
    ~SelfSignedServer() {
        // The order matters: stop lets the listening call return, join waits for the thread that
        // runs inside the server, and only then is the server deleted. The certificate and key it
        // was built from are freed last.
        server->stop();
        thread.join();
        server.reset();
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};
}  // namespace

TEST_F(HttpFixture, AnUntrustedCertificateIsRefused) {
    SelfSignedServer tls;
    // Without this check, a server that failed to set up its certificate would also make the
    // request fail, and the test would pass for the wrong reason.
    ASSERT_TRUE(tls.server->is_valid());
    std::optional<HttpResponse> got;
    Http::Post("https://127.0.0.1:" + std::to_string(tls.port) + "/event/", "{}", kJson,
               [&](const HttpResponse& r) { got = r; });
    StepUntil([&] { return got.has_value(); });
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok());
    EXPECT_FALSE(got->error.empty());
    EXPECT_EQ(got->status, 0);
    // A refused connection also gives status 0 and an error text, so the wording is checked to
    // tell a certificate failure from a server that was not reachable.
    EXPECT_NE(got->error.find("certificate"), std::string::npos) << got->error;
    EXPECT_FALSE(tls.served);  // the body never reached a peer we could not verify
}
