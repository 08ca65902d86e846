#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
// A private virtual display for desktop tests: starts Xvfb on a free display number,
// points DISPLAY at it, and stops that one server again.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// A private copy of the PNG reader in every test file, so it clashes with no other.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace desktop_test {

inline std::string FindProgram(const std::string& name) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        std::string p = std::string(dir) + name;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

class VirtualDisplay {
public:
    // False when Xvfb is not installed or does not come up.
    bool Start() {
        std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) return false;
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1400x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return false;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return false;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

inline bool ReadPng(const std::string& path, Image& out) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + static_cast<size_t>(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}

// Pixel statistics of a region (x, y from the top-left of the image).
struct Stats {
    double mean[3] = {0, 0, 0};
    double variance = 0;  // mean of the per-channel variances
    int distinct = 0;     // distinct colours (quantised to 5 bits)
    int bright = 0;       // pixels with every channel above 200
};

inline Stats Measure(const Image& img, int x0, int y0, int w, int h) {
    Stats s;
    double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    std::vector<bool> seen(1 << 15);
    int n = 0;
    for (int y = y0; y < y0 + h && y < img.height; ++y)
        for (int x = x0; x < x0 + w && x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            for (int k = 0; k < 3; ++k) {
                sum[k] += p[k];
                sq[k] += double(p[k]) * p[k];
            }
            int key = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
            if (!seen[key]) {
                seen[key] = true;
                ++s.distinct;
            }
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++s.bright;
            ++n;
        }
    if (n == 0) return s;
    for (int k = 0; k < 3; ++k) {
        s.mean[k] = sum[k] / n;
        s.variance += (sq[k] / n - s.mean[k] * s.mean[k]) / 3;
    }
    return s;
}

// Pixels of a region whose colour differs between two images by more than `tolerance`.
inline int Differing(const Image& a, const Image& b, int x0, int y0, int w, int h, int tolerance = 24) {
    int n = 0;
    for (int y = y0; y < y0 + h && y < a.height && y < b.height; ++y)
        for (int x = x0; x < x0 + w && x < a.width && x < b.width; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > tolerance) ++n;
        }
    return n;
}

// Canvas pixels (bottom-left origin) to image rows (top-down).
struct Region {
    int x, y, w, h;
};
inline Region Area(float x0, float y0, float x1, float y1) {
    return {int(x0), int(1280 - y1), int(x1 - x0), int(y1 - y0)};
}

// A test that runs the real binary in its window on a virtual display (xvfb-run) with
// a script; answers are the lines of standard output, the log is kept beside them.
// Set FEN_DESKTOP_SHOTS to keep the folder with its screenshots.
struct WindowRunTest : ::testing::Test {
    std::filesystem::path dir;
    std::string screen = "1280x1400x24";  // the virtual screen; the window is sized to fit it
    void StartIn(const std::string& prefix) {
        if (FindProgram("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
        dir = std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty() && !std::getenv("FEN_DESKTOP_SHOTS")) std::filesystem::remove_all(dir, ec);
    }
    // The binary's own exit status, read from a file: xvfb-run's status also reports its
    // own troubles (a display number taken by a parallel run, a failed clean-up of its
    // folder). A run whose display never came up is tried again.
    int Run(const std::string& script, std::vector<std::string>& answers, const std::string& extraArgs = "") {
        std::ofstream(dir / "script.txt") << script;
        const std::filesystem::path statusFile = dir / "status.txt";
        std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                          "xvfb-run -a -s '-screen 0 " + screen +
                          "' sh -c '\"$0\" \"$@\"; echo $? > status.txt' '" + FEN_BINARY +
                          "' --drive script.txt" + " --data-dir data" + extraArgs +
                          " > answers.txt 2> log.txt";
        int code = -1;
        for (int attempt = 0; attempt < 3 && code < 0; ++attempt) {
            std::error_code ec;
            std::filesystem::remove(statusFile, ec);
            std::system(cmd.c_str());
            std::ifstream status(statusFile);
            if (!(status >> code)) code = -1;
        }
        std::ifstream in(dir / "answers.txt");
        for (std::string line; std::getline(in, line);) answers.push_back(line);
        return code;
    }
    std::string Log() {
        std::ifstream in(dir / "log.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace desktop_test
