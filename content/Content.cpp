#include "content/Content.h"

#include "content/scenes/Scenes.h"

namespace fen::content {

// Each scene or template family adds its registration call here.
void RegisterAll() {
    RegisterStartScene();
    RegisterDemoPlaceholder();
}

}  // namespace fen::content
