#pragma once
// The save driver, a run-long component of the loading scene. At creation it reads the
// record (recovering it from the backup, or writing the first-start record, when the
// file cannot be used) and starts the online-time log from the record; then it writes the record every 120 s
// of game time, at focus changes and at quit. While the merge tutorial is unfinished, focus changes and quit
// delete the file instead, so an interrupted tutorial starts over at the next launch;
// that deletion runs after every other component's handler of the same notification.
#include <cstdint>

#include "engine/core/Object.h"

class SaveManagerCom : public eng::Component {
public:
    // Hands the whole record, as JSON, to the writer thread, which encrypts it and
    // replaces the file; returns the write's number (0: nothing is written). A failed
    // write is logged and the game goes on; after the quit-time deletion of an
    // unfinished tutorial, or with an unusable save key, nothing is written.
    static uint64_t Save();
    // Blocks until every write handed over is on disk or has failed. The engine's
    // teardown does it too, so a quit never ends before the last write.
    static void WaitForWrites();
    // Whether write `number`, or a newer one (which holds all of it), is on disk.
    static bool Written(uint64_t number);
    // The number of the first write of this run whose record has the tutorial
    // finished (0: none yet).
    static uint64_t FirstWriteAfterTutorial();
    // Opens writes again after a run that closed them (each engine reset does this,
    // after waiting for the run's last write).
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
