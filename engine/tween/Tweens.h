#pragma once
// Making tweens. Each function starts a tween of `duration` seconds (units per second
// with SetSpeedBased) that runs from the frame's next tween step, with the default ease,
// in scaled time; chain the handle's setters for the rest:
//   tween::Scale(panel, 1.0f, 0.2f).SetEase(Ease::OutBack).OnComplete([] { ... });
// Tweens on a component or object die with it. Values tweened through a getter and a
// setter have no target unless one is set (SetTarget / SetLink).
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace eng {

class Graphic;
class Image;
class CanvasGroup;
class RectTransform;
class Slider;
class Text;

// Fast turns each angle the short way round; FastBeyond360 runs the numbers as given
// (a turn of 360 spins once).
enum class RotateMode { Fast, FastBeyond360 };

namespace tween {

// Moves, world and local.
TweenHandle Move(Transform* t, Vec3 to, float duration);
TweenHandle MoveX(Transform* t, float to, float duration);
TweenHandle MoveY(Transform* t, float to, float duration);
TweenHandle MoveZ(Transform* t, float to, float duration);
TweenHandle MoveLocal(Transform* t, Vec3 to, float duration);
TweenHandle MoveLocalX(Transform* t, float to, float duration);
TweenHandle MoveLocalY(Transform* t, float to, float duration);
TweenHandle MoveLocalZ(Transform* t, float to, float duration);
TweenHandle AnchorPos(RectTransform* t, Vec2 to, float duration);
TweenHandle AnchorPosX(RectTransform* t, float to, float duration);
TweenHandle AnchorPosY(RectTransform* t, float to, float duration);
TweenHandle SizeDelta(RectTransform* t, Vec2 to, float duration);
// Through the points one after the other (straight segments, at an even speed), from
// where the object is when the tween starts.
TweenHandle Path(Transform* t, std::vector<Vec3> points, float duration, bool local = false);

// Rotations by Euler angles (degrees, order Z, X, Y), world and local.
TweenHandle Rotate(Transform* t, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle RotateLocal(Transform* t, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
// Turns to face a world point.
TweenHandle LookAt(Transform* t, Vec3 worldPoint, float duration, Vec3 up = math::Up());

// Scales.
TweenHandle Scale(Transform* t, float to, float duration);
TweenHandle Scale(Transform* t, Vec3 to, float duration);
TweenHandle ScaleX(Transform* t, float to, float duration);
TweenHandle ScaleY(Transform* t, float to, float duration);
TweenHandle ScaleZ(Transform* t, float to, float duration);

// A shake that dies down: the value swings around its start by `punch`, `vibrato` times.
TweenHandle PunchPosition(Transform* t, Vec3 punch, float duration, int vibrato = 10);
TweenHandle PunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10);

// Colours and fades. Fades change the alpha only.
TweenHandle Color(Graphic* g, eng::Color to, float duration);
TweenHandle Fade(Graphic* g, float alpha, float duration);
TweenHandle Fade(CanvasGroup* g, float alpha, float duration);
TweenHandle Fill(Image* image, float to, float duration);
TweenHandle Value(Slider* slider, float to, float duration);
TweenHandle FontSize(Text* text, int to, float duration);

// Any value through a getter and a setter (material properties, fields, timers).
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
TweenHandle To(std::function<int()> get, std::function<void(int)> set, int to, float duration);
TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration);
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
TweenHandle To(std::function<eng::Color()> get, std::function<void(eng::Color)> set, eng::Color to,
               float duration);
// The alpha of a colour reached through a getter and setter; RGB stays.
TweenHandle FadeTo(std::function<eng::Color()> get, std::function<void(eng::Color)> set, float alpha,
                   float duration);

// An empty sequence; fill it before its first step.
SequenceHandle Sequence();

// Kills every tween made for `target` (a transform, graphic, canvas group, or what was set
// with SetTarget); returns how many.
int Kill(const void* target, bool complete = false);
bool IsTweening(const void* target);

}  // namespace tween
}  // namespace eng
