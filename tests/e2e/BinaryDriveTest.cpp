// The real game binary driven through pipes, as another program would drive it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/desktop_display.h"

using nlohmann::json;

namespace {

// Guards the test against a driver that never answers; not a speed goal.
constexpr int kAnswerWaitMs = 60'000;

// Environment changes for the game: a name with a value sets it, without one removes it.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs the game as a child process with its three standard streams redirected: commands go in
// through one pipe, answers come back through another, and errors go to a temporary file. The
// object owns the pipe ends, the process and that file. The usual order is to check started(),
// exchange Send and ReadLine, then call Wait for the exit status.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& args, const Environment& env = {}) {
        ::signal(SIGPIPE, SIG_IGN);  // a game that died must fail the test, not end it
        // The process id keeps test programs running side by side apart, and the counter keeps
        // apart the games started within one of them.
        errPath_ = (std::filesystem::temp_directory_path() / ("fen-drive-" + std::to_string(::getpid()) + "-" +
                                                               std::to_string(counter_++) + ".err"))
                       .string();
        int in[2], out[2];
        // If a pipe fails, pid_ stays -1 and started() reports false.
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::signal(SIGPIPE, SIG_DFL);  // the game gets the default, as from a shell
            // Set after the fork, so the changes reach only this game and not the test program or
            // later games.
            for (const auto& [name, value] : env) {
                if (value)
                    ::setenv(name.c_str(), value->c_str(), 1);
                else
                    ::unsetenv(name.c_str());
            }
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            // A file rather than a third pipe: the game can log any amount without blocking, and
            // Errors can read it again and again while the game runs.
            int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) ::dup2(err, STDERR_FILENO);
            ::close(in[0]);
            ::close(in[1]);
            ::close(out[0]);
            ::close(out[1]);
            // execv needs a null-terminated array of non-const pointers. They borrow the strings
            // of args, which live until the call. If the call fails, the child leaves with 127
            // through _exit, so it doesn't flush or clean up what it copied from the test program.
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(FEN_BINARY));
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(FEN_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The parent keeps one end of each pipe. Had it kept its copy of out[1] too, ReadLine
        // would never see the end of output after the game exits.
        toGame_ = in[1];
        fromGame_ = out[0];
    }
    ~GameProcess() {
        CloseInput();
        if (fromGame_ >= 0) ::close(fromGame_);
        // Only a child not yet reaped is killed: once it has been waited for, the system may give
        // its id to another process.
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove(errPath_);
    }

    // True once the fork succeeded and while the input is open, so it turns false after
    // CloseInput. A binary that could not be run still counts as started and shows up as exit
    // status 127.
    bool started() const { return pid_ > 0 && toGame_ >= 0; }

    // Writes straight to the pipe with no buffer of its own, so the command is on its way when
    // this returns. A failed or partial write fails the test.
    void Send(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(::write(toGame_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Takes the reader away, so the game's next write to standard output fails. The -1 keeps the
    // destructor from closing the descriptor twice.
    void CloseOutput() {
        if (fromGame_ >= 0) ::close(fromGame_);
        fromGame_ = -1;
    }
    // The game reads the end of its input once it has taken the lines already sent.
    void CloseInput() {
        if (toGame_ >= 0) ::close(toGame_);
        toGame_ = -1;
    }

    // The next line of standard output, or nothing at its end or after the wait.
    std::optional<std::string> ReadLine() {
        // Lines already buffered are handed out before the pipe is touched. If one read brings
        // "a\nb\n", this call returns "a" and the next returns "b" without polling. Text at the
        // end of output without a newline is not returned.
        while (true) {
            if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{fromGame_, POLLIN, 0};
            // Zero means the wait ran out, negative an error. A closed pipe also wakes poll, and
            // the read below then returns 0. The wait starts anew for each chunk.
            if (::poll(&p, 1, kAnswerWaitMs) <= 0) return std::nullopt;
            char chunk[4096];
            ssize_t n = ::read(fromGame_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    void Signal(int sig) { ::kill(pid_, sig); }

    // Waits until standard error holds `part`; false if the game ends or never says it.
    bool WaitForLog(const std::string& part) {
        // Counts only the 10 ms sleeps, so at most 6000 looks at the log.
        for (int waited = 0; waited < kAnswerWaitMs; waited += 10) {
            if (Errors().find(part) != std::string::npos) return true;
            // WNOHANG returns 0 while the game runs. Getting its id back means it has ended and is
            // now reaped, which waited_ records so that the destructor leaves the id alone.
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                waited_ = true;
                return false;
            }
            ::usleep(10'000);
        }
        return false;
    }

    // Blocks without a time limit until the game ends. A normal exit gives its own status; death
    // by a signal gives 128 plus the signal number, as a shell reports it, so SIGKILL (9) becomes
    // 137.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Reads the whole file afresh on each call, so it shows what has been written up to now.
    std::string Errors() const {
        std::ifstream f(errPath_);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

private:
    static inline int counter_ = 0;
    pid_t pid_ = -1;
    int toGame_ = -1, fromGame_ = -1;
    bool waited_ = false;
    // Bytes read from the game but not yet returned by ReadLine.
    std::string buffer_;
    std::string errPath_;
};

// One folder per test process, shared by the tests that run in it; creating it again does nothing.
std::string DataDir() {
    auto dir = std::filesystem::temp_directory_path() / ("fen-drive-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(BinaryDrive, EachCommandIsAnsweredBeforeTheNextIsRead) {
    GameProcess game({"--headless", "--drive", "-", "--data-dir", DataDir(), "--seed", "7", "--clock",
                      "2024-05-01T08:30:00+02:00", "--language", "en"});
    ASSERT_TRUE(game.started());
    // Each answer arrives while the driver's input is still open: it must not wait for more lines.
    struct Step {
        std::string command;
        bool ok;
        std::string key;
    };
    // The failing commands stand between good ones, which shows that an error is answered and the
    // session goes on.
    const std::vector<Step> steps = {
        {"scene", true, "scene"},
        {"frames 3", true, "frames"},
        {"until-scene \"No Such Scene\" 1", false, "error"},
        {"timescale", true, "timescale"},
        {"clock +3600", true, "clock"},
        {"get \"Nothing Here\"", false, "error"},
    };
    for (const auto& s : steps) {
        game.Send(s.command);
        auto line = game.ReadLine();
        ASSERT_TRUE(line) << "no answer to " << s.command;
        json answer = json::parse(*line, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << *line;
        EXPECT_EQ(answer["ok"], s.ok) << *line;
        EXPECT_TRUE(answer.contains(s.key)) << *line;
    }
    // Moving the clock by nothing reads it without changing it.
    game.Send("clock +0");
    auto clock = game.ReadLine();
    ASSERT_TRUE(clock);
    // An hour ahead, plus the three frames run so far, in the zone the option wrote.
    EXPECT_EQ(json::parse(*clock)["clock"], "2024-05-01T09:30:00.0500000+02:00");
    game.Send("quit");
    auto bye = game.ReadLine();
    ASSERT_TRUE(bye);
    EXPECT_EQ(*bye, "{\"ok\":true}");
    EXPECT_FALSE(game.ReadLine()) << "the game ends after quit";
    EXPECT_EQ(game.Wait(), 1) << "two commands failed";
    EXPECT_NE(game.Errors().find("driver: line 3:"), std::string::npos) << "logs go to standard error";
}

TEST(BinaryDrive, ScriptFileThatSucceedsExitsZeroAndQuitsAtItsEnd) {
    auto script = std::filesystem::temp_directory_path() / ("fen-drive-" + std::to_string(::getpid()) + ".txt");
    // Five lines but three commands: the comment and the blank line get no answer, hence the three
    // answers expected below.
    std::ofstream(script) << "# warm up\n\nframes 2\nseconds 0.1\nscene\n";
    const std::string data = DataDir() + "/fresh/nested";
    // Removed first, so that finding the folder afterwards proves this run made it, both levels of
    // it.
    std::filesystem::remove_all(data);
    GameProcess game({"--headless", "--drive", script.string(), "--data-dir", data});
    ASSERT_TRUE(game.started());
    game.CloseInput();
    std::vector<std::string> lines;
    while (auto line = game.ReadLine()) lines.push_back(*line);
    EXPECT_EQ(game.Wait(), 0);
    ASSERT_EQ(lines.size(), 3u);
    for (auto& l : lines) EXPECT_EQ(json::parse(l)["ok"], true) << l;
    EXPECT_TRUE(std::filesystem::is_directory(data)) << "the data folder is made when missing";
    std::filesystem::remove(script);
}

TEST(BinaryDrive, ReaderThatGoesAwayEndsTheGameWithoutKillingIt) {
    GameProcess game({"--headless", "--drive", "-", "--data-dir", DataDir()});
    ASSERT_TRUE(game.started());
    game.Send("scene");
    // This answer shows the game is up and answering before its reader goes away.
    ASSERT_TRUE(game.ReadLine());
    game.CloseOutput();
    game.Send("frames 1");
    game.Send("frames 1");
    game.CloseInput();
    EXPECT_EQ(game.Wait(), 1) << "an exit status, not a broken-pipe signal";
    EXPECT_NE(game.Errors().find("the answers can no longer be written"), std::string::npos) << game.Errors();
}

// Sends one command at a time and waits for its answer. It stops at the first missing one, so a
// short result tells the caller where the game fell silent. An answer that is not JSON is kept as
// a discarded value instead of throwing.
std::vector<json> DriveThrough(GameProcess& game, const std::vector<std::string>& commands) {
    std::vector<json> answers;
    for (const auto& c : commands) {
        game.Send(c);
        auto line = game.ReadLine();
        if (!line) break;
        answers.push_back(json::parse(*line, nullptr, false));
    }
    return answers;
}

TEST(BinaryDrive, WhenNoWindowCanOpenTheGameRunsHeadless) {
    // A video driver that does not exist: the window cannot open on any machine.
    GameProcess game({"--drive", "-", "--data-dir", DataDir()}, {{"SDL_VIDEODRIVER", "fen-no-such-driver"}});
    ASSERT_TRUE(game.started());
    auto answers = DriveThrough(game, {"frames 2", "screenshot /tmp/fen-never-written.png", "quit"});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[1]["error"], "screenshots need the desktop backend; this run is headless");
    // The refused screenshot counts as a failed command, though the game itself ran on to quit.
    EXPECT_EQ(game.Wait(), 1);
    EXPECT_NE(game.Errors().find("running headless"), std::string::npos) << game.Errors();
}

TEST(BinaryDrive, OnAVirtualDisplayTheDriverTakesScreenshots) {
    // Declared before the game, so it is destroyed after it and the display outlasts the window.
    desktop_test::VirtualDisplay display;
    if (!display.Start()) GTEST_SKIP() << "no Xvfb on this machine";
    const std::string png = DataDir() + "/frame.png";
    // A picture left from before must not pass for this run's. The dummy audio driver below lets
    // the game run without a sound device.
    std::filesystem::remove(png);
    GameProcess game({"--drive", "-", "--data-dir", DataDir()}, {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game.started());
    auto answers = DriveThrough(game, {"frames 3", "screenshot \"" + png + "\"", "quit"});
    ASSERT_EQ(answers.size(), 3u) << game.Errors();
    EXPECT_EQ(answers[1], json({{"ok", true}, {"file", png}})) << game.Errors();
    EXPECT_EQ(game.Wait(), 0);
    desktop_test::Image image;
    ASSERT_TRUE(desktop_test::ReadPng(png, image));
    EXPECT_GT(image.width, 0);
    EXPECT_GT(image.height, image.width) << "the game is portrait";
}

TEST(BinaryDrive, AHeadlessGameOnItsOwnQuitsNormallyOnAStopSignal) {
    for (int sig : {SIGTERM, SIGINT}) {
        GameProcess game({"--headless", "--data-dir", DataDir()});
        ASSERT_TRUE(game.started());
        // Signalling waits for the start message; a signal that met the default action would end
        // the game with 143 or 130 instead of 0. The input pipe stays open, so the end of input
        // cannot be what stops it.
        ASSERT_TRUE(game.WaitForLog("Fenrally starting")) << game.Errors();
        game.Signal(sig);
        EXPECT_EQ(game.Wait(), 0) << "signal " << sig << ": " << game.Errors();
        EXPECT_NE(game.Errors().find("stop signal received; quitting"), std::string::npos) << game.Errors();
    }
}

TEST(BinaryDrive, BadOptionsExitTwoWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--speed", "9"}, "unknown option --speed"},
        {{"--headless", "--drive", "/nonexistent/script.txt"}, "cannot read the script \"/nonexistent/script.txt\""},
        {{"--headless", "--language", "de"}, "--language takes en or zh"},
        {{"--headless", "--settings", "/nonexistent/settings.json"}, "--settings: settings file"},
        {{"--headless", "--data-dir", "/proc/fen-no-such-place"}, "--data-dir: data folder \"/proc/fen-no-such-place\""},
    };
    // Each case puts --headless first, so args[1] is the option under test and names the case when
    // the status is wrong.
    for (const auto& c : cases) {
        GameProcess game(c.args);
        ASSERT_TRUE(game.started());
        game.CloseInput();
        EXPECT_FALSE(game.ReadLine()) << "nothing on standard output";
        EXPECT_EQ(game.Wait(), 2) << c.args[1];
        EXPECT_NE(game.Errors().find(c.message), std::string::npos) << game.Errors();
    }
}

}  // namespace
