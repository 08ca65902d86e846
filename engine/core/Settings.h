#pragma once
// Configuration values: built-in defaults, then the settings file (JSON), then the
// environment (FEN_<KEY> with the key upper-cased and dots as underscores). Secrets
// (the save key, tokens) are read here and never logged.
#include <map>
#include <string>

namespace eng {

class Settings {
public:
    static void SetDefault(const std::string& key, const std::string& value);
    // Reads a JSON object of strings, numbers and booleans, nested objects flattened
    // with dots ("ads.first.appKey"). Returns false and logs when the file is bad.
    static bool LoadFile(const std::string& path);
    static void Set(const std::string& key, const std::string& value);
    static std::string Get(const std::string& key, const std::string& fallback = "");
    static bool Has(const std::string& key);
    static bool GetBool(const std::string& key, bool fallback = false);
    static double GetNumber(const std::string& key, double fallback = 0);
    static void Clear();  // tests
};

}  // namespace eng
