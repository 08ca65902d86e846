#pragma once
// The game binary, headless under the driver, on two pipes: one command line in, one
// JSON answer line out. The adverts and store end-to-end tests run it with a private
// data folder and a settings file of their own.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace fen::e2e {

class DrivenGame {
public:
    DrivenGame(const std::filesystem::path& dataDir, const nlohmann::json& settings) {
        std::filesystem::create_directories(dataDir);
        const std::string settingsFile = (dataDir / "settings.json").string();
        std::ofstream(settingsFile) << settings.dump();
        const std::string logFile = (dataDir / "game.log").string();
        std::vector<std::string> args = {FEN_BINARY,   "--headless",     "--drive",    "-",
                                         "--data-dir", dataDir.string(), "--settings", settingsFile};
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            if (FILE* log = std::fopen(logFile.c_str(), "w")) dup2(fileno(log), STDERR_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGame_ = in[1];
        fromGame_ = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~DrivenGame() {
        if (toGame_ >= 0) close(toGame_);
        Wait();
        if (fromGame_ >= 0) close(fromGame_);
    }

    // One command and its answer; null when the game gave none (it ended, or time ran out).
    nlohmann::json Ask(const std::string& line, double timeoutSeconds = 120) {
        std::string l = line + "\n";
        if (toGame_ < 0 || write(toGame_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
            return nullptr;
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeoutSeconds * 1000));
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string answer = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return nlohmann::json::parse(answer, nullptr, false);
            }
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     until - std::chrono::steady_clock::now())
                                     .count());
            pollfd p{fromGame_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return nullptr;
            char chunk[4096];
            ssize_t n = read(fromGame_, chunk, sizeof chunk);
            if (n <= 0) return nullptr;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // The exit status once the process has ended (killed after 30 s), -1 when unknown.
    int Wait() {
        if (pid_ <= 0) return status_;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int st = 0;
        while (waitpid(pid_, &st, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int toGame_ = -1, fromGame_ = -1;
    int status_ = -1;
    std::string buffer_;
};

// A fresh folder for one test.
inline std::filesystem::path TestFolder(const std::string& stem) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() /
               (stem + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace fen::e2e
