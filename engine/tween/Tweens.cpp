/*
 * Builds the ready-made tweens: the factories pair a getter and setter, or a special track, with
 * an end value and hand the result to the tween manager. A track reads its start in Capture, and
 * Apply then blends from those stored figures rather than from the last value written, so rounding
 * does not pile up. Factories for engine objects log a null and return an empty handle; otherwise
 * they tie the tween to the object's life, which lets their lambdas hold raw pointers. Settings
 * chained on the returned handle still count, because the tween first runs at a later step.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace eng::tween {

namespace {

using tween_detail::Track;

// Arithmetic on the tweened types.
inline float Add(float a, float b) { return a + b; }
inline Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
inline Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
inline eng::Color Add(eng::Color a, eng::Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float Sub(float a, float b) { return a - b; }
inline Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
inline Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
// A difference of colours is held in a Color too, so its channels can be negative: alpha 1 to 0
// gives a change of -1. Nothing here clamps the channels, and an overshooting ease can write
// values outside the two ends.
inline eng::Color Sub(eng::Color a, eng::Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float Mul(float a, float k) { return a * k; }
inline Vec2 Mul(Vec2 a, float k) { return a * k; }
inline Vec3 Mul(Vec3 a, float k) { return a * k; }
inline eng::Color Mul(eng::Color a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
inline float Len(float a) { return std::fabs(a); }
inline float Len(Vec2 a) { return glm::length(a); }
inline float Len(Vec3 a) { return glm::length(a); }
// Alpha weighs as much as the other channels, so a pure fade has a length as well.
inline float Len(eng::Color a) { return std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b + a.a * a.a); }

// Blends one value of type T between a start and an end. The change is stored instead of the end,
// because both the blend and the incremental loops are built from it.
template <class T>
struct ValueTrack : Track {
    std::function<T()> get;
    std::function<void(const T&)> set;
    // Only `to` is known when the tween is made; `start` and `change` are filled in by Capture.
    T to{}, start{}, change{};
    bool hasFrom = false;
    T from{};
    // Adjusts the end once the start is known (shortest turns).
    std::function<T(const T& start, const T& end)> fixEnd;

    // With a start of 2 and `to` of 5, the change is 3, or 5 when relative, since the end is then
    // 7. A value given through SetFrom replaces the getter as the start.
    void Capture(bool relative) override {
        start = hasFrom ? from : get();
        T end = relative ? Add(start, to) : to;
        // A relative end is already a turn of a chosen size, so shortening it would alter what was
        // asked for.
        if (fixEnd && !relative) end = fixEnd(start, end);
        change = Sub(end, start);
    }
    void Apply(float e, int cycles) override {
        // Each finished incremental loop moves the base by one whole change. With start 0, change
        // 10, two cycles and e at 0.5, the base is 20 and the value written is 25.
        T base = cycles ? Add(start, Mul(change, float(cycles))) : start;
        set(Add(base, Mul(change, e)));
    }
    // The length is never negative, whichever way the value runs, and means something only after
    // Capture.
    float Distance() const override { return Len(change); }
    // The held type must be exactly T, as any_cast does not convert. This is why TweenHandle::From
    // turns plain numbers into float first. On a mismatch neither the track nor the target
    // changes; on a match the target jumps at once and Capture later starts from the same value.
    bool SetFrom(const std::any& v) override {
        const T* p = std::any_cast<T>(&v);
        if (!p) return false;
        from = *p;
        hasFrom = true;
        set(from);
        return true;
    }
};

// Fills in what the tweens of one property share. `target` is the key for killing by target and
// may be null; `life` adds the token that ends the tween when the object is destroyed. Without it
// the tween has no lifeline until one is set through the handle.
std::shared_ptr<Tweener> Make(float duration, const void* target, const Object* life) {
    auto t = std::make_shared<Tweener>();
    t->duration = duration;
    t->target = target;
    if (life) t->lifelines.push_back(life->Life());
    return t;
}

// Hands the finished tween to the manager. The returned handle holds only a weak reference, so it
// does not keep the tween alive. With no engine running nothing else owns the tween, and the
// caller gets an empty handle on which chained setters do nothing.
TweenHandle Start(std::shared_ptr<Tween> t) {
    if (!Engine::TryGet()) {
        Log::Error("a tween was made with no engine running");
        return {};
    }
    TweenManager::Get().Add(t);
    return TweenHandle(t);
}

// Common path of the plain value factories: it wraps the accessors in a ValueTrack, attaches that
// to a new tween and starts it. T has to be named by the caller because lambdas do not deduce to
// std::function.
template <class T>
TweenHandle MakeValue(const void* target, const Object* life, std::function<T()> get,
                      std::function<void(const T&)> set, T to, float duration,
                      std::function<T(const T&, const T&)> fixEnd = nullptr) {
    auto t = Make(duration, target, life);
    auto tr = std::make_unique<ValueTrack<T>>();
    tr->get = std::move(get);
    tr->set = std::move(set);
    tr->to = to;
    tr->fixEnd = std::move(fixEnd);
    t->track = std::move(tr);
    return Start(t);
}

TweenHandle Missing(const char* what) {
    Log::Error(std::string("tween of ") + what + " on a missing object");
    return {};
}

// Brings an angle difference into -180 to 180. fmod keeps the sign, so one correction is enough:
// 350 becomes -10 and -190 becomes 170. Exactly 180 or -180 is left as it is, so a half turn keeps
// its direction.
float Wrap180(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// For Fast, moves the end angle to the equivalent one nearest the start, on each axis separately.
// From 350 to 10 the difference of -340 wraps to 20, so the end becomes 370 and the turn is 20
// degrees forward. Other modes get no function, and their end angles stay as given.
std::function<Vec3(const Vec3&, const Vec3&)> TurnFix(RotateMode mode) {
    if (mode != RotateMode::Fast) return nullptr;
    return [](const Vec3& s, const Vec3& e) {
        return Vec3(s.x + Wrap180(e.x - s.x), s.y + Wrap180(e.y - s.y), s.z + Wrap180(e.z - s.z));
    };
}

// Straight segments through points, at an even speed.
struct PathTrack : Track {
    Transform* tr = nullptr;
    bool local = false;
    // `points` keeps what the caller gave, while `path` is rebuilt from it by Capture with the
    // start position in front.
    std::vector<Vec3> points, path;
    // Distance along the path from the start to each entry of `path`, so both lists have the same
    // length.
    std::vector<float> cum;
    Vec3 Pos() const { return local ? tr->localPosition() : tr->position(); }
    void Put(Vec3 p) {
        if (local)
            tr->set_localPosition(p);
        else
            tr->set_position(p);
    }
    // Relative points are offsets from the start position, not from the point before. Starting at
    // (1,0,0) with absolute points (2,0,0) and (2,3,0), the segments are 1 and 3 long and `cum`
    // becomes 0, 1, 4.
    void Capture(bool relative) override {
        Vec3 s = Pos();
        path = {s};
        for (auto& p : points) path.push_back(relative ? s + p : p);
        cum = {0};
        for (size_t i = 1; i < path.size(); ++i)
            cum.push_back(cum.back() + glm::length(path[i] - path[i - 1]));
    }
    // Turns the eased fraction into a distance, which keeps the speed even across segments of
    // different length. In the example above, 0.5 gives distance 2, which lies a third into the
    // second segment, at (2,1,0). The cycle count is ignored, so incremental loops run over the
    // same path again.
    void Apply(float e, int) override {
        // An empty path is tested first, so `cum` is not read before Capture has filled it. A path
        // of no length goes straight to its last point.
        if (path.size() < 2 || cum.back() <= 0) {
            if (!path.empty()) Put(path.back());
            return;
        }
        // The clamp keeps overshooting eases from running off either end of the path.
        float d = std::clamp(e, 0.0f, 1.0f) * cum.back();
        size_t i = 1;
        while (i + 1 < path.size() && cum[i] < d) ++i;
        float seg = cum[i] - cum[i - 1];
        // Two equal points make a segment of no length; taking its end avoids a division by zero.
        float k = seg > 0 ? (d - cum[i - 1]) / seg : 1;
        Put(path[i - 1] + (path[i] - path[i - 1]) * k);
    }
    float Distance() const override { return cum.empty() ? 0 : cum.back(); }
};

// Turns towards a point. The goal is worked out once in Capture, so the aim is not corrected if
// the object moves during the turn.
struct LookTrack : Track {
    Transform* tr = nullptr;
    Vec3 point{0}, up{0, 1, 0};
    Quat from{1, 0, 0, 0}, to{1, 0, 0, 0};
    void Capture(bool) override {
        from = tr->rotation();
        Vec3 d = point - tr->position();
        // A point less than about a millionth of a unit away gives no usable direction, so the
        // rotation stays as it is.
        to = glm::dot(d, d) > 1e-12f ? math::LookRotation(d, up) : from;
    }
    void Apply(float e, int) override { tr->set_rotation(glm::slerp(from, to, e)); }
};

// Swings around the start value and settles back on it; there is no end value, and both the
// relative flag and incremental cycles are ignored.
struct PunchTrack : Track {
    std::function<Vec3()> get;
    std::function<void(const Vec3&)> set;
    Vec3 punch{0}, start{0};
    int vibrato = 10;
    void Capture(bool) override { start = get(); }
    void Apply(float e, int) override {
        // `vibrato` counts half waves, so 10 gives five swings each way, while (1 - t) lets them
        // die down. At t = 0.05 the sine is 1 and the offset is 95% of the punch; at 0.15 it is
        // -85%. At t = 0 and t = 1 it is zero.
        float t = std::clamp(e, 0.0f, 1.0f);
        float swing = std::sin(t * float(vibrato) * std::numbers::pi_v<float>) * (1 - t);
        set(start + punch * swing);
    }
};

}  // namespace

// The null check has to come first, since the life token is taken from the object and the lambdas
// use the pointer later without a check.
TweenHandle Move(Transform* t, Vec3 to, float d) {
    if (!t) return Missing("position");
    return MakeValue<Vec3>(
        t, t, [t] { return t->position(); }, [t](const Vec3& v) { t->set_position(v); }, to, d);
}
// Drives one axis only. The setter reads the position afresh each time and replaces just x, so y
// and z stay free for other tweens or code to move meanwhile. The other single-axis factories work
// the same way.
TweenHandle MoveX(Transform* t, float to, float d) {
    if (!t) return Missing("position");
    return MakeValue<float>(
        t, t, [t] { return t->position().x; },
        [t](const float& v) {
            auto p = t->position();
            p.x = v;
            t->set_position(p);
        },
        to, d);
}
TweenHandle MoveY(Transform* t, float to, float d) {
    if (!t) return Missing("position");
    return MakeValue<float>(
        t, t, [t] { return t->position().y; },
        [t](const float& v) {
            auto p = t->position();
            p.y = v;
            t->set_position(p);
        },
        to, d);
}
TweenHandle MoveZ(Transform* t, float to, float d) {
    if (!t) return Missing("position");
    return MakeValue<float>(
        t, t, [t] { return t->position().z; },
        [t](const float& v) {
            auto p = t->position();
            p.z = v;
            t->set_position(p);
        },
        to, d);
}
TweenHandle MoveLocal(Transform* t, Vec3 to, float d) {
    if (!t) return Missing("local position");
    return MakeValue<Vec3>(
        t, t, [t] { return t->localPosition(); }, [t](const Vec3& v) { t->set_localPosition(v); }, to, d);
}
TweenHandle MoveLocalX(Transform* t, float to, float d) {
    if (!t) return Missing("local position");
    return MakeValue<float>(
        t, t, [t] { return t->localPosition().x; },
        [t](const float& v) {
            auto p = t->localPosition();
            p.x = v;
            t->set_localPosition(p);
        },
        to, d);
}
TweenHandle MoveLocalY(Transform* t, float to, float d) {
    if (!t) return Missing("local position");
    return MakeValue<float>(
        t, t, [t] { return t->localPosition().y; },
        [t](const float& v) {
            auto p = t->localPosition();
            p.y = v;
            t->set_localPosition(p);
        },
        to, d);
}
TweenHandle MoveLocalZ(Transform* t, float to, float d) {
    if (!t) return Missing("local position");
    return MakeValue<float>(
        t, t, [t] { return t->localPosition().z; },
        [t](const float& v) {
            auto p = t->localPosition();
            p.z = v;
            t->set_localPosition(p);
        },
        to, d);
}
TweenHandle AnchorPos(RectTransform* t, Vec2 to, float d) {
    if (!t) return Missing("anchored position");
    return MakeValue<Vec2>(
        t, t, [t] { return t->anchoredPosition(); }, [t](const Vec2& v) { t->set_anchoredPosition(v); }, to,
        d);
}
TweenHandle AnchorPosX(RectTransform* t, float to, float d) {
    if (!t) return Missing("anchored position");
    return MakeValue<float>(
        t, t, [t] { return t->anchoredPosition().x; },
        [t](const float& v) {
            auto p = t->anchoredPosition();
            p.x = v;
            t->set_anchoredPosition(p);
        },
        to, d);
}
TweenHandle AnchorPosY(RectTransform* t, float to, float d) {
    if (!t) return Missing("anchored position");
    return MakeValue<float>(
        t, t, [t] { return t->anchoredPosition().y; },
        [t](const float& v) {
            auto p = t->anchoredPosition();
            p.y = v;
            t->set_anchoredPosition(p);
        },
        to, d);
}
TweenHandle SizeDelta(RectTransform* t, Vec2 to, float d) {
    if (!t) return Missing("size");
    return MakeValue<Vec2>(
        t, t, [t] { return t->sizeDelta(); }, [t](const Vec2& v) { t->set_sizeDelta(v); }, to, d);
}

// Needs its own track, so it goes through Make and Start directly instead of MakeValue. The
// current position is put in front of the points when the tween starts, so callers need not
// include it.
TweenHandle Path(Transform* t, std::vector<Vec3> points, float d, bool local) {
    if (!t) return Missing("path");
    auto tw = Make(d, t, t);
    auto tr = std::make_unique<PathTrack>();
    tr->tr = t;
    tr->local = local;
    tr->points = std::move(points);
    tw->track = std::move(tr);
    return Start(tw);
}

// Blends Euler angles axis by axis rather than along one arc; `mode` decides whether each axis
// takes the short way.
TweenHandle Rotate(Transform* t, Vec3 e, float d, RotateMode mode) {
    if (!t) return Missing("rotation");
    return MakeValue<Vec3>(
        t, t, [t] { return t->eulerAngles(); }, [t](const Vec3& v) { t->set_eulerAngles(v); }, e, d,
        TurnFix(mode));
}
TweenHandle RotateLocal(Transform* t, Vec3 e, float d, RotateMode mode) {
    if (!t) return Missing("rotation");
    return MakeValue<Vec3>(
        t, t, [t] { return t->localEulerAngles(); }, [t](const Vec3& v) { t->set_localEulerAngles(v); }, e, d,
        TurnFix(mode));
}
TweenHandle LookAt(Transform* t, Vec3 point, float d, Vec3 up) {
    if (!t) return Missing("rotation");
    auto tw = Make(d, t, t);
    auto tr = std::make_unique<LookTrack>();
    tr->tr = t;
    tr->point = point;
    tr->up = up;
    tw->track = std::move(tr);
    return Start(tw);
}

TweenHandle Scale(Transform* t, float to, float d) { return Scale(t, Vec3(to), d); }
TweenHandle Scale(Transform* t, Vec3 to, float d) {
    if (!t) return Missing("scale");
    return MakeValue<Vec3>(
        t, t, [t] { return t->localScale(); }, [t](const Vec3& v) { t->set_localScale(v); }, to, d);
}
TweenHandle ScaleX(Transform* t, float to, float d) {
    if (!t) return Missing("scale");
    return MakeValue<float>(
        t, t, [t] { return t->localScale().x; },
        [t](const float& v) {
            auto s = t->localScale();
            s.x = v;
            t->set_localScale(s);
        },
        to, d);
}
TweenHandle ScaleY(Transform* t, float to, float d) {
    if (!t) return Missing("scale");
    return MakeValue<float>(
        t, t, [t] { return t->localScale().y; },
        [t](const float& v) {
            auto s = t->localScale();
            s.y = v;
            t->set_localScale(s);
        },
        to, d);
}
TweenHandle ScaleZ(Transform* t, float to, float d) {
    if (!t) return Missing("scale");
    return MakeValue<float>(
        t, t, [t] { return t->localScale().z; },
        [t](const float& v) {
            auto s = t->localScale();
            s.z = v;
            t->set_localScale(s);
        },
        to, d);
}

// The offset is applied in local space and added to the position held when the tween starts.
TweenHandle PunchPosition(Transform* t, Vec3 punch, float d, int vibrato) {
    if (!t) return Missing("position");
    auto tw = Make(d, t, t);
    auto tr = std::make_unique<PunchTrack>();
    tr->get = [t] { return t->localPosition(); };
    tr->set = [t](const Vec3& v) { t->set_localPosition(v); };
    tr->punch = punch;
    // With zero half waves the sine would stay at zero and nothing would move.
    tr->vibrato = std::max(1, vibrato);
    tw->track = std::move(tr);
    // The track shapes the swing and its decay itself, so time has to run evenly by default.
    tw->ease = Ease::Linear;
    return Start(tw);
}
// The punch is added to the scale, not multiplied: with scale 1, a punch of 0.2 and 10 half waves,
// the first peak is about 1.19.
TweenHandle PunchScale(Transform* t, Vec3 punch, float d, int vibrato) {
    if (!t) return Missing("scale");
    auto tw = Make(d, t, t);
    auto tr = std::make_unique<PunchTrack>();
    tr->get = [t] { return t->localScale(); };
    tr->set = [t](const Vec3& v) { t->set_localScale(v); };
    tr->punch = punch;
    tr->vibrato = std::max(1, vibrato);
    tw->track = std::move(tr);
    tw->ease = Ease::Linear;
    return Start(tw);
}

TweenHandle Color(Graphic* g, eng::Color to, float d) {
    if (!g) return Missing("colour");
    return MakeValue<eng::Color>(
        g, g, [g] { return g->color(); }, [g](const eng::Color& c) { g->set_color(c); }, to, d);
}
// Writes alpha alone into the colour read at that moment, so changes made to the other channels
// during the fade survive.
TweenHandle Fade(Graphic* g, float a, float d) {
    if (!g) return Missing("alpha");
    return MakeValue<float>(
        g, g, [g] { return g->color().a; },
        [g](const float& v) {
            auto c = g->color();
            c.a = v;
            g->set_color(c);
        },
        a, d);
}
TweenHandle Fade(CanvasGroup* g, float a, float d) {
    if (!g) return Missing("alpha");
    return MakeValue<float>(
        g, g, [g] { return g->alpha; }, [g](const float& v) { g->alpha = v; }, a, d);
}
TweenHandle Fill(Image* img, float to, float d) {
    if (!img) return Missing("fill");
    return MakeValue<float>(
        img, img, [img] { return img->fillAmount(); }, [img](const float& v) { img->set_fillAmount(v); }, to,
        d);
}
TweenHandle Value(Slider* s, float to, float d) {
    if (!s) return Missing("slider value");
    return MakeValue<float>(
        s, s, [s] { return s->value(); }, [s](const float& v) { s->set_value(v); }, to, d);
}
// The tween runs in float and is rounded only when written, so slow changes still advance between
// whole sizes. From 10 to 13, halfway is 11.5 and shows as 12.
TweenHandle FontSize(Text* text, int to, float d) {
    if (!text) return Missing("font size");
    return MakeValue<float>(
        text, text, [text] { return float(text->fontSize); },
        [text](const float& v) { text->fontSize = static_cast<int>(std::lround(v)); }, float(to), d);
}

// The getter forms have no target and no lifeline. Whatever the functions capture must outlive the
// tween, unless SetTarget or SetLink ties it to an object.
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return MakeValue<float>(
        nullptr, nullptr, std::move(get), [set](const float& v) { set(v); }, to, d);
}
// Runs in float so that small steps are not lost, and rounds to the nearest whole number on each
// write: 0 to 10 at 0.26 gives 3.
TweenHandle To(std::function<int()> get, std::function<void(int)> set, int to, float d) {
    return MakeValue<float>(
        nullptr, nullptr, [get] { return float(get()); },
        [set](const float& v) { set(static_cast<int>(std::lround(v))); }, float(to), d);
}
TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float d) {
    return MakeValue<Vec2>(
        nullptr, nullptr, std::move(get), [set](const Vec2& v) { set(v); }, to, d);
}
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float d) {
    return MakeValue<Vec3>(
        nullptr, nullptr, std::move(get), [set](const Vec3& v) { set(v); }, to, d);
}
TweenHandle To(std::function<eng::Color()> get, std::function<void(eng::Color)> set, eng::Color to, float d) {
    return MakeValue<eng::Color>(
        nullptr, nullptr, std::move(get), [set](const eng::Color& v) { set(v); }, to, d);
}
// The getter is called on every write as well as at the start, because the other channels are
// taken from the current colour.
TweenHandle FadeTo(std::function<eng::Color()> get, std::function<void(eng::Color)> set, float alpha,
                   float d) {
    return MakeValue<float>(
        nullptr, nullptr, [get] { return get().a; },
        [get, set](const float& v) {
            auto c = get();
            c.a = v;
            set(c);
        },
        alpha, d);
}

// Starts empty; items are added through the returned handle before the sequence first runs.
SequenceHandle Sequence() {
    auto s = std::make_shared<eng::Sequence>();
    s->ease = Ease::Linear;  // a sequence's own time runs straight; its tweens ease
    if (!Engine::TryGet()) {
        Log::Error("a sequence was made with no engine running");
        return {};
    }
    TweenManager::Get().Add(s);
    return SequenceHandle(s);
}

// Returns how many tweens were killed. The engine is checked first, so a call made while none is
// running returns 0.
int Kill(const void* target, bool complete) {
    return Engine::TryGet() ? TweenManager::Get().KillTarget(target, complete) : 0;
}

bool IsTweening(const void* target) { return Engine::TryGet() && TweenManager::Get().IsTweening(target); }

}  // namespace eng::tween
