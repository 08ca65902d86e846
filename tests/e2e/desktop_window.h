#pragma once
// An engine with the desktop backend's window (360 x 640) on a private virtual display, for
// tests that draw in-process and read the frame back. FEN_DESKTOP_SHOTS keeps the
// screenshots in that folder for a look by eye.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "desktop_display.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/core/Engine.h"

namespace desktop_test {

struct WindowTest : ::testing::Test {
    VirtualDisplay display;  // outlives the engine and its window
    std::unique_ptr<eng::Engine> engine;
    std::filesystem::path dir;
    bool keepShots = false;

    // Starts the display and the engine, runs `prepare` (resources to register before the
    // window opens), opens the window and makes the screenshot folder "<prefix>_<pid>".
    void OpenWindow(const std::string& prefix, bool audio, const std::function<void()>& prepare = {}) {
        if (!display.Start()) GTEST_SKIP() << "Xvfb is not available";
        engine = std::make_unique<eng::Engine>();
        if (prepare) prepare();
        eng::sdl::DesktopOptions o;
        o.windowWidth = 360;
        o.windowHeight = 640;
        o.audio = audio;
        auto b = eng::sdl::CreateDesktopBackend(o);
        ASSERT_TRUE(b);
        engine->SetBackend(std::move(b));
        const char* keep = std::getenv("FEN_DESKTOP_SHOTS");
        keepShots = keep && *keep;
        dir = keepShots ? std::filesystem::path(keep)
                        : std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        if (!keepShots && !dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    // The last finished frame, written as `name` and read back.
    Image Shoot(const std::string& name) {
        std::string path = (dir / name).string(), error;
        EXPECT_TRUE(engine->backend().Screenshot(path, error)) << error;
        Image img;
        EXPECT_TRUE(ReadPng(path, img));
        return img;
    }
};

}  // namespace desktop_test
