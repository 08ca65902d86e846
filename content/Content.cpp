#include "content/Content.h"

#include "content/art/Art.h"
#include "content/scenes/Scenes.h"

namespace fen::content {

// Each scene or template family adds its registration call here.
void RegisterAll() {
    art::RegisterArt();
    RegisterStartScene();
    RegisterDemoPlaceholder();
    RegisterBattleScenes();
    RegisterBattlePlaceholders();
}

}  // namespace fen::content
