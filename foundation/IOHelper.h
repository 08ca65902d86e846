#pragma once
// The file layer of the save: JSON text of the record, encrypted with AES-256-ECB
// (PKCS7) under the save key, written as one line of Base64. Failures are raised as
// exceptions; the callers decide what the game does with them.
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/SaveDataCom.h"

// Base64 that does not decode, a cipher text of a wrong length or with bad padding.
class SaveCipherError : public std::runtime_error {
public:
    explicit SaveCipherError(const std::string& what) : std::runtime_error(what) {}
};
// The configured save key is not 32 bytes: no file can be read or written with it.
class SaveKeyError : public std::runtime_error {
public:
    explicit SaveKeyError(const std::string& what) : std::runtime_error(what) {}
};
class SaveIoError : public std::runtime_error {
public:
    explicit SaveIoError(const std::string& what) : std::runtime_error(what) {}
};

// Every read, existence check and deletion first waits for the save writes already
// handed to the writer thread, so the file layer always sees the last record saved.
class IOHelper {
public:
    static bool IsFileExists(const std::string& path);
    static bool IsDirectoryExists(const std::string& path);
    static void CreateDirectory(const std::string& path);
    // Creates or replaces the file. The new content is written beside it, synced and
    // renamed over it, so a crash leaves the old or the new file, never a mix; with a
    // backup path the previous file is kept there.
    static void CreateFile(const std::string& path, const std::string& text,
                           const std::string& backupPath = "");
    static bool DeleteFile(const std::string& path);
    static std::string ReadAllText(const std::string& path);

    static std::string SerializeObject(const SaveDataCom& record);
    static SaveDataCom DeserializeObject(const std::string& text);

    static std::string RijndaelEncrypt(const std::string& text, const std::string& key);
    static std::string RijndaelDecrypt(const std::string& text, const std::string& key);

    // Serialises, encrypts with the save key and replaces the file, on the calling
    // thread (keeping the previous one as "<path>.bak" unless told not to).
    static void SetData(const std::string& path, const SaveDataCom& record, bool keepBackup = true);
    // The record in the file, or nothing when the file is empty. A file over 8 MB is
    // refused unread. With `unfinishedTutorial`, also says whether the file names
    // `HaveComputeEnterGame` with the value false.
    static std::optional<SaveDataCom> GetData(const std::string& path, bool* unfinishedTutorial = nullptr);

    // The save key: the setting "save.key" (32 characters). Never log or show it.
    static std::string SaveKey();
    // Whether the save key can read and write files. An unusable key means no save file
    // may be deleted, renamed or written in this run, since none can be checked; the
    // first "no" of a run is logged.
    static bool SaveKeyUsable();
    // A new run logs an unusable key again.
    static void ClearRunState();
};
