/*
 * Builds the save paths on first request and keeps them, so the getters can return references.
 */
#include "foundation/GetConst.h"

#include "engine/core/App.h"

namespace {
struct Paths {
    bool made = false;
    std::string dir, file;
};
Paths& P() {
    static Paths p;
    if (!p.made) {
        p.dir = eng::Application::persistentDataPath() + "/ComData";
        p.file = p.dir + "/ComSave";
        p.made = true;
    }
    return p;
}
}  // namespace

const std::string& GetConst::SAVEDATA_DIRECTORY() { return P().dir; }
const std::string& GetConst::SAVEDATA_FILENAME() { return P().file; }
// Empties the strings in place: references handed out earlier stay valid but read as empty until a
// getter runs again.
void GetConst::Reset() { P() = Paths{}; }
