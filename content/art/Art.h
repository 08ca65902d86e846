#pragma once
// The game's pictures and sounds, made in code from a small palette and registered as
// resources under the paths the game loads. Each is made on first load and then cached.
//
//   "ComResources/Gun/1".."50"   unit icons of gun variant "C" (Guns.h: kind, material, attachments)
//   "ComResources/Gun2/1".."50"  unit icons of variant "A" (the default), on round badges
//   "ComResources/2DPrefabs/Box1".."Box5"  gift boxes by kind (pictures; the box objects are templates)
//   "01", "02"                   the lesson hand, lifted and pressing
//   "Art/<name>"                 interface pieces, see NamedPictures()
//   "ComResources/Audio/<AudioType member>"  short sounds and the music loops (audio clips)
//   "NotoSansHans-Regular", "DejaVuSans"      fonts
// Pictures load as eng::Sprite (what the UI draws) and as fen::art::Picture.
#include <memory>
#include <string>
#include <vector>

#include "content/art/Guns.h"
#include "content/art/Picture.h"
#include "content/art/Sounds.h"

namespace eng {
struct Sprite;
struct AudioClip;
}  // namespace eng

namespace fen::art {

constexpr int kLevels = 50;

// Kind 1..5; null for any other kind.
std::shared_ptr<Picture> GiftBox(int kind);
// Interface pieces by name ("ButtonGreen", "Panel", "Coin"...); null for unknown names.
std::shared_ptr<Picture> Named(const std::string& name);
const std::vector<std::string>& NamedPictures();

// The engine's asset types for a picture (rows turned bottom-up) and a sound.
std::shared_ptr<eng::Sprite> ToSprite(const std::string& name, const std::shared_ptr<Picture>& picture);
std::shared_ptr<eng::AudioClip> ToClip(const std::string& name, const std::shared_ptr<Sound>& sound);

// Registers every picture and sound path above with eng::Resources; safe to call again.
void RegisterArt();

}  // namespace fen::art
