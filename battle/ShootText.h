#pragma once
// Floating damage numbers. Each enemy carries one ShootTextProController: it checks and
// queues the requests, makes at most one number per spawn interval, pins the live numbers
// above the enemy on the screen, drifts and fades them, and destroys the faded ones. A
// number is a frame ("Prefabs/ShootText_Pure") holding one image digit per character
// after the sign.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Animator;
class Camera;
class CanvasGroup;
class RectTransform;
class Transform;
}  // namespace eng

enum class TextAnimationType { None = 0, Normal = 1, Burst = 2 };

enum class TextMoveType {
    None = 0,
    Up = 1,
    Down = 2,
    Left = 3,
    Right = 4,
    LeftUp = 5,
    LeftDown = 6,
    RightUp = 7,
    RightDown = 8,
    LeftParabola = 9,
    RightParabola = 10
};

// A curve through keys with tangents, evaluated by cubic Hermite segments and held at its
// end values outside its keys.
class ValueCurve {
public:
    struct Key {
        float time, value, inTangent, outTangent;
    };
    ValueCurve() = default;
    explicit ValueCurve(std::vector<Key> keys) : keys(std::move(keys)) {}
    float Evaluate(float t) const;
    std::vector<Key> keys;
};

// The vertical curve of the parabola drifts: a lift that turns into a fall over the life.
const ValueCurve& ParabolaCurve();

struct ShootTextInfo {
    std::string content;
    TextAnimationType animationType = TextAnimationType::None;
    TextMoveType moveType = TextMoveType::None;
    float delayMoveTime = 0;
    int size = 0;
    eng::Handle<eng::Transform> cacheTranform;
    float initializedVerticalPositionOffset = 0;
    float initializedHorizontalPositionOffset = 0;
    float xIncrement = 0, yIncrement = 0;
    eng::Color color = eng::Color::White();
    float scale = 1;
};

class ShootTextComponent : public eng::Component {
public:
    void Awake() override;
    void Start() override;

    void SetInfo(const ShootTextInfo& info);
    void ChangeScale(float factor);
    void ChangeAlpha(float alpha);

    eng::Handle<eng::Animator> animator;
    eng::Handle<eng::CanvasGroup> canvasGroup;
    eng::Handle<eng::RectTransform> rectTransform;
    std::vector<eng::Handle<eng::RectTransform>> childTransformGroup;
    std::vector<eng::Vec2> sizeDeltaGroup;

    std::string content;
    TextAnimationType animationType = TextAnimationType::None;
    TextMoveType moveType = TextMoveType::None;
    eng::Handle<eng::Transform> cacheTranform;
    double initializedVerticalPositionOffset = 0;
    double initializedHorizontalPositionOffset = 0;
    eng::Color color = eng::Color::White();
    float scale = 1;
    double delayMoveTime = 0;
    double fadeCurveTime = 0;
    double xMoveOffeset = 0, yMoveOffeset = 0;
    bool isMove = false;
    int size = 0;

private:
    void Gather();
    bool gathered_ = false;
};

class ShootTextProController : public eng::Component {
public:
    void Start() override;
    void Update() override;

    // The enemies' form: the controller's current style, drift, hold and offsets.
    void CreatShootText(const std::string& content, eng::Transform* target, const eng::Color& color,
                        float scale);
    void CreatShootText(const std::string& content, TextAnimationType animationType, TextMoveType moveType,
                        float delayMoveTime, float verticalOffset, float horizontalOffset,
                        eng::Transform* target, const eng::Color& color, float scale);
    void CreatShootText(const ShootTextInfo& info);

    eng::Transform* ShootTextCanvas();
    eng::Camera* ShootTextCamera() const;
    float DelayMoveTime() const { return delayMoveTime; }
    void set_DelayMoveTime(float v) { delayMoveTime = v; }
    float ModelInScreenHigh(eng::Transform* target) const;

    std::string operatorPlusKeyPostfix = "_operator_plus";
    std::string operatorMinusKeyPostfix = "_operator_minus";
    std::string numberPrefix = "_NumberImage_";
    // Template paths by key ("Burst_NumberImage_3" -> "Prefabs/Burst_NumberImage_3").
    std::map<std::string, std::string> numberDic;
    std::vector<eng::Handle<ShootTextComponent>> handleShootTextGroup;
    std::deque<ShootTextInfo> waitShootTextGroup;
    std::vector<eng::Handle<ShootTextComponent>> waitDestoryGroup;
    eng::Handle<eng::Transform> shootTextCanvas;
    eng::Handle<eng::Camera> shootTextCamera;
    ValueCurve shootTextCure;
    ValueCurve shootParabolaCure;
    int MaxWaitCount = 20;
    int accelerateThresholdValue = 10;
    float accelerateFactor = 2;
    bool isAccelerate = false;
    float updateCreatDefualtTime = 0.2f;
    float updateCreatTime = 0.2f;
    float updateCreatTempTime = 0.2f;
    float moveLifeTime = 1;
    float shootTextScaleFactor = 0.6f;
    float delayMoveTime = 0.3f;
    float initializedVerticalPositionOffset = 0.8f;
    float initializedHorizontalPositionOffset = 0;
    float verticalMoveSpeed = 10;
    float horizontalMoveSpeed = 10;
    TextAnimationType textAnimationType = TextAnimationType::None;
    TextMoveType textMoveType = TextMoveType::None;
    bool isBat = false;
    std::string shootTextPrefab;
    float tempy = 0;

private:
    ShootTextComponent* InstanceShootText(const ShootTextInfo& info);
    void Place(ShootTextComponent& text, float dt);
};

// The text of a hit: "-" and the damage rounded towards zero, held within the int range.
std::string HitText(float damage);

// A hit's number over `enemy` in the enemy side's style: a parabola drift to the given side,
// no hold, the burst style. The controller on `enemy` is used, or added when it has none.
void ShowHitText(eng::GameObject& enemy, const std::string& content, const eng::Color& color, float scale,
                 bool rightParabola);
// The number an enemy shows for a hit (the enemy side's rule): a parabola drift left or
// right at random, no hold, the burst style, red for a head hit and white otherwise. The
// controller on `enemy` is used, or added when it has none.
void ShowHitNumber(eng::GameObject& enemy, float damage, bool isHead, float scale);

// Wires the battle's effects to their callers: the enemies' hit texts become damage
// numbers, and the completed gun assembly hands its gun to the weapon controller.
void InstallBattleEffects();

// The digits' style names as the templates are keyed.
const char* StyleName(TextAnimationType type);
