/*
 * Plays a script against the game: it reads commands line by line, steps the engine as far as each
 * one asks, and writes one line of JSON per command. A command is looked up in the built-in table
 * first, then among those registered with Automation, and its handler fills either the answer
 * fields or an error. Handlers share the driver's finger state, so a finger pressed by one line
 * stays down for the next until it is released. The handlers here run frames through Frame, which
 * refuses once the game has quit. A failed command does not stop the script; it is counted and
 * turns the exit status to 1.
 */
#include "app/lib/Driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include "app/lib/Script.h"
#include "app/lib/Services.h"
#include "engine/core/Automation.h"
#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace fen {

using nlohmann::json;

namespace {

// In seconds; used by until and until-scene when the line gives no timeout of its own.
constexpr double kDefaultTimeout = 30.0;
// Every driven touch uses this one finger, which is why tap, press and drag refuse to start while
// it is still held.
constexpr int kFingerId = 0;
// The pointer system starts a drag once a finger has moved 10 px; each step of a
// driven drag moves at least that far, and long drags are spread over this many frames.
constexpr float kDragStepPixels = 10.0f;
constexpr int kMaxDragMoves = 12;
// Quit asked between frames finishes at once, and within a frame at its end; the
// frames only guard against a game that never finishes quitting.
constexpr int kQuitFrames = 10;
// A whole save record is a few kilobytes of JSON; set-save changes a part of one.
constexpr size_t kMaxSetSaveBytes = 1 << 20;

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

json PointJson(eng::Vec2 p) { return json::array({p.x, p.y}); }

// Who took the finger's down or up in the frame that just ran: a path, or null.
json HitJson(bool down) {
    // The answer is about the latest frame, so callers must ask before they run another one.
    auto path = eng::Automation::ReceiverOf(kFingerId, down);
    return path ? json(*path) : json(nullptr);
}

// Locale-independent: a script reads the same whatever the game sets.
bool ParseNumber(const std::string& text, const std::string& what, double& out, std::string& error) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole word must be consumed, so "1.5s" fails although its start is a number. from_chars
    // also reads "inf" and "nan", which the finite check turns away before they reach any frame
    // arithmetic.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        error = what + " must be a number, not " + Quote(text);
        return false;
    }
    out = v;
    return true;
}

bool ParseSeconds(const std::string& text, const std::string& what, double& out, std::string& error) {
    if (!ParseNumber(text, what, out, error)) return false;
    if (out < 0) {
        error = what + " cannot be negative (" + text + ")";
        return false;
    }
    return true;
}

bool ParseCount(const std::string& text, int64_t& out, std::string& error) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The sign is tested last because `out` is only written when parsing succeeds. "1.5" stops at
    // the dot and fails on the end check; "-1" parses and then fails on the sign.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || out < 0) {
        error = "the frame count must be a whole number of 0 or more, not " + Quote(text);
        return false;
    }
    return true;
}

bool ParseBool(const std::string& text, bool& out, std::string& error) {
    if (text == "true" || text == "false") {
        out = text == "true";
        return true;
    }
    error = "expected true or false, not " + Quote(text);
    return false;
}

// A finger's target is a scene path or a screen point "X Y" (pixels, bottom-left origin):
// two words that both read as numbers.
bool ReadFloat(const std::string& text, float& out) {
    // Works like ParseNumber but without an error text, because ParseTargets also uses it just to
    // ask whether a word looks like a number. A value too large for a float is refused.
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool IsNumberWord(const std::string& text) {
    float v;
    return ReadFloat(text, v);
}

struct Target {
    std::string path;  // empty for a screen point
    eng::Vec2 point{0, 0};
};

// Splits `args` into `count` targets (1 or 2). With one target, one word is a path and two
// a point; with two, the number of words (2, 3 or 4) tells which of them are points.
bool ParseTargets(const std::vector<std::string>& args, size_t count, std::vector<Target>& out,
                  std::string& error) {
    out.clear();
    size_t i = 0;
    for (size_t t = 0; t < count; ++t) {
        // Counts for the words not yet used and the targets not yet filled, this one included; the
        // rule below is applied afresh for each target.
        const size_t wordsLeft = args.size() - i, targetsLeft = count - t;
        // A point here when the words left need it, or when two number words lead.
        const bool point = wordsLeft >= targetsLeft + 1 &&
                           (wordsLeft == 2 * targetsLeft ||
                            (IsNumberWord(args[i]) && IsNumberWord(args[i + 1]) && wordsLeft > targetsLeft));
        // For a drag, "A 10 20" has 3 words for 2 targets and no leading number pair, so A is a
        // path; then 2 words are left for 1 target, which makes them a point. "10 20 B" starts
        // with two numbers, so the point comes first and B is the path. Four words are two points.
        Target target;
        if (point) {
            // Reached with words that are not numbers when the word count alone forced a point, as
            // in "tap Menu Play"; a path holding a space therefore has to arrive as a single word.
            if (!ReadFloat(args[i], target.point.x) || !ReadFloat(args[i + 1], target.point.y)) {
                error = "a screen point is two numbers, not " + Quote(args[i]) + " " + Quote(args[i + 1]);
                return false;
            }
            i += 2;
        } else if (i < args.size()) {
            target.path = args[i++];
        } else {
            error = "missing a path or a screen point";
            return false;
        }
        out.push_back(target);
    }
    if (i != args.size()) {
        error = "too many words: a target is a path or a screen point X Y";
        return false;
    }
    return true;
}

// Frames needed to cover `seconds` of real time.
int64_t FramesFor(double seconds) {
    // Rounds up so that the frames cover the whole time: with a 0.02 s frame, 0.05 s is 2.5 frames
    // and becomes 3. The small subtraction stops rounding noise from adding a frame, so a quotient
    // of 3.0000000001 stays 3 instead of becoming 4.
    const double frames = std::ceil(seconds / Driver::kFrameSeconds - 1e-9);
    // Beyond this the run is endless anyway; the cast must not overflow.
    constexpr double kEndless = 9.0e18;
    return frames >= kEndless ? static_cast<int64_t>(kEndless) : static_cast<int64_t>(std::max(0.0, frames));
}

}  // namespace

// The commands, each a handler with the arguments it accepts.
struct DriverCommands {
    using Handler = bool (*)(Driver&, const ScriptLine&, json& answer, std::string& error);
    // RunLine checks a line against these limits before calling `run`, so a handler may index the
    // arguments up to minArgs without looking, and must test the size for optional ones. With
    // jsonRest set the limits are not used, and the handler reads the rest of the line instead.
    struct CommandRule {
        // Shown to the script's writer at the end of an argument error.
        const char* usage;
        size_t minArgs, maxArgs;
        bool jsonRest;  // takes the rest of the line as one JSON argument
        Handler run;
    };

    static const std::map<std::string, CommandRule>& Table();

    // Serves as a guard before a command and also as its ending: Frame returns false only once the
    // game has quit, so `return NeedGame(d, e)` after a failed frame yields false with the message
    // filled in.
    static bool NeedGame(Driver& d, std::string& error) {
        if (!d.engine_.hasQuit()) return true;
        error = "the game has quit";
        return false;
    }

    // Runs frames until `done` holds, for at most `timeout` seconds of real time.
    template <class Pred>
    static bool RunUntil(Driver& d, double timeout, Pred done, int64_t& frames) {
        frames = 0;
        const int64_t limit = FramesFor(timeout);
        while (!done()) {
            // The condition is tested before the first frame and again after the last, so one that
            // already holds costs 0 frames and a timeout of 0 is a plain check. False means either
            // that time ran out or that the game quit; callers ask hasQuit to tell which.
            if (frames >= limit || !d.Frame()) return false;
            ++frames;
        }
        return true;
    }

    static bool Frames(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        int64_t n;
        if (!ParseCount(l.args[0], n, e) || !NeedGame(d, e)) return false;
        int64_t ran = 0;
        while (ran < n && d.Frame()) ++ran;
        a["frames"] = ran;
        // Quitting early is not a failure here: the answer stays ok, gives the frames that really
        // ran and adds the quit mark.
        if (ran < n) a["quit"] = true;
        return true;
    }

    static bool Seconds(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        double s;
        if (!ParseSeconds(l.args[0], "the seconds", s, e) || !NeedGame(d, e)) return false;
        // Counted in fixed frames and not by a clock, so the same script line runs the same number
        // of frames on a slow machine as on a fast one.
        const int64_t n = FramesFor(s);
        int64_t ran = 0;
        while (ran < n && d.Frame()) ++ran;
        a["frames"] = ran;
        if (ran < n) a["quit"] = true;
        return true;
    }

    static bool Timeout(const ScriptLine& l, double& timeout, std::string& e) {
        // Set first so that a line without a second argument leaves the default in place.
        timeout = kDefaultTimeout;
        return l.args.size() < 2 || ParseSeconds(l.args[1], "the timeout", timeout, e);
    }

    static bool UntilScene(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        const std::string& name = l.args[0];
        double timeout;
        if (!Timeout(l, timeout, e) || !NeedGame(d, e)) return false;
        // An unknown name could never become active, so it fails at once instead of running the
        // game for the whole timeout.
        if (!d.engine_.world().builders.count(name)) {
            e = "scene " + Quote(name) + " is not registered";
            return false;
        }
        int64_t frames;
        if (!RunUntil(
                d, timeout, [&] { return eng::SceneManager::ActiveSceneName() == name; }, frames)) {
            if (d.engine_.hasQuit()) {
                e = "the game quit while waiting for scene " + Quote(name);
            } else {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%g", timeout);
                e = "scene " + Quote(name) + " not active after " + buf + " s (the active scene is " +
                    Quote(eng::SceneManager::ActiveSceneName()) + ")";
            }
            return false;
        }
        a["scene"] = name;
        a["frames"] = frames;
        return true;
    }

    static bool Until(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        const std::string& path = l.args[0];
        double timeout;
        if (!Timeout(l, timeout, e) || !NeedGame(d, e)) return false;
        int64_t frames;
        if (!RunUntil(
                d, timeout, [&] { return d.FindAt(path, true) != nullptr; }, frames)) {
            if (d.engine_.hasQuit()) {
                e = "the game quit while waiting for " + Quote(path);
            } else {
                // Formatted with %g so that the message says "30 s" and not "30.000000 s".
                char buf[64];
                std::snprintf(buf, sizeof buf, "%g", timeout);
                e = "no active object at " + Quote(path) + " after " + buf + " s";
            }
            return false;
        }
        a["path"] = path;
        a["frames"] = frames;
        return true;
    }

    static bool Scene(Driver& d, const ScriptLine&, json& a, std::string& e) {
        if (!NeedGame(d, e)) return false;
        a["scene"] = eng::SceneManager::ActiveSceneName();
        return true;
    }

    static bool Get(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        if (!NeedGame(d, e)) return false;
        // Inactive objects are found too, so a script can check that something is hidden; only a
        // path that leads nowhere is an error.
        eng::GameObject* go = d.FindAt(l.args[0], false);
        if (!go) {
            e = "no object at " + Quote(l.args[0]);
            return false;
        }
        // The object's own path is reported, which may be written differently from the one asked
        // for, for example without the leading slash.
        a["path"] = go->Path();
        a["name"] = go->name();
        a["active"] = go->activeInHierarchy();
        a["activeSelf"] = go->activeSelf();
        eng::Vec3 p = go->transform()->position();
        a["position"] = json::array({p.x, p.y, p.z});
        // Where `tap` would press it, for whatever a locator can place (UI and 3D alike).
        if (go->activeInHierarchy())
            if (std::optional<eng::Vec2> screen = eng::Automation::ScreenPointOf(*go))
                a["screen"] = PointJson(*screen);
        eng::Automation::Inspect(*go, a);
        json children = json::array();
        for (eng::GameObject* c : go->children()) children.push_back(c->name());
        a["children"] = std::move(children);
        return true;
    }

    // One frame with the finger going down or up at `p`.
    static bool Finger(Driver& d, bool down, eng::Vec2 p) {
        if (down)
            eng::Input::FingerDown(kFingerId, p);
        else
            eng::Input::FingerUp(kFingerId, p);
        // Recorded before the frame runs, so the driver's view of the finger matches what was sent
        // to Input even when the frame throws and is merely logged.
        d.fingerHeld_ = down;
        d.fingerAt_ = p;
        return d.Frame();
    }

    static bool FingerFree(Driver& d, std::string& e) {
        if (!d.fingerHeld_) return true;
        e = "a finger is still down from press; release it first";
        return false;
    }

    // The screen points of a command's `count` targets (paths or "X Y" points).
    static bool Points(Driver& d, const ScriptLine& l, size_t count, std::vector<eng::Vec2>& points,
                       std::string& e) {
        std::vector<Target> targets;
        if (!ParseTargets(l.args, count, targets, e)) {
            // ParseTargets does not know which command it works for, so the name is put in front
            // here.
            e = l.command + ": " + e;
            return false;
        }
        points.clear();
        for (const Target& t : targets) {
            eng::Vec2 p = t.point;
            // Each path is turned into a point now, before the command sends any input. An object
            // that moves later is not followed.
            if (!t.path.empty() && !d.PointOf(t.path, p, e)) return false;
            points.push_back(p);
        }
        return true;
    }

    static bool PointArg(Driver& d, const ScriptLine& l, eng::Vec2& p, std::string& e) {
        std::vector<eng::Vec2> points;
        if (!Points(d, l, 1, points, e)) return false;
        p = points[0];
        return true;
    }

    // Moves the held finger to `to` in steps of at least the drag threshold, over at most
    // kMaxDragMoves frames. False when the game quit meanwhile.
    static bool Slide(Driver& d, eng::Vec2 to, int& frames) {
        const eng::Vec2 from = d.fingerAt_;
        const float dist = glm::length(to - from);
        // A slide of 35 px takes 3 moves of about 11.7 px, and one of 500 px is cut from 50 moves
        // to 12 of about 41.7 px. Below 10 px there is a single move, shorter than the drag
        // threshold.
        const int moves = std::clamp(static_cast<int>(dist / kDragStepPixels), 1, kMaxDragMoves);
        for (int i = 1; i <= moves; ++i) {
            // The last step uses `to` itself, because rounding could otherwise leave the finger
            // slightly off and make a later release at the same point spend an extra frame
            // sliding.
            eng::Vec2 p = i == moves ? to : from + (to - from) * (static_cast<float>(i) / moves);
            eng::Input::FingerMove(kFingerId, p);
            // Kept up to date at each step, so a move or release that follows starts from where
            // the finger really is.
            d.fingerAt_ = p;
            ++frames;
            if (!d.Frame()) return false;
        }
        return true;
    }

    static bool Tap(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        eng::Vec2 p;
        // The order matters: the game must be alive before a path is looked up in its scenes, and
        // nothing is sent to Input until every check has passed.
        if (!NeedGame(d, e) || !FingerFree(d, e) || !PointArg(d, l, p, e)) return false;
        if (!Finger(d, true, p)) return NeedGame(d, e);
        // Taken between the two frames, while the frame with the finger going down is still the
        // latest.
        json hit = HitJson(true);
        if (!Finger(d, false, p)) return NeedGame(d, e);
        a["point"] = PointJson(p);
        a["hit"] = std::move(hit);
        return true;
    }

    static bool Press(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        eng::Vec2 p;
        if (!NeedGame(d, e) || !FingerFree(d, e) || !PointArg(d, l, p, e)) return false;
        // Nothing lifts the finger again, so until a release the commands tap, press and drag are
        // refused, while others, such as frames, run with it held.
        if (!Finger(d, true, p)) return NeedGame(d, e);
        a["point"] = PointJson(p);
        a["hit"] = HitJson(true);
        return true;
    }

    static bool Release(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        eng::Vec2 p;
        if (!NeedGame(d, e) || !PointArg(d, l, p, e)) return false;
        if (!d.fingerHeld_) {
            e = "no finger is down; press first";
            return false;
        }
        // A finger lifted somewhere else slides there first, as a real one would.
        if (p != d.fingerAt_) {
            eng::Input::FingerMove(kFingerId, p);
            d.fingerAt_ = p;
            if (!d.Frame()) return NeedGame(d, e);
        }
        // So a release where the finger already is takes one frame, and one elsewhere takes two.
        // The slide is a single jump, unlike the spread-out steps of move.
        if (!Finger(d, false, p)) return NeedGame(d, e);
        a["point"] = PointJson(p);
        a["hit"] = HitJson(false);
        return true;
    }

    static bool Move(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        eng::Vec2 to;
        if (!NeedGame(d, e) || !PointArg(d, l, to, e)) return false;
        if (!d.fingerHeld_) {
            e = "no finger is down; press first";
            return false;
        }
        // Copied first, because Slide overwrites fingerAt_ as it goes.
        const eng::Vec2 from = d.fingerAt_;
        int frames = 0;
        if (!Slide(d, to, frames)) return NeedGame(d, e);
        a["from"] = PointJson(from);
        a["to"] = PointJson(to);
        a["frames"] = frames;
        return true;
    }

    static bool Drag(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        std::vector<eng::Vec2> points;
        if (!NeedGame(d, e) || !FingerFree(d, e) || !Points(d, l, 2, points, e)) return false;
        const eng::Vec2 from = points[0], to = points[1];
        // Starts at 1 for the frame of the press; Slide adds its moves and the release adds one
        // more. A drag of 35 px thus reports 1 + 3 + 1 = 5 frames.
        int frames = 1;
        // Both ends were resolved before the press, so a target that shifts once the drag begins
        // is still approached at its old place. The chain stops at the first frame the game is no
        // longer there to run.
        bool alive = Finger(d, true, from) && Slide(d, to, frames);
        if (alive) {
            alive = Finger(d, false, to);
            ++frames;
        }
        if (!alive) return NeedGame(d, e);
        a["from"] = PointJson(from);
        a["to"] = PointJson(to);
        a["frames"] = frames;
        return true;
    }

    static bool Key(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        if (!NeedGame(d, e)) return false;
        const std::string& key = l.args[0];
        if (key.empty()) {
            e = "key needs a key name";
            return false;
        }
        eng::Input::KeyDown(key);
        bool alive = d.Frame();
        // Sent even if the game has quit meanwhile, so that the key is not left down in Input. The
        // second frame lets the game see the key go up.
        eng::Input::KeyUp(key);
        if (alive) alive = d.Frame();
        if (!alive) return NeedGame(d, e);
        a["key"] = key;
        return true;
    }

    static bool Save(Driver& d, const ScriptLine&, json& a, std::string& e) {
        if (!NeedGame(d, e)) return false;
        if (!eng::Automation::HasSaveAccess()) {
            e = "no player record in this build";
            return false;
        }
        a["save"] = eng::Automation::GetSave();
        return true;
    }

    static bool SetSave(Driver& d, const ScriptLine& l, json&, std::string& e) {
        if (!NeedGame(d, e)) return false;
        std::string why;
        // The size and shape limits are checked on the raw text before the parser works on it.
        if (!eng::json_limits::Check(l.rest, kMaxSetSaveBytes, why)) {
            e = "set-save refused: " + why;
            return false;
        }
        // With exceptions turned off, bad JSON comes back as a discarded value, which the next
        // test reports together with values that are not objects, such as a list.
        json members = json::parse(l.rest, nullptr, false);
        if (members.is_discarded() || !members.is_object()) {
            e = "set-save needs a JSON object, e.g. set-save {\"coins\":100}; got " + Quote(l.rest);
            return false;
        }
        return eng::Automation::SetSave(members, e);
    }

    static bool Clock(Driver&, const ScriptLine& l, json& a, std::string& e) {
        const std::string& v = l.args[0];
        bool ok;
        // A leading plus means a step from the current clock, so "+90" moves it by 90 seconds;
        // anything else is handed on as a time to set. The plus is cut off because from_chars does
        // not accept one.
        if (!v.empty() && v[0] == '+') {
            double s;
            ok = ParseNumber(v.substr(1), "the clock step", s, e) && AdvanceWallClock(s, e);
        } else {
            ok = SetWallClock(v, e);
        }
        if (!ok) return false;
        // Reads the clock back instead of repeating the argument, so after a step the script
        // learns the resulting time.
        a["clock"] = WallClockText();
        return true;
    }

    static bool Focus(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        bool on;
        if (!ParseBool(l.args[0], on, e) || !NeedGame(d, e)) return false;
        // The change is posted and then one frame is run before answering, so this command also
        // moves the game on by a frame.
        d.engine_.PostFocus(on);
        if (!d.Frame()) return NeedGame(d, e);
        a["focus"] = on;
        return true;
    }

    static bool Pause(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        bool on;
        if (!ParseBool(l.args[0], on, e) || !NeedGame(d, e)) return false;
        d.engine_.PostPause(on);
        if (!d.Frame()) return NeedGame(d, e);
        a["pause"] = on;
        return true;
    }

    static bool TimeScale(Driver& d, const ScriptLine&, json& a, std::string&) {
        // Needs no living game: the value is read from the engine object, which the caller keeps
        // alive for as long as the driver runs.
        a["timescale"] = d.engine_.timeScale;
        return true;
    }

    static bool Events(Driver& d, const ScriptLine&, json& a, std::string& e) {
        if (!NeedGame(d, e)) return false;
        if (!eng::Automation::HasEventsSource()) {
            e = "no analytics or attribution records in this build";
            return false;
        }
        a["events"] = eng::Automation::Events();
        return true;
    }

    static bool Screenshot(Driver& d, const ScriptLine& l, json& a, std::string& e) {
        if (!NeedGame(d, e)) return false;
        if (l.args[0].empty()) {
            e = "screenshot needs a file name";
            return false;
        }
        // Runs no frame of its own. The backend writes the reason into the same error text when it
        // fails.
        if (!d.engine_.backend().Screenshot(l.args[0], e)) return false;
        a["file"] = l.args[0];
        return true;
    }

    static bool Quit(Driver& d, const ScriptLine&, json&, std::string& e) {
        // Set before the attempt, so the script ends here even if the game refuses to quit, and
        // Run does not try a second time. A failed attempt still counts, through this command's
        // own answer.
        d.quitCommand_ = true;
        return d.FinishGame(e);
    }
};

const std::map<std::string, DriverCommands::CommandRule>& DriverCommands::Table() {
    using C = DriverCommands;
    // Built on the first call and shared afterwards. Names here win over commands of the same name
    // registered with Automation, since RunLine searches this table first.
    static const std::map<std::string, CommandRule> table = {
        {"frames", {"frames N", 1, 1, false, C::Frames}},
        {"seconds", {"seconds S", 1, 1, false, C::Seconds}},
        {"until-scene", {"until-scene NAME [TIMEOUT]", 1, 2, false, C::UntilScene}},
        {"until", {"until PATH [TIMEOUT]", 1, 2, false, C::Until}},
        {"scene", {"scene", 0, 0, false, C::Scene}},
        {"get", {"get PATH", 1, 1, false, C::Get}},
        {"tap", {"tap PATH|X Y", 1, 2, false, C::Tap}},
        {"press", {"press PATH|X Y", 1, 2, false, C::Press}},
        {"release", {"release PATH|X Y", 1, 2, false, C::Release}},
        {"move", {"move PATH|X Y", 1, 2, false, C::Move}},
        {"drag", {"drag FROM TO (each PATH or X Y)", 2, 4, false, C::Drag}},
        {"key", {"key NAME", 1, 1, false, C::Key}},
        {"save", {"save", 0, 0, false, C::Save}},
        {"set-save", {"set-save JSON", 0, 0, true, C::SetSave}},
        {"clock", {"clock ISO8601|+SECONDS", 1, 1, false, C::Clock}},
        {"focus", {"focus true|false", 1, 1, false, C::Focus}},
        {"pause", {"pause true|false", 1, 1, false, C::Pause}},
        {"timescale", {"timescale", 0, 0, false, C::TimeScale}},
        {"events", {"events", 0, 0, false, C::Events}},
        {"screenshot", {"screenshot FILE", 1, 1, false, C::Screenshot}},
        {"quit", {"quit", 0, 0, false, C::Quit}},
    };
    return table;
}

// The streams are held by reference, so they must outlive the driver.
Driver::Driver(eng::Engine& engine, std::istream& in, std::ostream& out)
    : engine_(engine), in_(in), out_(out) {}

int Driver::Run() {
    std::string line;
    while (!quitCommand_ && std::getline(in_, line)) {
        // False comes only after a quit command. If the game quits by itself the loop goes on, and
        // later lines that need the game are answered with an error.
        if (!RunLine(line)) break;
        if (!out_) {
            // Nobody reads the answers any more; end the game the normal way.
            eng::Log::Error("driver: the answers can no longer be written; quitting");
            ++failures_;
            break;
        }
    }
    // A script that simply ends, or whose reader has gone, still has to shut the game down
    // properly, and a failure to do so counts like a failed command.
    if (!quitCommand_ && !engine_.hasQuit()) {
        std::string error;
        if (!FinishGame(error)) {
            eng::Log::Error("driver: " + error);
            ++failures_;
        }
    }
    return failures_ == 0 ? 0 : 1;
}

bool Driver::RunLine(const std::string& text) {
    // Counts lines that hold no command as well, so the number in a warning matches the line in
    // the script file.
    ++lineNumber_;
    std::optional<ScriptLine> line = ParseScriptLine(text);
    if (!line) return true;
    json fields = json::object();
    std::string error;
    bool ok = false;
    try {
        const auto& table = DriverCommands::Table();
        auto it = table.find(line->command);
        if (it != table.end()) {
            const auto& rule = it->second;
            // A word-splitting error is ignored for a command that takes raw JSON, because it
            // reads the untouched rest of the line and not the words.
            if (!rule.jsonRest && !line->wordError.empty()) {
                error = line->command + ": " + line->wordError;
            } else if (rule.jsonRest && line->rest.empty()) {
                error = line->command + " needs a JSON argument: " + rule.usage;
            } else if (!rule.jsonRest &&
                       (line->args.size() < rule.minArgs || line->args.size() > rule.maxArgs)) {
                error = line->command + " takes " +
                        (rule.minArgs == rule.maxArgs
                             ? std::to_string(rule.minArgs)
                             : std::to_string(rule.minArgs) + " to " + std::to_string(rule.maxArgs)) +
                        (rule.maxArgs == 1 ? " argument" : " arguments") + ", got " +
                        std::to_string(line->args.size()) + ": " + rule.usage;
            } else {
                ok = rule.run(*this, *line, fields, error);
                // A handler may fail without giving a reason; the script's writer should still get
                // a message.
                if (!ok && error.empty()) error = line->command + " failed";
            }
        } else if (const eng::Automation::Command* extra = eng::Automation::FindCommand(line->command)) {
            if (!line->wordError.empty()) {
                error = line->command + ": " + line->wordError;
            } else {
                ok = (*extra)(line->args, fields, error);
                if (!ok && error.empty()) error = line->command + " failed";
            }
        } else {
            error = "unknown command " + Quote(line->command);
        }
    } catch (const std::exception& ex) {
        // A handler that throws costs only its own line: the answer is still written and the next
        // command can run.
        ok = false;
        error = line->command + " failed: " + ex.what();
    } catch (...) {
        ok = false;
        error = line->command + " failed with an unknown exception";
    }
    // Also logged, since the answers go to another stream and the log would otherwise not show
    // which line failed.
    if (!ok) eng::Log::Warning("driver: line " + std::to_string(lineNumber_) + ": " + error);
    Answer(ok, fields, error);
    return !quitCommand_;
}

bool Driver::Answer(bool ok, const json& fields, const std::string& error) {
    if (!ok) ++failures_;
    // "ok" leads every answer so a reader can check it without parsing the rest.
    std::string text = ok ? "{\"ok\":true" : "{\"ok\":false";
    // Names and texts from the game may hold bytes that are not valid UTF-8. By default dump
    // throws on them, and this runs outside RunLine's try block; replacing them keeps the answer
    // readable.
    constexpr auto kReplace = json::error_handler_t::replace;
    if (ok) {
        if (fields.is_object())
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                // A field named "ok" set by a handler would repeat the key already written and
                // could contradict it.
                if (it.key() == "ok") continue;
                text += "," + json(it.key()).dump(-1, ' ', false, kReplace) + ":" +
                        it.value().dump(-1, ' ', false, kReplace);
            }
    } else {
        // Fields that a handler filled in before it failed are dropped; a failed answer carries
        // the error alone.
        text += ",\"error\":" + json(error).dump(-1, ' ', false, kReplace);
    }
    text += "}\n";
    out_ << text;
    // A reader may wait for this answer before sending its next line, so it cannot stay in the
    // buffer. The flush also makes a broken output show up in the stream state that Run tests.
    out_.flush();
    return ok;
}

bool Driver::Frame() {
    // Only a game that had quit before the call gives false. The frame in which it quits still
    // counts as run, and the next call is the one that fails.
    if (engine_.hasQuit()) return false;
    try {
        engine_.Step(kFrameSeconds);
    } catch (const std::exception& ex) {
        // A frame that throws is logged and counted as run, so waits still reach their limit and
        // the script carries on.
        eng::Log::Error(std::string("driver: a frame failed: ") + ex.what());
    }
    return true;
}

bool Driver::FinishGame(std::string& error) {
    if (engine_.hasQuit()) return true;
    engine_.Quit();
    // The results of Frame are ignored because the loop tests hasQuit itself; if Quit has finished
    // at once, no frame runs at all.
    for (int i = 0; i < kQuitFrames && !engine_.hasQuit(); ++i) Frame();
    if (!engine_.hasQuit()) {
        error = "the game did not quit";
        return false;
    }
    return true;
}

eng::GameObject* Driver::FindAt(const std::string& rawPath, bool activeOnly) const {
    std::string path = rawPath;
    // "/Canvas/Shop/Buy" and "Canvas/Shop/Buy" mean the same: root "Canvas", then "Shop/Buy"
    // searched below it. Without a slash the whole text is the root name and the root itself is
    // the result.
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    eng::GameObject* fallback = nullptr;
    eng::World& w = engine_.world();
    // The active scene is searched before the persistent one. Roots may share a name, so the
    // search goes on past an inactive match: the first active one wins, and the first inactive one
    // is kept only in case no active one turns up.
    for (eng::Scene* s : {&w.active(), &w.persistent()})
        for (eng::GameObject* root : s->roots()) {
            if (root->name() != rootName) continue;
            eng::GameObject* go = rest.empty() ? root : root->Find(rest);
            if (!go) continue;
            if (go->activeInHierarchy()) return go;
            if (!fallback) fallback = go;
        }
    return activeOnly ? nullptr : fallback;
}

bool Driver::PointOf(const std::string& path, eng::Vec2& point, std::string& error) const {
    // Inactive objects are let through here so that the error can say whether the path is wrong or
    // the object is merely hidden.
    eng::GameObject* go = FindAt(path, false);
    if (!go) {
        error = "no object at " + Quote(path);
        return false;
    }
    if (!go->activeInHierarchy()) {
        error = Quote(path) + " is not active";
        return false;
    }
    std::optional<eng::Vec2> p = eng::Automation::ScreenPointOf(*go);
    if (!p) {
        error = "no screen point for " + Quote(path) + " (neither the UI nor a camera shows it)";
        return false;
    }
    // Written only on success; after a failure the caller's point is unchanged.
    point = *p;
    return true;
}

}  // namespace fen
