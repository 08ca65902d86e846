#include "foundation/IOHelper.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/Settings.h"
#include "foundation/SaveDataJson.h"

namespace fs = std::filesystem;

namespace {

// Development default only: a release build sets the released game's key.
constexpr const char* kDevelopmentSaveKey = "fenrally-dev-save-key-0123456789";

std::string Base64Encode(const std::string& bytes) {
    if (bytes.empty()) return "";
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::string Base64Decode(const std::string& text) {
    // Standard alphabet with padding; whitespace around the text is tolerated.
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string t = text.substr(b, e - b);
    if (t.size() % 4 != 0) throw SaveCipherError("save text is not Base64 (length)");
    size_t pad = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '=') {
            if (i + 2 < t.size()) throw SaveCipherError("save text is not Base64 (padding)");
            ++pad;
        } else if (!IsBase64Char(c) || pad) {
            throw SaveCipherError("save text is not Base64");
        }
    }
    std::string out(t.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
    if (n < 0) throw SaveCipherError("save text is not Base64");
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

void CheckKey(const std::string& key) {
    if (key.size() != 32) throw SaveKeyError("the save key setting \"save.key\" must be 32 bytes");
}

std::string AesEcb(const std::string& in, const std::string& key, bool encrypt) {
    CheckKey(key);
    if (!encrypt && (in.empty() || in.size() % 16 != 0))
        throw SaveCipherError("save cipher text is not a whole number of blocks");
    Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) throw SaveCipherError("cipher context unavailable");
    auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        throw SaveCipherError("cipher set-up failed");
    std::string out(in.size() + 16, '\0');
    int len = 0, fin = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        throw SaveCipherError("cipher failed");
    if (EVP_CipherFinal_ex(ctx.get(), o + len, &fin) != 1)
        throw SaveCipherError("save text does not decrypt with the save key (bad padding)");
    out.resize(static_cast<size_t>(len + fin));
    return out;
}

void SyncFd(int fd, const std::string& what) {
    if (::fsync(fd) != 0) throw SaveIoError("cannot sync " + what + ": " + std::strerror(errno));
}

}  // namespace

bool IOHelper::IsFileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IOHelper::IsDirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void IOHelper::CreateDirectory(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return;
    fs::create_directories(path, ec);
    if (ec) throw SaveIoError("cannot create folder \"" + path + "\": " + ec.message());
}

void IOHelper::CreateFile(const std::string& path, const std::string& text, const std::string& backupPath) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw SaveIoError("cannot write \"" + tmp + "\": " + std::strerror(errno));
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            throw SaveIoError("cannot write \"" + tmp + "\": " + why);
        }
        done += static_cast<size_t>(n);
    }
    try {
        SyncFd(fd, tmp);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    ::close(fd);
    std::error_code ec;
    if (!backupPath.empty() && fs::is_regular_file(path, ec)) {
        // The backup is a second name of the old file, so "path" never goes missing.
        fs::remove(backupPath, ec);
        fs::create_hard_link(path, backupPath, ec);
        if (ec) fs::copy_file(path, backupPath, fs::copy_options::overwrite_existing, ec);
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp);
        throw SaveIoError("cannot replace \"" + path + "\": " + ec.message());
    }
    std::string dir = fs::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool IOHelper::DeleteFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

std::string IOHelper::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SaveIoError("cannot read \"" + path + "\"");
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
    return s;
}

std::string IOHelper::SerializeObject(const SaveDataCom& record) { return save_json::Write(record); }
SaveDataCom IOHelper::DeserializeObject(const std::string& text) { return save_json::Read(text); }

std::string IOHelper::RijndaelEncrypt(const std::string& text, const std::string& key) {
    return Base64Encode(AesEcb(text, key, true));
}

std::string IOHelper::RijndaelDecrypt(const std::string& text, const std::string& key) {
    return AesEcb(Base64Decode(text), key, false);
}

std::string IOHelper::SaveKey() { return eng::Settings::Get("save.key", kDevelopmentSaveKey); }

void IOHelper::SetData(const std::string& path, const SaveDataCom& record) {
    CreateFile(path, RijndaelEncrypt(SerializeObject(record), SaveKey()), path + ".bak");
}

std::optional<SaveDataCom> IOHelper::GetData(const std::string& path) {
    std::string text = ReadAllText(path);
    if (text.empty()) return std::nullopt;
    return DeserializeObject(RijndaelDecrypt(text, SaveKey()));
}
