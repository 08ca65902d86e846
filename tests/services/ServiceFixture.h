#pragma once
// A running engine with the services' outside world replaced: a clock the test moves,
// a log server that records each post and answers when the test says so, and an
// in-memory player record that counts its saves.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestDir.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "platform/Attribution.h"
#include "services/ServiceLinks.h"

namespace fen::testing {

struct SentPost {
    std::string url;
    std::string body;
    Headers headers;
    std::function<void(const PostResult&)> done;
};

struct ServiceFixture : ::testing::Test {
    eng::Engine engine;
    int64_t unixNow = 1'700'000'000;
    double localNow = 5000.0;
    std::optional<double> levelStart;
    OnlineTimeLogdata record;
    std::string deepLinkUri;
    int saves = 0;
    int32_t maxGunLevel = 1;
    int32_t nowLevel = 1;
    bool chinese = false;
    std::vector<SentPost> posts;

    ServiceFixture() {
        eng::Settings::Clear();
        eng::Application::SetPersistentDataPath(TestTempDir("fen_services_data"));
        auto& l = ServiceLinks::Get();
        l.unixNow = [this] { return unixNow; };
        l.localNow = [this] { return localNow; };
        l.levelStartLocal = [this] { return levelStart; };
        l.onlineTimeLog = [this]() -> OnlineTimeLogdata& { return record; };
        l.deepLinkUri = [this]() -> std::string& { return deepLinkUri; };
        l.save = [this] { ++saves; };
        l.maxGunLevel = [this] { return maxGunLevel; };
        l.nowLevel = [this] { return nowLevel; };
        l.isChineseVersion = [this] { return chinese; };
        l.deviceId = [] { return std::string("dev-42"); };
        l.appVersion = [] { return std::string("1.0.7"); };
        l.post = [this](const std::string& url, const std::string& body, const Headers& h,
                        std::function<void(const PostResult&)> done) {
            posts.push_back({url, body, h, std::move(done)});
        };
    }
    ~ServiceFixture() override { eng::Settings::Clear(); }

    // Answers post i during the next frame, as the HTTP client would.
    void Answer(size_t i, int status, const std::string& error = "") {
        auto done = posts.at(i).done;
        PostResult r;
        r.status = status;
        r.error = error;
        engine.Post([done, r] { done(r); });
        engine.StepFrames(1);
    }

    const std::vector<plat::AttributionEvent>& Tracked() { return plat::Attribution::Tracked(); }
};

}  // namespace fen::testing
