// Base64, AES and the file helpers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/io/Crypto.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Takes two digits at a time, so "6bc1" gives the bytes 0x6b and 0xc1. A last odd digit is
// dropped, and a pair that does not start with a hex digit makes std::stoi throw.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// The loop variable is unsigned char on purpose: where plain char is signed, a byte such as 0xf3
// would be negative and c >> 4 would index before the table. Here it gives d[15] and d[3], "f3".
std::string ToHex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// 64 hex digits make the 32 bytes an AES-256 key needs.
const std::string kNistKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");

// Gives each test its own directory under the system's temporary one. The process id and the test
// name in the path keep parallel runs and neighbouring tests out of each other's files.
struct TempDir : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = (fs::temp_directory_path() / ("fen_io_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        // Clears what a killed run with the same process id may have left. A missing directory is
        // no error for remove_all.
        fs::remove_all(dir);
        ASSERT_TRUE(files::CreateDirectories(dir));
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& name) const { return dir + "/" + name; }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
    // functions. A failed read therefore marks the test as failed and still returns a string for
    // the caller to compare.
    std::string Read(const std::string& name) const {
        std::string s;
        EXPECT_TRUE(files::ReadAll(P(name), s)) << name;
        return s;
    }
};

}  // namespace

// ---- Base64 ----

TEST(Base64, MatchesTheStandardVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // The lengths 0 to 6 cover each remainder of division by 3 twice or more: one byte left over
    // gives "==", two give "=", none gives no padding.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(crypto::Base64Encode(c.plain), c.encoded);
        // Starts non-empty so that the first row proves something: decoding "" has to succeed and
        // also replace the old content with an empty string.
        std::string back = "untouched";
        ASSERT_TRUE(crypto::Base64Decode(c.encoded, back)) << c.encoded;
        EXPECT_EQ(back, c.plain);
    }
    // Every byte value survives and uses the standard alphabet.
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    std::string text = crypto::Base64Encode(all), back;
    // 256 bytes are 85 groups of three and one byte over, so the text is 344 characters long. That
    // is well past the 76 at which MIME encoders wrap, which gives the newline check below
    // something to catch.
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    ASSERT_TRUE(crypto::Base64Decode(text, back));
    EXPECT_EQ(back, all);
}

TEST(Base64, RejectsTextThatIsNotBase64) {
    // The rows cover missing and surplus padding, padding in the middle or at the front, the URL
    // alphabet's - and _, bytes above 0x7f and plain JSON. The row with high bytes is 8 characters
    // long, so its length is valid and only the alphabet can refuse it.
    const char* bad[] = {"Zg=",
                         "Zg",
                         "Z===",
                         "Zg==Zg==",
                         "Zm9v!",
                         "Zm-v",
                         "Zm_v",
                         "=Zm9",
                         "Zm9v\x80\x81\x82\x83",
                         "{\"NowLevel\":1}"};
    for (const char* text : bad) {
        // A failed decode must leave the caller's string as it was, with no partly decoded bytes
        // in it.
        std::string out = "untouched";
        EXPECT_FALSE(crypto::Base64Decode(text, out)) << text;
        EXPECT_EQ(out, "untouched");
    }
    std::string out;
    EXPECT_TRUE(crypto::Base64Decode("Zm9v\r\nYmFy\n", out));  // line breaks are skipped
    EXPECT_EQ(out, "foobar");
}

// ---- AES-256-ECB ----

TEST(AesEcb, MatchesTheNistVectorsAndPadsWithPkcs7) {
    // NIST SP 800-38A, F.1.5: AES-256 ECB, two blocks; PKCS7 then adds a full block of 0x10.
    const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    // ECB encrypts each block by itself, so the first two output blocks equal the published ones
    // whatever padding follows. The 32 bytes of input become 48.
    const std::string cipher = crypto::AesEcbEncrypt(kNistKey, plain);
    EXPECT_EQ(ToHex(cipher),
              "f3eed1bdb5d2a03c064b5a7e3db181f8"
              "591ccb10d410ed26dc5ba74a31362870"
              "4c45dfb3b3b484ec35b0512dc8c1c4d6");
    std::string back;
    ASSERT_TRUE(crypto::AesEcbDecrypt(kNistKey, cipher, back));
    EXPECT_EQ(back, plain);
}

TEST(AesEcb, TheSaveFormatRoundTripsWithATextKey) {
    // Cross-checked with `printf hello | openssl enc -aes-256-ecb -K <hex of key> | base64`.
    const std::string key = "0123456789abcdef0123456789abcdef";
    // "hello" is 5 bytes, padded with eleven bytes of 0x0b to one block. The 16 bytes of cipher
    // text become 24 Base64 characters.
    EXPECT_EQ(crypto::Base64Encode(crypto::AesEcbEncrypt(key, "hello")), "pZwJZBLuy3mDACEQT4YTBw==");
    // The lengths sit on both sides of a block boundary, where padding mistakes show.
    for (size_t len : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        std::string json(len, 'x');
        std::string cipher = crypto::AesEcbEncrypt(key, json);
        // Padding adds at least one byte, so a full block grows by another: 15 gives 16, 16 gives
        // 32 and 1000 gives 63 * 16 = 1008.
        EXPECT_EQ(cipher.size(), (len / 16 + 1) * 16);
        std::string text = crypto::Base64Encode(cipher), raw, back;
        ASSERT_TRUE(crypto::Base64Decode(text, raw));
        ASSERT_TRUE(crypto::AesEcbDecrypt(key, raw, back));
        EXPECT_EQ(back, json);
    }
}

TEST(AesEcb, RefusesBadKeysLengthsAndPadding) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string good = crypto::AesEcbEncrypt(key, "some record");
    // Encrypting with a bad key throws, whereas decrypting with one returns false, as the table
    // below checks. Callers have to handle the two differently.
    EXPECT_THROW(crypto::AesEcbEncrypt("short", "x"), std::invalid_argument);

    // A block whose plain text ends in a wrong pad: encrypt raw blocks with a valid pad
    // of a different pattern, then check each is refused.
    auto encryptRaw = [&](const std::string& block) {
        // Encrypting `block` and keeping only its first 16 bytes gives the raw block.
        return crypto::AesEcbEncrypt(key, block).substr(0, 16);
    };
    struct Case {
        const char* what;
        std::string key, cipher;
    };
    // Each row breaks one thing. The wrong key still has 32 characters, so its length passes and
    // the refusal must come from what it decrypts to. A pad byte may be 1 to 16, which rules out 0
    // and 17. In the last row the final 3 claims three pad bytes of value 3, but the two before it
    // are 1 and 2.
    const Case cases[] = {
        {"key too short", key.substr(0, 31), good},
        {"key too long", key + "x", good},
        {"empty", key, ""},
        {"not a multiple of 16", key, good.substr(0, good.size() - 1)},
        {"wrong key", "abcdef0123456789abcdef0123456789", good},
        {"last byte 0", key, encryptRaw(std::string(15, 'a') + '\0')},
        {"last byte 17", key, encryptRaw(std::string(15, 'a') + '\x11')},
        {"pad bytes differ", key, encryptRaw(std::string(13, 'a') + "\x01\x02\x03")},
    };
    for (const auto& c : cases) {
        std::string out = "untouched";
        EXPECT_FALSE(crypto::AesEcbDecrypt(c.key, c.cipher, out)) << c.what;
        EXPECT_EQ(out, "untouched") << c.what;
    }
}

// ---- files ----

TEST_F(TempDir, WholeFilesReadBackByteForByte) {
    // The explicit lengths keep the embedded zero byte, at which a plain literal would end. The
    // second part is 6 bytes of UTF-8, a newline, the zero and "tail", 12 in all.
    const std::string data =
        std::string("\xef\xbb\xbf", 3) + std::string("中文\n\0tail", 12);  // bytes kept as given
    EXPECT_FALSE(files::Exists(P("a")));
    ASSERT_TRUE(files::WriteAll(P("a"), data));
    EXPECT_TRUE(files::Exists(P("a")));
    EXPECT_FALSE(files::IsDirectory(P("a")));
    EXPECT_TRUE(files::IsDirectory(dir));
    // Exists answers for files only: the directory is there, as the line above shows, and still
    // gives false.
    EXPECT_FALSE(files::Exists(dir));
    EXPECT_EQ(Read("a"), data);
    ASSERT_TRUE(files::WriteAll(P("a"), "short"));  // truncates
    EXPECT_EQ(Read("a"), "short");
    ASSERT_TRUE(files::Rename(P("a"), P("b")));
    EXPECT_FALSE(files::Exists(P("a")));
    EXPECT_TRUE(files::Remove(P("b")));
    EXPECT_TRUE(files::Remove(P("b")));  // already gone
    ASSERT_TRUE(files::CreateDirectories(P("x/y/z")));
    EXPECT_TRUE(files::IsDirectory(P("x/y/z")));
}

TEST_F(TempDir, FailuresReturnFalseAndNameThePath) {
    // Must be created before the failing calls, since it is what collects their log lines.
    LogCapture log;
    std::string out = "untouched";
    EXPECT_FALSE(files::ReadAll(P("missing"), out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(log.Contains(P("missing")));
    // Neither kind of write creates missing parent folders; a caller has to use CreateDirectories
    // first.
    EXPECT_FALSE(files::WriteAll(P("no/such/folder/file"), "x"));
    EXPECT_FALSE(files::WriteAtomic(P("no/such/folder/file"), "x"));
    EXPECT_FALSE(files::Rename(P("missing"), P("other")));
    ASSERT_TRUE(files::WriteAll(P("file"), "x"));
    // A regular file stands where a folder is needed, so the path cannot be made.
    EXPECT_FALSE(files::CreateDirectories(P("file/sub")));
}

TEST_F(TempDir, AtomicReplaceKeepsTheBackupAndLeavesNoTemporary) {
    ASSERT_TRUE(files::WriteAtomic(P("ComSave"), "first", P("ComSave.bak")));
    EXPECT_EQ(Read("ComSave"), "first");
    EXPECT_FALSE(files::Exists(P("ComSave.bak")));  // nothing to keep yet
    // Each write moves the backup on by one: after "second" it holds "first", after "third" it
    // holds "second". Only one earlier version is kept.
    ASSERT_TRUE(files::WriteAtomic(P("ComSave"), "second", P("ComSave.bak")));
    ASSERT_TRUE(files::WriteAtomic(P("ComSave"), "third", P("ComSave.bak")));
    EXPECT_EQ(Read("ComSave"), "third");
    EXPECT_EQ(Read("ComSave.bak"), "second");
    EXPECT_FALSE(files::Exists(P("ComSave.tmp")));
    ASSERT_TRUE(files::WriteAtomic(P("plain"), "no backup"));
    EXPECT_EQ(Read("plain"), "no backup");
}

// A start killed after the backup is taken but before the new record is renamed in
// leaves the old file under both names; damage to it in place (a bad copy, a bad
// sector) must not reach the backup too.
TEST_F(TempDir, TheBackupIsAFileOfItsOwn) {
    ASSERT_TRUE(files::WriteAtomic(P("ComSave"), "first", P("ComSave.bak")));
    // The descriptor stays tied to the file that holds "first", even after another file takes over
    // the name ComSave.
    const int old = ::open(P("ComSave").c_str(), O_RDWR);
    ASSERT_GE(old, 0);
    ASSERT_TRUE(files::WriteAtomic(P("ComSave"), "second", P("ComSave.bak")));
    // Empties that old file through the descriptor. If the backup were a hard link to it, or the
    // old file itself renamed, "first" would be lost here; the reads below show the backup has its
    // own bytes.
    ASSERT_EQ(::ftruncate(old, 0), 0);
    ::close(old);
    EXPECT_EQ(Read("ComSave.bak"), "first");
    EXPECT_EQ(Read("ComSave"), "second");
    EXPECT_FALSE(files::Exists(P("ComSave.bak.tmp")));
}

TEST_F(TempDir, AFailureMidWriteLeavesTheOldFileIntact) {
    const std::string oldRecord(5000, 'o'), newRecord(9000, 'n');
    ASSERT_TRUE(files::WriteAtomic(P("ComSave"), oldRecord, P("ComSave.bak")));
    // The second write is what creates the backup, because the first one finds no file to keep.
    // Without it the backup check further down would have nothing to read.
    ASSERT_TRUE(files::WriteAtomic(P("ComSave"), oldRecord, P("ComSave.bak")));
    LogCapture log;
    // 4096 is less than the 9000 bytes of the new record, so the write breaks off partway through
    // the temporary file, before anything could replace ComSave.
    files::FailNextWriteAfter(4096);
    EXPECT_FALSE(files::WriteAtomic(P("ComSave"), newRecord, P("ComSave.bak")));
    EXPECT_TRUE(log.Contains("ComSave.tmp"));
    EXPECT_EQ(Read("ComSave"), oldRecord);
    EXPECT_EQ(Read("ComSave.bak"), oldRecord);
    EXPECT_FALSE(files::Exists(P("ComSave.tmp")));
    // The hook is one-shot: the next write goes through.
    ASSERT_TRUE(files::WriteAtomic(P("ComSave"), newRecord, P("ComSave.bak")));
    EXPECT_EQ(Read("ComSave"), newRecord);

    // The plain write has no such protection, which is why records never use it.
    files::FailNextWriteAfter(10);
    EXPECT_FALSE(files::WriteAll(P("ComSave"), oldRecord));
    // The file held 9000 bytes and was cut before writing began, so a stop after 10 leaves neither
    // the old record nor the new one.
    EXPECT_EQ(Read("ComSave").size(), 10u);
}
