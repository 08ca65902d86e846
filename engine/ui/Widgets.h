#pragma once
// Controls: buttons, sliders, toggles, drop-downs, and the horizontal layout group.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {
namespace ui {

// A list of listeners. Invoke calls a snapshot of the list in the order they were added,
// so listeners added or removed during a call take effect from the next call; a listener
// that throws is logged and the others still run.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    int AddListener(Fn fn) {
        listeners_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& l : snapshot) InvokeOne(l.second, args...);
    }

private:
    static void InvokeOne(const Fn& fn, Args... args);
    std::vector<std::pair<int, Fn>> listeners_;
    int nextId_ = 0;
};

void LogListenerFailure(const char* what);

template <class... Args>
void Event<Args...>::InvokeOne(const Fn& fn, Args... args) {
    try {
        if (fn) fn(args...);
    } catch (const std::exception& e) {
        LogListenerFailure(e.what());
    } catch (...) {
        LogListenerFailure("unknown error");
    }
}

}  // namespace ui

// Base of the controls the event system can select. A control takes the presses on it
// (down and up), so a press on a button inside a panel goes to the button, not to a
// down handler further up.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;
    // Interactable itself and under every canvas group above it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    ui::Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    ui::Event<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void set_isOn(bool on);  // notifies when it changes
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    Handle<Graphic> graphic;  // the check mark, shown while on
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(PointerEventData& e) override;

private:
    bool isOn_ = false;
};

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    ui::Event<float> onValueChanged;
    Handle<RectTransform> fillRect;    // stretched from the start to the value
    Handle<RectTransform> handleRect;  // placed at the value
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void set_minValue(float v);
    void set_maxValue(float v);
    float value() const { return value_; }
    // Clamped to [min, max] (rounded with whole numbers); notifies when it changes.
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void set_normalizedValue(float v);
    // Places the fill and handle rectangles for the current value.
    void UpdateVisuals();
    void OnEnable() override { UpdateVisuals(); }

private:
    float Clamp(float v) const;
    float min_ = 0, max_ = 1, value_ = 0;
};

class Dropdown : public Selectable {
public:
    struct Option {
        std::string text;
        std::shared_ptr<Sprite> image;
    };
    std::vector<Option> options;
    Handle<Text> captionText;
    ui::Event<int> onValueChanged;
    int value() const { return value_; }
    // Clamped to the options; notifies when it changes.
    void set_value(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

private:
    int value_ = 0;
};

// Lays out the active children of its object. Layouts apply after the frame's late
// updates, so a child added or resized this frame moves at the end of it.
class LayoutGroup : public Component {
public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    virtual void Arrange() = 0;
    // Groups that are switched on are kept in one list, so the layout pass touches
    // only them instead of searching every object each frame.
    void OnEnable() override;
    void OnDisable() override;

protected:
    std::vector<RectTransform*> ActiveChildren() const;
};

// In a row (or a column) at the children's own sizes.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() { childAlignment = TextAnchor::MiddleCenter; }
    float spacing = 0;
    bool reverseArrangement = false;
    void Arrange() override { Line(0); }
    void SetLayoutHorizontal() { Arrange(); }

protected:
    void Line(int axis);
};

class VerticalLayoutGroup : public HorizontalLayoutGroup {
public:
    VerticalLayoutGroup() { childAlignment = TextAnchor::UpperCenter; }
    void Arrange() override { Line(1); }
};

// Cells of one size, row by row from the top left.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int constraintCount = 0;  // columns; 0 fits as many as the width takes
    void Arrange() override;
};

namespace ui {
// Runs every active layout group (the engine calls this each frame after late updates).
void ApplyLayouts();
}  // namespace ui

}  // namespace eng
