// The save file: cipher and encoding, the atomic replace with its backup, and what
// the first access of the record does with a file it cannot use.
#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataJson.h"
#include "foundation/SaveManagerCom.h"

namespace {

// Takes a record through JSON, cipher and Base64 into the file and back, first with IOHelper alone
// and then through SaveDataCom::Instance, which loads or recovers the record on its first access
// and keeps it from then on. Files therefore have to be in place before that access. Failures are
// told apart by exception type: a bad key, a text that does not decrypt, a decrypted text that is
// not JSON, and a failed write each have their own, while an empty file simply yields no record.
class SaveFileTest : public SaveFolderTest {
protected:
    std::string Path() const { return GetConst::SAVEDATA_FILENAME(); }
    static SaveDataCom Progress(int coins) {
        SaveDataCom r = SaveDataCom::GetDefaultSaveData();
        r.CoinsNum = coins;
        r.HaveComputeEnterGame = true;
        return r;
    }
};

TEST_F(SaveFileTest, WrittenAndReadWithTheSameKey) {
    IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    SaveDataCom r = Progress(777);
    r.DeepLinkUri = "link";
    IOHelper::SetData(Path(), r);
    const std::string text = ReadText(Path());
    // The Base64 text is a single line.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");  // no byte-order mark
    std::optional<SaveDataCom> back = IOHelper::GetData(Path());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);

    // This key has the required 32 bytes, so it passes the length check and the failure comes from
    // decrypting with the wrong key.
    eng::Settings::Set("save.key", "another-key-of-thirty-two-bytes!");
    EXPECT_THROW(IOHelper::GetData(Path()), SaveCipherError);
}

TEST_F(SaveFileTest, TextsThatAreNotARecordFailToDecode) {
    const std::string key = IOHelper::SaveKey();
    // Each text fails at a different step. QUJD is valid Base64 but gives 3 bytes, where the
    // cipher needs a multiple of 16. The last text has 24 characters, two of them padding, which
    // gives exactly 16 bytes: it passes the length check and fails only on the padding inside the
    // block.
    const std::pair<const char*, const char*> cases[] = {
        {"QUJD", "3 bytes, not a whole block"},
        {"@@@@not base64", "not Base64"},
        {"QUJDRA=", "bad padding"},
        {"AAAAAAAAAAAAAAAAAAAAAA==", "a block whose padding is wrong"},
    };
    for (auto& [text, why] : cases) EXPECT_THROW(IOHelper::RijndaelDecrypt(text, key), SaveCipherError) << why;
    // A valid cipher of text that is not JSON fails in the JSON step.
    WriteText(Path(), IOHelper::RijndaelEncrypt("not json", key));
    EXPECT_THROW(IOHelper::GetData(Path()), SaveFormatError);
    // An empty file is no record, not an error.
    WriteText(Path(), "");
    EXPECT_FALSE(IOHelper::GetData(Path()).has_value());
}

TEST_F(SaveFileTest, AKeyThatIsNot32BytesIsRefused) {
    EXPECT_THROW(IOHelper::RijndaelEncrypt("{}", "short"), SaveKeyError);
}

TEST_F(SaveFileTest, EachWriteKeepsThePreviousFileAsBackup) {
    IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    IOHelper::SetData(Path(), Progress(1));
    // The first write had no file to keep; this one moves record 1 to the backup.
    IOHelper::SetData(Path(), Progress(2));
    EXPECT_EQ(IOHelper::GetData(Path())->CoinsNum, 2);
    EXPECT_EQ(IOHelper::GetData(GetConst::SAVEDATA_BACKUP())->CoinsNum, 1);
    // The new text is written under a temporary name and then renamed, so a finished write leaves
    // no such file.
    EXPECT_FALSE(IOHelper::IsFileExists(Path() + ".tmp"));

    // A write that dies midway leaves the last good file in place and says so.
    eng::files::FailNextWriteAfter(10);
    // The failure strikes after 10 bytes, before the rename, so record 2 is never replaced.
    EXPECT_THROW(IOHelper::SetData(Path(), Progress(3)), SaveIoError);
    EXPECT_EQ(IOHelper::GetData(Path())->CoinsNum, 2);
}

TEST_F(SaveFileTest, TheFirstAccessRecoversFromAFileItCannotUse) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file
        bool goodBackup;
        double coins;  // of the record in use
    };
    const std::string garbage = "this is not the Base64 of a record";
    // Crosses the three states of the file with and without a backup: 42 coins can only come from
    // the backup, 20000 only from the first-start record.
    const Case cases[] = {
        {"undecodable, with backup", garbage, true, 42},
        {"undecodable, no backup", garbage, false, 20000},
        {"empty, with backup", std::string(""), true, 42},
        {"empty, no backup", std::string(""), false, 20000},
        {"missing, with backup", std::nullopt, true, 42},
        {"missing, no backup", std::nullopt, false, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(GetConst::SAVEDATA_DIRECTORY());
        IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
        // Without this the record of the previous case would be returned and the files of this one
        // never read.
        SaveDataCom::ResetInstanceForTests();
        if (c.goodBackup) IOHelper::SetData(GetConst::SAVEDATA_BACKUP(), Progress(42));
        if (c.file) WriteText(Path(), *c.file);

        eng::LogCapture log;
        SaveDataCom& r = SaveDataCom::Instance();
        EXPECT_EQ(r.CoinsNum, c.coins);
        EXPECT_EQ(&SaveDataCom::Instance(), &r);  // stored: never read again
        // What the player had is kept aside, and the record in use is on disk.
        if (c.file) EXPECT_EQ(ReadText(GetConst::SAVEDATA_BAD()), *c.file);
        ASSERT_TRUE(IOHelper::IsFileExists(Path()));
        EXPECT_EQ(IOHelper::GetData(Path())->CoinsNum, c.coins);
        // Even a missing file without a backup is noted in the log.
        EXPECT_FALSE(log.Lines().empty());
    }
}

TEST_F(SaveFileTest, AMisconfiguredKeyLeavesTheFileAlone) {
    IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    IOHelper::SetData(Path(), Progress(5));
    const std::string before = ReadText(Path());
    eng::Settings::Set("save.key", "too short");
    eng::LogCapture log;
    // The file holds 5 coins but cannot be read with this key, so the game runs on the first-start
    // record.
    EXPECT_EQ(SaveDataCom::Instance().CoinsNum, 20000);
    EXPECT_EQ(ReadText(Path()), before);
    EXPECT_FALSE(IOHelper::IsFileExists(GetConst::SAVEDATA_BAD()));
    // The log may name the setting, but must not show its value.
    for (auto& line : log.Lines()) EXPECT_EQ(line.find("too short"), std::string::npos) << line;
}

TEST_F(SaveFileTest, DeletingTheFileLeavesTheRecordInMemory) {
    IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    IOHelper::SetData(Path(), Progress(9));
    SaveDataCom& r = SaveDataCom::Instance();
    r.DiamondNum = 3;
    IOHelper::DeleteFile(Path());
    // A fresh load would start over with 20000 coins and no diamonds; 9 and 3 below show that it
    // did not happen.
    EXPECT_EQ(&SaveDataCom::Instance(), &r);
    EXPECT_EQ(SaveDataCom::Instance().CoinsNum, 9);
    EXPECT_EQ(SaveDataCom::Instance().DiamondNum, 3);
}

}  // namespace


namespace {

class SaveWriteFailureTest : public SaveFolderTest {};

TEST_F(SaveWriteFailureTest, AFailedSaveIsLoggedAndTheGameGoesOn) {
    IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    SaveDataCom& r = SaveDataCom::Instance();  // first start: written at once
    r.CoinsNum = 1;
    SaveManagerCom::Save();
    // Must finish before the failure is armed, or the failure would strike this write instead of
    // the next.
    SaveManagerCom::WaitForWrites();
    r.CoinsNum = 2;
    eng::LogCapture log;
    eng::files::FailNextWriteAfter(4);
    // The save completes in the background, so its failure reaches the caller only through the
    // log.
    EXPECT_NO_THROW(SaveManagerCom::Save());
    SaveManagerCom::WaitForWrites();
    EXPECT_TRUE(log.Contains("could not be written"));
    // The file keeps the last complete write, while memory is one step ahead with 2.
    EXPECT_EQ(IOHelper::GetData(GetConst::SAVEDATA_FILENAME())->CoinsNum, 1);
    EXPECT_EQ(SaveDataCom::Instance().CoinsNum, 2);
}

TEST_F(SaveWriteFailureTest, NamedMembersAreSetAllOrNothing) {
    SaveDataCom r = SaveDataCom::GetDefaultSaveData();
    std::string error;
    ASSERT_TRUE(save_json::SetMembers(
        r, nlohmann::json::parse(R"({"CoinsNum":5e3,"HaveComputeEnterGame":true,"LastOpenGameTime":"2024-05-06T01:02:03+08:00"})"),
        error))
        << error;
    // A number in exponent form is accepted: 5e3 is 5000.
    EXPECT_EQ(r.CoinsNum, 5000);
    EXPECT_TRUE(r.HaveComputeEnterGame);
    // The offset of the text is kept, so the date is written back exactly as it came.
    EXPECT_EQ(save_json::FormatDate(r.LastOpenGameTime), "2024-05-06T01:02:03+08:00");

    // The first two updates begin with a valid member. Setting members one by one would leave
    // DiamondNum at 3 before the bad one was met, so everything has to be checked first.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"DiamondNum":3,"NoSuchMember":1})", "no member NoSuchMember"},
        {R"({"DiamondNum":3,"TiLiCount":"many"})", "TiLiCount"},
        {R"([1])", "JSON object"},
    };
    for (auto& [text, why] : bad) {
        EXPECT_FALSE(save_json::SetMembers(r, nlohmann::json::parse(text), error)) << text;
        // The message names the member at fault, or the expected JSON type.
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_EQ(r.DiamondNum, 0) << text;  // nothing of a refused update is applied
    }
}

}  // namespace
