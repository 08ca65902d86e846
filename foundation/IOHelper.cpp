/*
 * Carries a save record between memory and disk. SetData serialises it, encrypts the text, encodes
 * it as Base64 and writes the file; GetData takes the same steps backwards. Failures are thrown as
 * separate types for the key, the file access, the file's size and the cipher text, so a caller
 * can tell them apart. The functions that test, read or delete a file first call
 * save_writer::Wait(), so they do not act on one whose write is still pending.
 */
#include "foundation/IOHelper.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/io/Crypto.h"
#include "foundation/SaveDataJson.h"
#include "foundation/SaveWriter.h"

namespace {

// Development default only: a release build sets the released game's key.
constexpr const char* kDevelopmentSaveKey = "fenrally-dev-save-key-0123456789";

// 32 bytes is the key length of AES-256. Both directions check it before any cipher work.
void CheckKey(const std::string& key) {
    if (key.size() != 32) throw SaveKeyError("the save key setting \"save.key\" must be 32 bytes");
}

// A real record is a few kilobytes of text; a file far beyond that is damage.
constexpr std::uintmax_t kMaxFileBytes = 8 << 20;

bool g_unusableKeyLogged = false;

}  // namespace

bool IOHelper::IsFileExists(const std::string& path) {
    save_writer::Wait();
    return eng::files::Exists(path);
}
bool IOHelper::IsDirectoryExists(const std::string& path) { return eng::files::IsDirectory(path); }

void IOHelper::CreateDirectory(const std::string& path) {
    if (eng::files::IsDirectory(path)) return;
    if (!eng::files::CreateDirectories(path)) throw SaveIoError("cannot create folder \"" + path + "\"");
}

void IOHelper::CreateFile(const std::string& path, const std::string& text, const std::string& backupPath) {
    if (!eng::files::WriteAtomic(path, text, backupPath)) throw SaveIoError("cannot write \"" + path + "\"");
}

bool IOHelper::DeleteFile(const std::string& path) {
    save_writer::Wait();
    bool existed = eng::files::Exists(path);
    // Remove is called even for a missing file, but the result is true only if there was one to
    // delete.
    return eng::files::Remove(path) && existed;
}

std::string IOHelper::ReadAllText(const std::string& path) {
    save_writer::Wait();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is checked before reading, so an oversized file (above 8388608 bytes) is never
    // loaded into memory. If the size cannot be read, the code goes on and ReadAll decides whether
    // the file is readable.
    if (!ec && size > kMaxFileBytes)
        throw SaveFormatError("\"" + path + "\" is " + std::to_string(size) +
                              " bytes, far more than a save record");
    std::string s;
    if (!eng::files::ReadAll(path, s)) throw SaveIoError("cannot read \"" + path + "\"");
    // Drops a UTF-8 byte order mark, whose bytes are not Base64 characters. A file holding nothing
    // else then counts as empty.
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
    return s;
}

std::string IOHelper::SerializeObject(const SaveDataCom& record) { return save_json::Write(record); }
SaveDataCom IOHelper::DeserializeObject(const std::string& text) { return save_json::Read(text); }

std::string IOHelper::RijndaelEncrypt(const std::string& text, const std::string& key) {
    CheckKey(key);
    // Cipher output can hold any byte value, so Base64 turns it into plain text for the file.
    return eng::crypto::Base64Encode(eng::crypto::AesEcbEncrypt(key, text));
}

std::string IOHelper::RijndaelDecrypt(const std::string& text, const std::string& key) {
    CheckKey(key);
    std::string cipher, plain;
    if (!eng::crypto::Base64Decode(text, cipher)) throw SaveCipherError("the save text is not Base64");
    // AES works on 16-byte blocks: 32 bytes pass, while 40 leave 8 over and are rejected before
    // decryption.
    if (cipher.empty() || cipher.size() % 16 != 0)
        throw SaveCipherError("the save cipher text is not a whole number of blocks");
    if (!eng::crypto::AesEcbDecrypt(key, cipher, plain))
        throw SaveCipherError("the save text does not decrypt with the save key");
    return plain;
}

std::string IOHelper::SaveKey() { return eng::Settings::Get("save.key", kDevelopmentSaveKey); }

void IOHelper::ClearRunState() { g_unusableKeyLogged = false; }

bool IOHelper::SaveKeyUsable() {
    // The same length rule as CheckKey, but answered with a bool, so a caller can ask before
    // touching any file instead of catching SaveKeyError.
    if (SaveKey().size() == 32) return true;
    // std::exchange returns the old flag while setting it, so the message is logged once until
    // ClearRunState.
    if (!std::exchange(g_unusableKeyLogged, true))
        eng::Log::Error(
            "the save key setting \"save.key\" is not 32 bytes: this run plays without reading, writing or "
            "deleting any save file, and the files on disk are left as they are");
    return false;
}

void IOHelper::SetData(const std::string& path, const SaveDataCom& record, bool keepBackup) {
    // The whole text is built before CreateFile is entered, so a bad key throws while the existing
    // file is still untouched. An empty backup path stands for no backup.
    CreateFile(path, RijndaelEncrypt(SerializeObject(record), SaveKey()), keepBackup ? path + ".bak" : "");
}

std::optional<SaveDataCom> IOHelper::GetData(const std::string& path, bool* unfinishedTutorial) {
    std::string text = ReadAllText(path);
    // An empty file means no record; passed on, it would raise SaveCipherError for having no
    // blocks.
    if (text.empty()) return std::nullopt;
    return save_json::Read(RijndaelDecrypt(text, SaveKey()), unfinishedTutorial);
}
