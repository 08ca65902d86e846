#pragma once
// Fixed paths: the save folder and file under the persistent data path, and the
// resource-path prefixes other code builds on.
#include <string>

struct GetConst {
    static const std::string& SAVEDATA_DIRECTORY();  // persistent data path + "/ComData"
    static const std::string& SAVEDATA_FILENAME();   // SAVEDATA_DIRECTORY + "/ComSave"
    // The backup of the previous file and the place an unreadable file is kept.
    static std::string SAVEDATA_BACKUP() { return SAVEDATA_FILENAME() + ".bak"; }
    static std::string SAVEDATA_BAD() { return SAVEDATA_FILENAME() + ".bad"; }

    static constexpr const char* RESOURCE_ICONPATH = "ComResources/2DPrefabs/";
    static constexpr const char* RESOURCE_MODELPATH = "ComResources/3DPrefabs/";
    static constexpr const char* RESOURCE_PARTICLEPATH = "ComResources/3DPrefabs/";
    static constexpr const char* RESOURCE_GUNUIPATH = "ComResources/Gun/";
    static constexpr const char* RESOURCE_GUNUIPATH2 = "ComResources/Gun2/";
    static constexpr const char* RESOURCE_3DITEM = "ComResources/New3DItemCaiZhi/";
    static constexpr const char* RESOURCE_3DITEM2 = "ComResources/New3DItemCaiZhi2/";
    static constexpr const char* PREFAB_DIRECTORY_SOUND = "ComResources/Sound/";
    static constexpr const char* AUDIO_DIRECTORY = "ComResources/Audio/";

    // The paths are computed once; tests that change the data path recompute them.
    static void Reset();
};
