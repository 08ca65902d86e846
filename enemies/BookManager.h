#pragma once
// The zombie book: a gallery of every enemy kind with the player's kill count for it,
// shown in a battle scene in place of the battle. One entry per kind, in the level
// driver's order (ground zombies, bosses, creatures), then four dragons; the entries
// stand in a row that closes into a ring. The selected one stands in front with its name
// and count, or with a lock when it was never met (count -1, drawn as a black
// silhouette). The left and right buttons slide the row by one; a tap makes the model
// act, a horizontal drag spins it; the home button returns to the merge screen.
//
// After a tap the press is still followed (the release rule of the showcase): the next
// press anywhere continues it, as a drag or as another tap.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Animator;
class AudioSource;
class Material;
class Puppet;
class Text;
}  // namespace eng
class SpawnManager;
class ZombieManager;

enum class ZombieModeType {
    ZOMBIE_MODE_TYPE_NOMAL = 0,
    ZOMBIE_MODE_TYPE_BOSS = 1,
    ZOMBIE_MODE_TYPE_ANIMAL = 2,
    ZOMBIE_MODE_TYPE_SPECIAL = 3,
};

struct BookInfo {
    int Index = 0;
    std::string Name;
    ZombieModeType Type = ZombieModeType::ZOMBIE_MODE_TYPE_NOMAL;
    int Id = 0;
    eng::Handle<eng::GameObject> Trans;
    int KillCount = -1;
};

namespace book {
// The entry a position stands for: positions wrap around the ring both ways.
int Wrap(int position, int count);
// The name under the model, in Chinese or in English.
std::string NameText(const BookInfo& e, bool chinese);
// A count as "{0:D5}" prints it: at least five digits, zero-padded.
std::string CountText(int count);
}  // namespace book

class BookManager : public eng::Component {
public:
    static constexpr float BOOK_LIST_ZOMBIE_DIS = 3;
    static constexpr float BOOK_LIST_ZOMBIE_MOVE_SPEED = 5;

    static BookManager* Instance();

    eng::Handle<SpawnManager> m_spawn_manager;
    eng::Handle<eng::GameObject> Cordon;
    eng::Handle<eng::GameObject> BackHome, LeftButton, RightButton;
    eng::Handle<eng::GameObject> ZombieList;
    eng::Handle<eng::Text> KillMessage, KillNum;
    eng::Handle<eng::GameObject> GroupInfo, GroupLock;
    float m_offset = 0, m_speed = 0.3f;
    std::vector<BookInfo> m_book_list;
    int m_cur_select = INT_MAX;
    eng::RoutineHandle m_list_move;
    bool is_move = false;
    std::shared_ptr<eng::Material> black_material;
    eng::Vec3 startFingerPos{0, 0, 0}, nowFingerPos{0, 0, 0}, offset{0, 0, 0};
    bool isPointDown = false;
    bool Dragged = false, bInTouch = false;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    void ClickLeft();
    void ClickRight();
    void ClickHome();
    void SetSelectZombie(int position);
    // The selected entry, or null before the first selection.
    const BookInfo* Selected() const;

private:
    void AddEntry(const std::string& name, ZombieModeType type, int id, const std::string& key);
    void CreateModel(BookInfo& e);
    void SetIdle(BookInfo& e);
    void SetFacing(BookInfo& e, bool on);
    void Click();
    void Touch();
    BookInfo& At(int position);
    eng::Routine MoveToNewPostion();
};

// The book behaviour of a ground model, added to its child "Controller": it shows the
// model, keeps it turned to the camera while asked, and plays its poses.
class NormalZombieMode : public eng::Component {
public:
    eng::Handle<ZombieManager> manager;
    eng::Handle<eng::Puppet> puppet;
    eng::Handle<eng::Animator> Ani;
    bool isWomen = false;
    eng::Handle<eng::AudioSource> source;
    bool is_need_Look_at = true;

    void Start() override;
    void Update() override;
    void ChangeAction();
    void SetAttack();
    void SetMove();
    void SetRoar();
    void SetIdle();

private:
    eng::Routine WaitShow();
    void Play(int audioType);
};
