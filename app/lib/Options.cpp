/*
 * Turns command-line words into an Options value through one table that ties each option name to
 * its help text and to the setter that checks and stores its value. ParseOptions walks the words,
 * looks up the rule, fetches the value and calls the setter; UsageText prints the same table, so a
 * new entry is parsed and documented at once. A setter writes to Options only after its check
 * passes, and otherwise returns false with a message.
 */
#include "app/lib/Options.h"

#include <charconv>
#include <functional>
#include <map>

#include "app/lib/Services.h"

namespace fen {
namespace {

using Setter = std::function<bool(const std::string& value, Options&, std::string& error)>;

struct OptionRule {
    bool takesValue;
    // Placeholder for the usage text and the "needs a value" error; empty when takesValue is
    // false, and the setter then receives an empty string.
    std::string valueName;
    std::string help;
    Setter set;
};

bool ParseSeed(const std::string& v, Options& o, std::string& error) {
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole text must be digits that fit 64 bits: "12x" stops before the end, "-1" fails at
    // its first character, and 18446744073709551616 is out of range.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + v + "\"";
        return false;
    }
    o.seed = n;
    return true;
}

// Built on the first call and kept until the program ends, so the iterator and rule reference in
// ParseOptions stay valid. The map sorts by name, which sets the order of the usage text.
const std::map<std::string, OptionRule>& Rules() {
    static const std::map<std::string, OptionRule> rules = {
        {"--headless",
         {false, "", "run without a window, sound or pacing", [](auto&, Options& o, auto&) {
              o.headless = true;
              return true;
          }}},
        {"--drive",
         {true, "FILE|-", "run the commands of a script (- reads them from standard input)",
          [](const std::string& v, Options& o, std::string& e) {
              if (v.empty()) {
                  e = "--drive needs a script file or -";
                  return false;
              }
              o.drive = v;
              return true;
          }}},
        {"--data-dir",
         {true, "DIR", "folder of the save file and other persistent data",
          [](const std::string& v, Options& o, std::string& e) {
              if (v.empty()) {
                  e = "--data-dir needs a folder";
                  return false;
              }
              o.dataDir = v;
              return true;
          }}},
        {"--seed", {true, "N", "seed of the random source", ParseSeed}},
        {"--clock",
         {true, "ISO8601", "start of the local wall clock, e.g. 2024-05-01T08:30:00",
          [](const std::string& v, Options& o, std::string& e) {
              std::string why;
              // Checks the text only; the clock is not set here.
              if (!IsValidClockText(v, why)) {
                  e = "--clock: " + why;
                  return false;
              }
              o.clock = v;
              return true;
          }}},
        {"--language",
         {true, "en|zh", "system language the game sees",
          [](const std::string& v, Options& o, std::string& e) {
              if (v == "en")
                  o.language = Language::English;
              else if (v == "zh")
                  o.language = Language::ChineseSimplified;
              else {
                  e = "--language takes en or zh, not \"" + v + "\"";
                  return false;
              }
              return true;
          }}},
        {"--settings",
         {true, "FILE", "settings file (JSON) read over the built-in defaults",
          [](const std::string& v, Options& o, std::string& e) {
              if (v.empty()) {
                  e = "--settings needs a file";
                  return false;
              }
              o.settings = v;
              return true;
          }}},
        {"--link",
         {true, "URI", "app-opening link the game receives at launch",
          [](const std::string& v, Options& o, std::string& e) {
              if (v.empty()) {
                  e = "--link needs a link";
                  return false;
              }
              o.link = v;
              return true;
          }}},
        {"--help", {false, "", "show this help", [](auto&, Options& o, auto&) {
                        o.help = true;
                        return true;
                    }}},
    };
    return rules;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=', so --link=a=b gives the name --link and the value a=b.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "-h") name = "--help";
        auto it = Rules().find(name);
        if (it == Rules().end()) {
            error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument \"" + name + "\"";
            return ParseResult::Error;
        }
        const OptionRule& rule = it->second;
        std::string value;
        if (rule.takesValue) {
            // The optional tells an empty value from a missing one: --drive= hands "" to the
            // setter, which rejects it, while a bare --drive as the last word fails below.
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next word is taken whatever it looks like, so --drive --headless names a
                // script called --headless. Moving i on keeps that word from being read again as
                // an option.
                value = args[++i];
            } else {
                error = name + " needs a value (" + rule.valueName + ")";
                return ParseResult::Error;
            }
        } else if (inlineValue) {
            error = name + " takes no value";
            return ParseResult::Error;
        }
        // A repeated option overwrites its earlier value, and values stored before an error stay
        // in `options`.
        if (!rule.set(value, options, error)) return ParseResult::Error;
    }
    // Decided after the last word, so a bad option after --help still gives Error.
    return options.help ? ParseResult::Help : ParseResult::Run;
}

std::string UsageText() {
    std::string out = "usage: fenrally [options]\n\noptions:\n";
    for (auto& [name, rule] : Rules()) {
        std::string left = "  " + name + (rule.takesValue ? " " + rule.valueName : "");
        // Pads short entries so the help texts line up: "  --seed N" has 10 characters and gets 16
        // blanks. Without the test, resize would cut a longer entry.
        if (left.size() < 26) left.resize(26, ' ');
        out += left + " " + rule.help + "\n";
    }
    out +=
        "\nWith --drive, each script line is one command and each command answers one JSON\n"
        "line on standard output; logs go to standard error. See docs/driver.md.\n"
        "Exit status: 0 when every command succeeded, 1 otherwise, 2 for bad options.\n";
    return out;
}

}  // namespace fen
