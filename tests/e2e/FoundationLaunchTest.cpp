// The real binary from launch to the merge screen: the loader's counter, the save file
// written at the first start, the tutorial rule at focus changes and quit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/IOHelper.h"
#include "foundation/SaveDataCom.h"

namespace {

// Guards against a game that never answers; not a speed goal.
constexpr int kAnswerWaitMs = 60'000;

class Game {
public:
    explicit Game(const std::string& dataDir) {
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("FEN_DATA_DIR", dataDir.c_str(), 1);
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, STDERR_FILENO);
            ::close(in[1]);
            ::close(out[0]);
            ::execl(FEN_BINARY, FEN_BINARY, "--headless", "--drive", "-", "--language", "en", nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Game() {
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Sends one command and returns its answer.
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
            if (::poll(&p, 1, kAnswerWaitMs) <= 0) return {};
            char chunk[4096];
            ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    int Wait() {
        ::close(to_);
        to_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    bool waited_ = false;
    std::string buffer_;
};

double Percent(const nlohmann::json& answer) {
    std::string t = answer.value("text", std::string("?"));
    return t.size() > 1 && t.back() == '%' ? std::stod(t.substr(0, t.size() - 1)) : -1;
}

TEST(FoundationLaunch, FromLaunchToTheMergeScreen) {
    const auto dir = std::filesystem::temp_directory_path() / ("fen-launch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string file = (dir / "ComData" / "ComSave").string();
    Game game(dir.string());
    ASSERT_TRUE(game.started());

    // A new installation: once the loading scene is built the first-start record is on disk.
    ASSERT_TRUE(game.Ask("frames 1").value("ok", false));
    ASSERT_TRUE(std::filesystem::exists(file));
    std::optional<SaveDataCom> disk = IOHelper::GetData(file);
    ASSERT_TRUE(disk);
    EXPECT_EQ(*disk, SaveDataCom::GetDefaultSaveData());

    // The focus a phone gives at launch deletes it again while the tutorial is unfinished.
    ASSERT_TRUE(game.Ask("frames 1").value("ok", false));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(game.Ask("get Canvas/Loading/ProgressText").value("text", ""), "0.00%");

    // The counter climbs at most one step per frame.
    ASSERT_TRUE(game.Ask("frames 10").value("ok", false));
    const double shown = Percent(game.Ask("get Canvas/Loading/ProgressText"));
    EXPECT_GT(shown, 0);
    EXPECT_LE(shown, 10);

    nlohmann::json reached = game.Ask("until-scene demo 10");
    ASSERT_TRUE(reached.value("ok", false)) << reached.dump();
    EXPECT_GE(reached.value("frames", 0), 85);

    // The periodic write brings the file back; a focus loss during the tutorial deletes
    // it; the record lives on.
    ASSERT_TRUE(game.Ask("seconds 121").value("ok", false));
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(game.Ask("focus false").value("ok", false));
    ASSERT_TRUE(game.Ask("frames 1").value("ok", false));
    EXPECT_FALSE(std::filesystem::exists(file));
    nlohmann::json record = game.Ask("save")["save"];
    EXPECT_EQ(record.value("DragonHP", 0), 30000);
    EXPECT_FALSE(record.value("HaveComputeEnterGame", true));

    // With the tutorial finished, focus and quit write the record.
    ASSERT_TRUE(game.Ask("set-save {\"HaveComputeEnterGame\":true,\"DiamondNum\":7}").value("ok", false));
    ASSERT_TRUE(game.Ask("focus true").value("ok", false));
    ASSERT_TRUE(game.Ask("frames 1").value("ok", false));
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(IOHelper::GetData(file)->DiamondNum, 7);
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    disk = IOHelper::GetData(file);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->HaveComputeEnterGame);
    EXPECT_NE(disk->LastOpenGameTime, SaveDataCom::NeverDate());  // stamped at quit
    std::filesystem::remove_all(dir);
}

}  // namespace
