#pragma once
// The real game binary as a child process driven through its stdin script channel:
// one command in, one JSON answer out. Killed when it goes out of scope.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

class GameProcess {
public:
    // Runs `FEN_BINARY --headless --drive - <args...>` with `env` added to its environment.
    explicit GameProcess(const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         int answerWaitMs = 120'000)
        : answerWaitMs_(answerWaitMs) {
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        std::vector<std::string> all = {FEN_BINARY, "--headless", "--drive", "-"};
        all.insert(all.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, STDERR_FILENO);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(FEN_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() {
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }

    // Sends one command and returns its answer (null when the game did not answer; the
    // wait guards against a game that hangs, it is not a speed goal).
    nlohmann::json Ask(const std::string& command) {
        std::string line = command + "\n";
        if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        while (true) {
            if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string answer = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return nlohmann::json::parse(answer, nullptr, false);
            }
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, answerWaitMs_) <= 0) return {};
            char chunk[4096];
            ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Sends one command without waiting for its answer (answers pile up unread).
    bool Send(const std::string& command) {
        std::string line = command + "\n";
        return ::write(to_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    // Ends the process at once, wherever it is, as a phone killing the app does.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Closes the script and waits for the process; its exit status (128 + signal when killed).
    int Wait() {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Quit() {
        Ask("quit");
        return Wait();
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    int answerWaitMs_;
    std::string buffer_;
};
