#pragma once
// A gift box on the merge board. Kinds 1, 2, 3 and 5 carry one unit onto their space and
// open on a tap or by themselves after 8 s of game time; kind 4, the super box, brings
// the super-reward offer and waits for a tap, flying on wings above the board while no
// space is free. Whatever way a box of kinds 1, 2, 3, 5 goes, its unit is written to
// the saved board, so an unopened box comes back as its unit.
//
// The template: a canvas on the root, a child "Image" with a button (its vertical scale
// squashes), and the wings image as the first child of the first child.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace eng {
class Button;
}

class BoxScript : public eng::Component {
public:
    static constexpr float kAutoOpenSeconds = 8.0f;
    static constexpr float kFlightHalfWidth = 437.0f;
    static constexpr float kFlightHeight = 354.0f;

    // A box of kind 1, 2, 3 or 5 delivering unit `id` onto `targetSpace`.
    void GetInfo(int id, eng::GameObject* targetSpace, int box);
    // The super box: on `targetSpace`, or flying on wings (targetSpace none) when no
    // space was free.
    void GetInfo(int id, eng::GameObject* targetSpace, int box, bool Wings);
    // Ends the super box's flight on `targetSpace`.
    void MoveToTarget(eng::GameObject* targetSpace);
    // Opens the box (a tap or the auto-open wait).
    void Click();
    void AddParticle();
    // One cycle of the squash animation; chains the next for as long as the box lives.
    void SetScale();
    // One frame later, puts the box back on its space's "Item" position.
    void OutToReset();

    void OnDestroy() override;

    eng::Handle<eng::Button> btn_Box;
    eng::Handle<eng::GameObject> gettargetSpace;
    int getid = 0;
    int box = 0;
    eng::TweenHandle BoxMovetween;

    // Seen by tests: taps open the box now; the box has been opened.
    bool tapsOpen() const { return tapsWired_; }
    bool opened() const { return opened_; }

private:
    eng::Transform* ItemOf(eng::GameObject* space) const;
    void WireTaps();
    void SetCanvasOrder(int order);
    eng::GameObject* Wings() const;
    eng::Routine AutoOpen();
    eng::Routine DropIn();
    eng::Routine ResetNextFrame();

    bool tapsWired_ = false;
    bool opened_ = false;
    int spaceIndex_ = -1;
    bool hadSpace_ = false;  // the super box was given a space (and marked it)
};
