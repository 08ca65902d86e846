#pragma once
// The save driver, a run-long component of the loading scene. At creation it makes
// sure a save file exists (writing the first-start record) and starts the online-time
// log from the record; then it writes the record every 120 s of game time, at focus
// changes and at quit. While the merge tutorial is unfinished, focus changes and quit
// delete the file instead, so an interrupted tutorial starts over at the next launch;
// that deletion runs after every other component's handler of the same notification.
#include "engine/core/Object.h"

class SaveManagerCom : public eng::Component {
public:
    // Writes the whole record now. A failed write is logged and the game goes on;
    // after the quit-time deletion of an unfinished tutorial nothing is written.
    static void Save();
    // Opens writes again after a run that closed them (each engine reset does this).
    static void ClearRunState();

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    float timer = 0;
    float timer1 = 120;
    bool isAutoSave = true;

    static constexpr double kEndlessLockSeconds = 86400;

private:
    // Deletes the save file once every handler of this notification has run.
    void DeleteAfterNotification();
};
