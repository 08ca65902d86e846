#include "app/lib/App.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "app/lib/BackendChoice.h"
#include "app/lib/Driver.h"
#include "app/lib/Options.h"
#include "app/lib/Services.h"
#include "battle/BattleModule.h"
#include "enemies/EnemiesModule.h"
#include "content/Content.h"
#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "foundation/FoundationModule.h"
#include "merge/MergeModule.h"
#include "panels/PanelsModule.h"
#include "services/ServicesModule.h"

namespace fen {
namespace {

constexpr const char* kStartScene = "start";

volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopSignal(int) { g_stopSignal = 1; }

// Driver answers go to a private copy of standard output, and standard output itself
// is pointed at standard error, so nothing the game prints can break the answer lines.
class AnswerChannel : public std::streambuf {
public:
    AnswerChannel() {
        std::fflush(stdout);
        int fd = ::dup(STDOUT_FILENO);
        if (fd >= 0) file_ = ::fdopen(fd, "w");
        if (file_) {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
        } else {
            if (fd >= 0) ::close(fd);
            file_ = stdout;  // no spare descriptor: answer on standard output as it is
        }
    }
    ~AnswerChannel() override {
        if (file_ && file_ != stdout) std::fclose(file_);
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

private:
    std::FILE* file_ = nullptr;
};

int BadOptions(const std::string& error) {
    std::cerr << "fenrally: " << error << "\nrun fenrally --help for the options\n";
    return 2;
}

void LoadStartScene() {
    if (eng::SceneManager::Has(kStartScene)) {
        eng::SceneManager::LoadScene(kStartScene);
    } else {
        eng::Log::Warning(std::string("no scene \"") + kStartScene +
                          "\" is registered; running an empty scene");
    }
}

// Interrupted from outside, the game still quits the normal way, so quit handlers save.
void CatchStopSignals() {
    g_stopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int RunGameLoop(eng::Engine& engine) {
    engine.AddHook(eng::Phase::Notifications, [&engine] {
        if (g_stopSignal) {
            eng::Log::Info("stop signal received; quitting");
            engine.Quit();
        }
    });
    engine.Run();
    return 0;
}

}  // namespace

void RegisterGame() {
    RegisterFoundation();
    RegisterServices();
    RegisterMerge();
    RegisterBattle();
    RegisterEnemies();
    RegisterPanels();
    content::RegisterAll();
}

int RunApp(int argc, char** argv) {
    Options options;
    std::string error;
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    switch (ParseOptions(args, options, error)) {
        case ParseResult::Error:
            return BadOptions(error);
        case ParseResult::Help:
            std::cout << UsageText();
            return 0;
        case ParseResult::Run:
            break;
    }

    std::unique_ptr<std::ifstream> scriptFile;
    std::istream* script = nullptr;
    if (options.drive) {
        if (*options.drive == "-") {
            script = &std::cin;
        } else {
            scriptFile = std::make_unique<std::ifstream>(*options.drive);
            if (!*scriptFile) return BadOptions("--drive: cannot read the script \"" + *options.drive + "\"");
            script = scriptFile.get();
        }
    }
    std::unique_ptr<AnswerChannel> channel;
    std::unique_ptr<std::ostream> answers;
    if (script) {
        // A reader that goes away must not kill the game before its quit handlers run.
        std::signal(SIGPIPE, SIG_IGN);
        channel = std::make_unique<AnswerChannel>();
        answers = std::make_unique<std::ostream>(channel.get());
    }

    if (options.settings && !ApplySettingsFile(*options.settings, error))
        return BadOptions("--settings: " + error);
    if (!ApplyDataDir(options.dataDir, error)) {
        if (options.dataDir) return BadOptions("--data-dir: " + error);
        eng::Log::Error(error);
        return 1;
    }
    if (options.language) ApplyLanguage(*options.language);
    // The link plugin reads the launch link when it starts; it checks the text itself.
    if (options.link) eng::Settings::Set("deeplink.launch", *options.link);

    RegisterGame();

    eng::EngineOptions engineOptions;
    engineOptions.headless = options.headless;
    engineOptions.fixedFrame = Driver::kFrameSeconds;
    if (options.seed) engineOptions.seed = *options.seed;
    engineOptions.launchFocus = true;  // as a phone tells a game that has just started
    eng::Engine engine(engineOptions);
    // Under the driver every frame is stepped on demand; on its own a headless game keeps real time.
    engine.SetBackend(options.headless && !script ? CreateRealTimeHeadlessBackend()
                                                  : CreateBackend(options.headless));
    if (options.clock && !SetWallClock(*options.clock, error)) return BadOptions("--clock: " + error);

    if (!script) CatchStopSignals();
    eng::Log::Info("Fenrally starting");
    LoadStartScene();
    if (!script) return RunGameLoop(engine);
    Driver driver(engine, *script, *answers);
    return driver.Run();
}

}  // namespace fen
