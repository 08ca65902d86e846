#pragma once
// What the desktop backend's `texts` answer says about the texts drawn: each one fits
// its box.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace desktop_test {

// Every text the `texts` answer lists is drawn inside its box: on one line, or wrapped
// at its spaces without a word broken in two. Only texts whose path starts with `under`.
inline void ExpectTextsFit(const nlohmann::json& answer, const std::string& where,
                           const std::string& under = "") {
    ASSERT_TRUE(answer.contains("texts")) << where << ": " << answer.dump();
    ASSERT_FALSE(answer["texts"].empty()) << where;
    for (const auto& t : answer["texts"]) {
        std::string text = t["text"], path = t["path"];
        if (path.rfind(under, 0) != 0) continue;
        float bw = t["box"][0], bh = t["box"][1];
        float lw = t["line"][0], lh = t["line"][1], ww = t["wrapped"][0], wh = t["wrapped"][1];
        bool oneLine = lw <= bw + 1 && lh <= bh + 1;
        bool wrapsAtSpaces = text.find(' ') != std::string::npos && ww <= bw + 1 && wh <= bh + 1;
        EXPECT_TRUE(oneLine || wrapsAtSpaces)
            << where << ": \"" << text << "\" (" << path << ") needs " << lw << "x" << lh << " on one line, "
            << ww << "x" << wh << " wrapped, in a box of " << bw << "x" << bh;
    }
}

}  // namespace desktop_test
