// The real game binary, driven headless, posting its online-time batches to a
// loopback log server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The game binary on pipes: one command line in, one JSON answer line out.
class GameProcess {
public:
    // Forks a child that runs the game with its input and output on two pipes and its error output
    // in logFile. If a pipe or the fork fails, pid_ stays or becomes -1 and running() is false.
    GameProcess(const std::vector<std::string>& args, const std::string& logFile,
                const std::vector<std::pair<std::string, std::string>>& env = {}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Set after the fork, so the variables reach the game and leave the test process as it
            // was.
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            // "w" empties an existing log, so a second run that should keep the first one's log
            // needs another name.
            FILE* log = std::fopen(logFile.c_str(), "w");
            if (log) dup2(fileno(log), STDERR_FILENO);
            // The child must not keep the writing end of its own input, or it would never see end
            // of input when the test closes its side.
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            std::string binary = FEN_BINARY;
            argv.push_back(binary.data());
            // execv wants writable char pointers and `args` is const, so argv points into `binary`
            // and this copy; both must outlive the call.
            std::vector<std::string> copy = args;
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            // Reached only when execv fails. _exit ends the child without flushing the stdio
            // buffers or running the exit handlers it inherited from the test process.
            _exit(127);
        }
        close(in[0]);
        // With this end left open here, a read would not report end of file after the game dies,
        // and Command would sit out its whole time.
        close(out[1]);
        toGame_ = in[1];
        fromGame_ = out[0];
        // Writing to a game that has ended would otherwise kill the test process by signal;
        // ignored, the write fails and Command returns null. The setting holds for the whole
        // process.
        signal(SIGPIPE, SIG_IGN);
    }
    // Closes the game's input first, so that it meets end of input, then gives it 20 seconds to
    // end by itself before killing it. After Kill() pid_ is -1 and only the pipes are left to
    // close.
    ~GameProcess() {
        if (toGame_ >= 0) close(toGame_);
        if (pid_ > 0) {
            auto until = Clock::now() + std::chrono::seconds(20);
            int status = 0;
            // waitpid gives 0 while the child still runs; its pid or an error ends the loop.
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                if (Clock::now() > until) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        // Closed last, so a game still writing while it shuts down does not hit a broken pipe.
        if (fromGame_ >= 0) close(fromGame_);
    }
    // Tells that the pipes and the fork worked and Kill() was not called. It does not notice a
    // game that ended by itself.
    bool running() const { return pid_ > 0 && toGame_ >= 0; }
    // Ends the game at once, as a phone killing the app: no quit handler runs.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        // Waits until the process is really gone, so its files and connections are closed when
        // Kill() returns.
        waitpid(pid_, &status, 0);
        // Keeps the destructor from waiting for, or signalling, a pid that has been collected and
        // may be reused.
        pid_ = -1;
    }

    // Sends one command and returns its answer (null on no answer within the time).
    nlohmann::json Command(const std::string& line, double timeoutSeconds = 240) {
        std::string l = line + "\n";
        if (write(toGame_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) return nullptr;
        // One deadline for the whole answer, not for each read, so an answer trickling in cannot
        // stretch the wait.
        auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
        for (;;) {
            // The buffer is searched before polling, because an earlier read may already have
            // brought the full line. For "{..}\n{.." the first object is returned and the rest
            // stays for the next pass.
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string answer = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                // With exceptions off, bad JSON gives a discarded value and not null. Callers
                // therefore test is_object(), which is false for both.
                return nlohmann::json::parse(answer, nullptr, false);
            }
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
            if (left <= 0) return nullptr;
            pollfd p{fromGame_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) return nullptr;
            char chunk[4096];
            ssize_t n = read(fromGame_, chunk, sizeof chunk);
            // 0 means the game closed its output, usually by ending; a negative value is a read
            // error.
            if (n <= 0) return nullptr;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int toGame_ = -1, fromGame_ = -1;
    // Bytes read from the game but not yet returned as an answer.
    std::string buffer_;
};

// Copies of the parts the tests check, since the request object itself belongs to the handler
// call.
struct Received {
    std::string method, path, contentType, body;
};

// A log server on the loopback interface that can be switched on and off on one port.
class LoopbackLogServer {
public:
    LoopbackLogServer() {
        // Learn a free port, then leave it closed until Up().
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, which makes bind pick a free one; getsockname then tells which.
        // If any step fails, port_ stays 0.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        if (fd >= 0) close(fd);
    }
    ~LoopbackLogServer() { Down(); }
    int port() const { return port_; }

    void Up() {
        server_ = std::make_unique<httplib::Server>();
        // The pattern takes every path, so a post to a wrong address is recorded and fails in
        // ExpectBatch instead of looking like one that never came. The handler runs on the
        // server's threads, hence the lock.
        server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back({req.method, req.path, req.get_header_value("Content-Type"), req.body});
            res.status = 200;
            res.set_content("{}", "application/json");
        });
        // Binding happens on the caller's thread, so bound() is settled when Up() returns. On
        // failure no thread is started, which Down() copes with.
        if (!server_->bind_to_port("127.0.0.1", port_)) {
            bound_ = false;
            return;
        }
        bound_ = true;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // The port already accepts connections once bound; wait for the loop anyway.
        for (int i = 0; i < 200 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void Down() {
        // The order matters: stop() lets listen_after_bind return, join waits for that, and only
        // then may the server be destroyed. Works as well when Up() was never called.
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
    }
    bool bound() const { return bound_; }
    // Hands out a copy made under the lock, so a test can walk it while more posts arrive. The
    // list is kept across Down() and Up().
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    int port_ = 0;
    bool bound_ = false;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Received> received_;
};

// A port that takes connections and never answers, as a server that hangs.
class SilentPort {
public:
    explicit SilentPort(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        // listen without any accept is enough: the system completes the connections and queues
        // them, so the game can connect and send, then waits for an answer in vain.
        listening_ =
            fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, 16) == 0;
    }
    ~SilentPort() { Close(); }
    // May be called twice; the destructor calls it again. It has to come before
    // LoopbackLogServer::Up() on the same port, which could not bind otherwise.
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    bool listening() const { return listening_; }

private:
    int fd_ = -1;
    bool listening_ = false;
};

struct ServicesLogServerTest : ::testing::Test {
    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("fen_e2e_services_" + std::to_string(getpid()));
    // Built before SetUp runs, so its port is known when the settings are written, although
    // nothing listens there yet.
    LoopbackLogServer server;
    std::unique_ptr<GameProcess> game;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the game starts. The base address ends in "/event/", which is why batches arrive
        // at "/event/online_time/".
        std::ofstream(dir / "settings.json")
            << R"({"logserver":{"baseUrl":"http://127.0.0.1:)" << server.port() << R"(/event/"},)"
            << R"("deeplink":{"launch":"fenrally://open?from=launch"}})";
        Start("game.log");
    }
    // Starts the game on the test's data folder (again, after a kill).
    void Start(const std::string& logName) {
        // On a restart the old game must be reset first: the new process is built before the
        // assignment releases the old one, and both would run on the same data folder.
        game = std::make_unique<GameProcess>(
            std::vector<std::string>{"--headless", "--drive", "-", "--data-dir", (dir / "data").string(),
                                     "--settings", (dir / "settings.json").string(), "--clock",
                                     "2026-03-01T09:00:00"},
            (dir / logName).string(),
            std::vector<std::pair<std::string, std::string>>{{"FEN_DATA_DIR", (dir / "data").string()}});
        ASSERT_TRUE(game->running());
    }
    void TearDown() override {
        if (game) game->Command("quit", 30);
        // Waits for the game to end, so its log is complete when it is read below and nobody uses
        // the folder when it is removed.
        game.reset();
        if (HasFailure()) {
            std::ifstream log(dir / "game.log");
            std::string tail, line;
            std::vector<std::string> lines;
            while (std::getline(log, line)) lines.push_back(line);
            // Shows the last 40 lines: of 100 it starts at index 60. The comparison keeps the
            // unsigned subtraction from wrapping when there are fewer.
            for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
                tail += lines[i] + "\n";
            ADD_FAILURE() << "last lines of the game's log:\n" << tail;
        }
        std::filesystem::remove_all(dir);
    }

    void Ok(const std::string& command) {
        auto a = game->Command(command);
        // is_object() comes first because value() throws on anything else, such as the null of a
        // command without an answer.
        ASSERT_TRUE(a.is_object() && a.value("ok", false)) << command << " answered " << a.dump();
    }
    // Whether the launch started the analytics services (the app-open event went out).
    bool ServicesRunning() {
        auto a = game->Command("events");
        if (!a.is_object() || !a.contains("events")) return false;
        for (const auto& e : a["events"])
            if (e.value("kind", "") == "attribution") return true;
        return false;
    }
    // The app goes to the background and comes back, which opens a period of play.
    void LeaveAndReturn() {
        Ok("focus false");
        Ok("pause true");
        // A frame in the background, so that the game sees the pause before it is taken back.
        Ok("frames 1");
        Ok("pause false");
        Ok("focus true");
        Ok("frames 2");
    }
    // Runs frames until the game's log holds `text`, or about `seconds` of real time passed.
    bool AwaitLog(const std::string& text, double seconds = 20) {
        // Measured in real time, unlike the "seconds" command, because the network answer comes in
        // real time. The log is searched before the deadline is tested, so the last frames run
        // still count.
        auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        for (;;) {
            // Reads game.log only, the log of the first start, from its beginning on each pass.
            std::ifstream log(dir / "game.log");
            std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            if (all.find(text) != std::string::npos) return true;
            if (Clock::now() >= until) return false;
            Ok("frames 5");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Runs frames until `count` posts arrived, or about `seconds` of real time passed.
    std::vector<Received> AwaitPosts(size_t count, double seconds = 20) {
        // Returns whatever has arrived, which may be fewer or more than `count`, so callers check
        // the size. Waiting for 1 post and expecting none costs the full time given.
        auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (server.received().size() < count && Clock::now() < until) {
            Ok("frames 5");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return server.received();
    }
};

void ExpectBatch(const Received& r, size_t periods) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/event/online_time/");
    EXPECT_EQ(r.contentType, "application/json");
    // ordered_json keeps the keys as they were sent; plain json would sort them, and the check of
    // their order below would mean nothing.
    auto body = nlohmann::ordered_json::parse(r.body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << r.body;
    ASSERT_EQ(body.size(), 1u);
    const auto& d = body["onlinedata"];
    std::vector<std::string> keys;
    for (auto it = d.begin(); it != d.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"times", "app_name", "phone_platform", "uid", "uid_field",
                                              "version", "created"}));
    EXPECT_EQ(d["app_name"], "Brasswick:Fenrally");
    EXPECT_EQ(d["phone_platform"], "android");
    EXPECT_EQ(d["uid_field"], "adid");
    ASSERT_EQ(d["times"].size(), periods) << r.body;
    for (const auto& t : d["times"]) {
        ASSERT_EQ(t.size(), 2u);
        // Two entries with "start" first; reading "end" below then settles the other one. Start
        // and end may be equal.
        EXPECT_EQ(t.begin().key(), "start");
        EXPECT_LE(t["start"].get<int64_t>(), t["end"].get<int64_t>());
    }
    // Looks at the raw text, so a space inside a value would fail as well.
    EXPECT_EQ(r.body.find(' '), std::string::npos) << "no whitespace in the body";
}

}  // namespace

TEST_F(ServicesLogServerTest, ABatchArrivesAfterTenMinutesOfPlay) {
    server.Up();
    ASSERT_TRUE(server.bound());
    Ok("frames 30");
    ASSERT_TRUE(ServicesRunning()) << "the launch sends the app-open event";
    LeaveAndReturn();
    // 540 seconds are nine minutes, just short of the batch; the 90 that follow make 630 and pass
    // the 600 mark.
    Ok("seconds 540");
    EXPECT_TRUE(AwaitPosts(1, 1).empty()) << "nothing before ten minutes";
    Ok("seconds 90");
    auto posts = AwaitPosts(1);
    ASSERT_EQ(posts.size(), 1u);
    ExpectBatch(posts[0], 1);
    auto times = nlohmann::json::parse(posts[0].body)["onlinedata"]["times"];
    // The difference is in seconds: 600 are the ten minutes played.
    EXPECT_GE(times[0]["end"].get<int64_t>() - times[0]["start"].get<int64_t>(), 600);

    std::ifstream events(dir / "data" / "Platform" / "events.log");
    std::string all((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(R"({"kind":"attribution","token":"y6dk4m","params":[]})"), std::string::npos)
        << "the attribution stand-in writes under the data folder:\n"
        << all;
}

TEST_F(ServicesLogServerTest, LaunchAndDriverLinksAreReportedOnceAndKeptInTheRecord) {
    Ok("frames 30");
    ASSERT_TRUE(ServicesRunning()) << "the launch sends the app-open event";
    Ok("link fenrally://open?promo=e2e");
    Ok("frames 2");
    // The same link a second time, which must not be reported again.
    Ok("link fenrally://open?promo=e2e");
    Ok("frames 2");
    auto a = game->Command("events");
    std::vector<nlohmann::json> reported;
    for (const auto& e : a["events"])
        if (e.value("token", "") == "w4jmx9") reported.push_back(e["params"]);
    // Three links came in, one from the settings at launch and two from the driver. Exactly two
    // reports are expected, in order of arrival.
    EXPECT_EQ(reported, (std::vector<nlohmann::json>{
                            nlohmann::json::parse(R"([["link","fenrally://open?from=launch"]])"),
                            nlohmann::json::parse(R"([["link","fenrally://open?promo=e2e"]])"),
                        }));
    auto save = game->Command("save");
    ASSERT_TRUE(save.is_object()) << save.dump();
    // The record holds the latest link, not the one from the launch.
    EXPECT_NE(save.dump().find(R"("DeepLinkUri":"fenrally://open?promo=e2e")"), std::string::npos)
        << save.dump();
}

TEST_F(ServicesLogServerTest, ABatchTheServerMissedArrivesWithTheNextOne) {
    Ok("frames 30");
    ASSERT_TRUE(ServicesRunning()) << "the launch sends the app-open event";
    LeaveAndReturn();
    Ok("seconds 630");  // the first batch meets a closed port
    // The failure has to be seen before the server goes up; a first attempt still under way could
    // otherwise reach it and arrive as a batch of its own.
    ASSERT_TRUE(AwaitLog("online-time batch not delivered")) << "the failure comes back";
    server.Up();
    ASSERT_TRUE(server.bound());
    // The server coming up does not by itself bring the missed batch; it waits for the next one.
    EXPECT_TRUE(AwaitPosts(1, 1).empty());
    Ok("seconds 630");
    auto posts = AwaitPosts(1);
    // Both periods come in a single post, not in two.
    ASSERT_EQ(posts.size(), 1u);
    ExpectBatch(posts[0], 2);  // the missed period and the one after it
}

TEST_F(ServicesLogServerTest, ABatchWaitingForItsAnswerWhenTheGameIsKilledArrivesWithTheNextRuns) {
    // Takes the port before the game posts anything, so the batch hangs there instead of being
    // refused.
    SilentPort hanging(server.port());
    ASSERT_TRUE(hanging.listening());
    Ok("frames 30");
    ASSERT_TRUE(ServicesRunning()) << "the launch sends the app-open event";
    Ok(R"(set-save {"HaveComputeEnterGame":true})");  // past the tutorial: the record is kept on disk
    LeaveAndReturn();
    Ok("seconds 630");  // the batch goes to a server that never answers
    ASSERT_TRUE(AwaitLog("[PostOnlineTimeLog]")) << "the batch was posted";
    Ok("frames 10");  // the record holding the posted period reaches the disk
    game->Kill();
    // Drops the killed process and its pipes before Start() below makes a new one.
    game.reset();

    // Frees the port that Up() binds next.
    hanging.Close();
    server.Up();
    ASSERT_TRUE(server.bound());
    Start("game2.log");
    ASSERT_TRUE(game->running());
    Ok("frames 30");
    Ok("clock +1300");  // well past the killed run's batch
    Ok("seconds 70");   // one stamp: the batch is due
    auto posts = AwaitPosts(1);
    ASSERT_EQ(posts.size(), 1u);
    auto times = nlohmann::json::parse(posts[0].body)["onlinedata"]["times"];
    // At least two: the killed run's period, read back from the record, and the new run's. The
    // older one is expected first.
    ASSERT_GE(times.size(), 2u) << posts[0].body;
    // The killed run's period: it started at the start of that run and ran ten minutes.
    EXPECT_GE(times[0]["end"].get<int64_t>() - times[0]["start"].get<int64_t>(), 600) << posts[0].body;
}
