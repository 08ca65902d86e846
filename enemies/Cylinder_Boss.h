#pragma once
// The worm boss: it never walks. It bursts out of the ground at one of the four points of
// the level driver's CylinderWay, attacks from there every 4 s of loop time (a blow in
// close combat at point 0, a thrown ball from the others), flinches when hit between
// attacks, and burrows to emerge at a newly drawn point on its first hit and on each hit
// that takes its health into a lower quarter. Its three groups (emerging, burrowing,
// fighting) each have their own animator; the fighting one is Ani.
//
// Its death stops every routine of the worm first, so no routine can lead it out of Die
// and book its kill a second time.
#include "enemies/ZombieBase.h"

class Cylinder_Boss : public ZombieBase {
public:
    float BOSS_BACK_TIME = 4;                              // health segments
    static constexpr float CYLINDER_BOSS_ATTACK_TIME = 4;  // seconds between attacks

    eng::Handle<eng::GameObject> Group_Out, Group_Back, Group_Fight;
    int out_pos_id = 0;
    eng::Handle<eng::Animator> Ani_Out, Ani_Back;
    bool is_combat = false;
    bool enterOnce = false;
    bool is_attack = false;
    bool hurtOnce = false;
    bool backOnce = false;

    void Hit(float damage, bool isHead) override;
    void InitCylinder();
    void OnFirstFrame() override { InitCylinder(); }
    // Draws the next emerge point (0 to 3): its world position.
    eng::Vec3 GetOutPos();

    eng::Routine AniSpawn() override;
    void DieUpdate() override;
    eng::Routine AniDie() override;
    void EnterUpdate() override;
    void HurtUpdate() override;
    void BackUpdate() override;

    // Book actions.
    void ChangeAction() { SetAttack(); }
    void SetIdle() {}
    void SetAttack();

private:
    eng::Routine EnterIenum();
    eng::Routine HurtIenum();
    eng::Routine BackIenum();
    void SetBoxCollider(bool on);
};

// The direct blow's clip event on the fighting group: the worm (its parent) strikes and
// the camera shakes. Like the ball events it belongs to one attack variant.
class CylinderBlowEvent : public eng::Component {
public:
    void Awake() override;
    void OnDestroy() override;
};
