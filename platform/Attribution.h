#pragma once
// Stand-in for the attribution SDK: an event is made from its event token, given
// text callback parameters in order, and tracked. Tracking records the event (token
// and ordered parameters) in the platform log; nothing is sent and nothing answers.
#include <string>
#include <utility>
#include <vector>

namespace plat {

class AttributionEvent {
public:
    explicit AttributionEvent(std::string token) : token_(std::move(token)) {}
    void AddCallbackParameter(std::string key, std::string value) {
        params_.emplace_back(std::move(key), std::move(value));
    }
    const std::string& token() const { return token_; }
    const std::vector<std::pair<std::string, std::string>>& parameters() const { return params_; }

private:
    std::string token_;
    std::vector<std::pair<std::string, std::string>> params_;
};

class Attribution {
public:
    static void Track(const AttributionEvent& event);
    // Every event tracked since the last engine reset, oldest first.
    static const std::vector<AttributionEvent>& Tracked();
    static void Clear();
};

}  // namespace plat
