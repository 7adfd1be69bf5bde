/*
 * Checks GlobalConfig from three sides: the object that made the change, the raw INI file, and a
 * second object opened on the same file, which plays a restart of the program. The fixture
 * provides a temporary home and a memory credential store that is shared by the objects it opens.
 * Settings that are not flushed at once reach the file when their object is destroyed, so the
 * inner scopes in the tests decide what the file holds when it is read. The remembered login comes
 * back through a callback and is collected by readLoginInfo.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

#include "Base/Locale.h"
#include "Common/GlobalConfig.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "TempHome.h"
#include "TestWait.h"

using Lyn::GlobalConfig;

namespace {

// "group/key" -> raw text of an INI file as it lies on disk (read past any cache of the settings class).
QMap<QString, QString> readIni(const QString& path) {
    // A bracketed line sets the current group, a line with "=" becomes an entry under it, and
    // other lines are skipped. "[DEVICE]" followed by "MIC=mic-1" gives "DEVICE/MIC" with the
    // value "mic-1". A repeated entry keeps its last value.
    QMap<QString, QString> values;
    QString group;
    for (const QString& raw : QString::fromUtf8(SkyvaneTest::readFile(path)).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.mid(1, line.size() - 2);
        } else if (line.contains('=')) {
            // Only the first "=" splits the line, so a value that contains the sign stays whole:
            // "a=b=c" gives key "a" and value "b=c".
            const int eq = line.indexOf('=');
            values.insert(group + "/" + line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    return values;
}

// The remembered login as GetUserLoginInfo hands it over: later, never inside the call.
struct LoginInfo {
    QString account;
    QByteArray pwd;
    // Starts at -1 so that a read that was never answered cannot pass for a remembered flag of 0,
    // which several tests expect.
    int flag = -1;
    bool answered = false;
};
LoginInfo readLoginInfo(GlobalConfig& config) {
    QObject receiver;
    LoginInfo info;
    // The callback writes into a local by reference, so the function has to stay here until the
    // answer has come or the wait has timed out.
    config.GetUserLoginInfo(&receiver, [&info](const QString& account, const QByteArray& pwd, int flag) {
        info = {account, pwd, flag, true};
    });
    EXPECT_FALSE(info.answered) << "answered inside the call";
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return info.answered; }));
    return info;
}

class GlobalConfigTest : public SkyvaneTest::TempHomeTest {
protected:
    void SetUp() override {
        // The default record folder is named by the string table's "IDS_APP_NAME".
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }

    // Each call builds a new object over the same file and credential store. Let the earlier
    // object go first when its pending values are meant to be found by the next one.
    std::unique_ptr<GlobalConfig> open() { return std::make_unique<GlobalConfig>(iniPath(), credentials); }
    QString iniPath() const { return home.path() + "/appdata/userdata.ini"; }
    QString videos() const { return home.path() + "/Videos"; }

    // Lives in the fixture and not in the config object, so a password outlasts the objects that
    // open creates.
    std::shared_ptr<Lyn::MemoryCredentialStore> credentials = std::make_shared<Lyn::MemoryCredentialStore>();
};

// One stored key with the call that sets it and the traces it must leave. For FACE_MIRROR the
// setter is given false, the file must hold the raw text "false" while the object is still alive,
// and the getter must return false both then and after a restart.
struct KeyCase {
    const char* entry;  // "group/key" in the file
    std::function<void(GlobalConfig&)> set;
    const char* stored;  // raw INI text
    // True when the setter itself brings the value to the disk; false when the value stays pending
    // until the object is destroyed.
    bool flushedAtOnce;
    std::function<bool(const GlobalConfig&)> readsBack;
};

// The values differ from the first-run defaults, so a setter without effect would be noticed. The
// last two rows both go through SetUserLoginInfo, which writes the account and the flag together.
// The flag row is judged by its raw text alone, since its readsBack returns true unconditionally.
const KeyCase kKeys[] = {
    {"user_info/nick_name", [](GlobalConfig& c) { c.setNickNameInfo("Li Lei"); }, "Li Lei", false,
     [](const GlobalConfig& c) { return c.getNickNameInfo() == "Li Lei"; }},
    {"user_info/avatar", [](GlobalConfig& c) { c.setAvatarInfo("https://a/b.png"); }, "https://a/b.png", false,
     [](const GlobalConfig& c) { return c.getAvatarInfo() == "https://a/b.png"; }},
    {"DEVICE/MIC", [](GlobalConfig& c) { c.SetSelectMic("mic-1"); }, "mic-1", false,
     [](const GlobalConfig& c) { return c.GetSelectMic() == "mic-1"; }},
    {"DEVICE/SPEAKER", [](GlobalConfig& c) { c.SetSelectSpeaker("spk-1"); }, "spk-1", false,
     [](const GlobalConfig& c) { return c.GetSelectSpeaker() == "spk-1"; }},
    {"DEVICE/CAMERA", [](GlobalConfig& c) { c.SetSelectCamera("cam-1"); }, "cam-1", false,
     [](const GlobalConfig& c) { return c.GetSelectCamera() == "cam-1"; }},
    {"DEVICE/DEVICE_DETECTED_FLAG", [](GlobalConfig& c) { c.SetDevsDetectedFlag(5); }, "5", false,
     [](const GlobalConfig& c) { return c.GetDevsDetectedFlag() == 5; }},
    {"UPLOAD_OPEN_DIR/UPLOAD_OPEN_DIR", [](GlobalConfig& c) { c.SetUploadOpenHistory("/srv/docs"); }, "/srv/docs",
     false, [](const GlobalConfig& c) { return c.GetUploadOpenOpenHistory() == "/srv/docs"; }},
    {"FACE_BEAUTY/FACE_BEAUTY_ENABLE_V2", [](GlobalConfig& c) { c.SetEnableFaceBeauty(true); }, "true", false,
     [](const GlobalConfig& c) { return c.IsFaceBeautyEnabled(); }},
    {"FACE_MIRROR/FACE_MIRROR", [](GlobalConfig& c) { c.SetEnableFaceMirror(false); }, "false", true,
     [](const GlobalConfig& c) { return !c.IsFaceMirrorEnabled(); }},
    {"AUTO_OPENGL_V4/AUTO_OPENGL_V4", [](GlobalConfig& c) { c.SetAutoGLEnable(true); }, "true", true,
     [](const GlobalConfig& c) { return c.IsAutoGLEnabled(); }},
    {"HIGH_DPI_SCALING/HIGH_DPI_SCALING", [](GlobalConfig& c) { c.SetHighDpiScalingEnable(true); }, "true", true,
     [](const GlobalConfig& c) { return c.IsHighDpiScalingEnabled(); }},
    {"HIGHEST_SUPER_SWINE/HIGHEST_SUPER_SWINE", [](GlobalConfig& c) { c.SetHighestSuperSwine(4711); }, "4711", false,
     [](const GlobalConfig& c) { return c.GetHighestSuperSwine() == 4711; }},
    {"LOCAL_RECORD/LOCAL_RECORD_DIR", [](GlobalConfig& c) { c.SetLocalRecordDir("/rec"); }, "/rec", false,
     [](const GlobalConfig& c) { return c.GetLocalRecordDir() == "/rec"; }},
    {"LOCAL_RECORD/LOCAL_RECORD_FORMAT", [](GlobalConfig& c) { c.SetLocalRecordFormat(2); }, "2", false,
     [](const GlobalConfig& c) { return c.GetLocalRecordFormat() == 2; }},
    {"LOCAL_RECORD/LOCAL_RECORD_RESOLUTION", [](GlobalConfig& c) { c.SetLocalRecordResolution(1080); }, "1080", false,
     [](const GlobalConfig& c) { return c.GetLocalRecordResolution() == 1080; }},
    {"user_info/account", [](GlobalConfig& c) { c.SetUserLoginInfo("13800000000", "pw", 3); }, "13800000000", true,
     [](const GlobalConfig& c) {
         // readLoginInfo takes a non-const reference while readsBack gets a const one. The cast is
         // well defined because open creates the objects as non-const.
         const LoginInfo i = readLoginInfo(const_cast<GlobalConfig&>(c));
         return i.account == "13800000000" && i.pwd == "pw" && i.flag == 3;
     }},
    {"user_info/flag", [](GlobalConfig& c) { c.SetUserLoginInfo("a", "", 7); }, "7", true,
     [](const GlobalConfig&) { return true; }},
};

}  // namespace

TEST_F(GlobalConfigTest, FirstRunDefaults) {
    auto c = open();
    QString account = "x";
    QByteArray pwd = "x";
    int flag = 9;
    {
        const LoginInfo read = readLoginInfo(*c);
        account = read.account;
        pwd = read.pwd;
        flag = read.flag;
    }
    EXPECT_TRUE(account.isEmpty());
    EXPECT_TRUE(pwd.isEmpty());
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(c->getNickNameInfo().isEmpty());
    EXPECT_TRUE(c->getAvatarInfo().isEmpty());
    EXPECT_TRUE(c->GetSelectMic().isEmpty());
    EXPECT_TRUE(c->GetSelectSpeaker().isEmpty());
    EXPECT_TRUE(c->GetSelectCamera().isEmpty());
    EXPECT_EQ(c->GetDevsDetectedFlag(), 0);
    EXPECT_TRUE(c->GetUploadOpenOpenHistory().isEmpty());
    EXPECT_FALSE(c->IsFaceBeautyEnabled());
    // Of the four switches checked here only mirroring starts on, which is why its row in kKeys
    // turns it off.
    EXPECT_TRUE(c->IsFaceMirrorEnabled());
    EXPECT_FALSE(c->IsAutoGLEnabled());
    EXPECT_FALSE(c->IsHighDpiScalingEnabled());
    EXPECT_EQ(c->GetHighestSuperSwine(), 0);
    EXPECT_EQ(c->GetLocalRecordFormat(), 0);
    EXPECT_EQ(c->GetLocalRecordResolution(), 0);
    // The default record folder is made under the XDG videos folder, which a fresh home lacks.
    EXPECT_EQ(c->GetLocalRecordDir(), videos() + "/Skyvane/");
    // The folder is made by the getter call above, so this check has to come after it.
    EXPECT_TRUE(QFileInfo(videos() + "/Skyvane").isDir());
}

TEST_F(GlobalConfigTest, EveryKeyWithItsGroupAndFlushRule) {
    for (const KeyCase& k : kKeys) {
        // Each row starts without a file. Otherwise the flag row would find the flag that the
        // account row had stored, and could pass without writing anything.
        QFile::remove(iniPath());
        {
            auto c = open();
            k.set(*c);
            EXPECT_TRUE(k.readsBack(*c)) << k.entry << ": visible at once, flushed or not";
            // Read while the object is still alive, so the file holds only what the setter flushed
            // itself.
            const QMap<QString, QString> onDisk = readIni(iniPath());
            EXPECT_EQ(onDisk.contains(k.entry), k.flushedAtOnce) << k.entry;
        }
        // Destroying the store writes what was pending.
        EXPECT_EQ(readIni(iniPath()).value(k.entry), k.stored) << k.entry;
        EXPECT_TRUE(k.readsBack(*open())) << k.entry << ": survives a restart";
    }
}

TEST_F(GlobalConfigTest, AllSettingsSurviveARestart) {
    {
        auto c = open();
        for (const KeyCase& k : kKeys) k.set(*c);
        // Replaces the login left by the rows above, the last of which remembered account "a" with
        // flag 7.
        c->SetUserLoginInfo("13800000000", "secret", 1);
    }
    auto again = open();
    for (const KeyCase& k : kKeys) {
        // The prefix also covers nick_name and avatar, whose restart is checked by the test above.
        if (QByteArray(k.entry).startsWith("user_info/")) continue;  // the last login call wins below
        EXPECT_TRUE(k.readsBack(*again)) << k.entry;
    }
    QString account;
    QByteArray pwd;
    int flag = 0;
    {
        const LoginInfo read = readLoginInfo(*again);
        account = read.account;
        pwd = read.pwd;
        flag = read.flag;
    }
    EXPECT_EQ(account, "13800000000");
    EXPECT_EQ(pwd, "secret");
    EXPECT_EQ(flag, 1);
}

TEST_F(GlobalConfigTest, PasswordNeverReachesTheFile) {
    // The plain ASCII start can be searched for in the raw file even if the rest were escaped
    // there. The bytes beyond ASCII check that the credential store returns the password
    // unchanged.
    const QByteArray secret = "S3cr3t-\xE5\xAF\x86\xE7\xA0\x81";
    {
        auto c = open();
        c->SetUserLoginInfo("13800000000", secret, 1);
    }
    const QByteArray file = SkyvaneTest::readFile(iniPath());
    // Shows that the login was written at all, so the missing password below means something.
    EXPECT_TRUE(file.contains("account=13800000000"));
    EXPECT_FALSE(file.contains("pwd"));
    EXPECT_FALSE(file.contains("S3cr3t")) << file.constData();
    QByteArray kept;
    EXPECT_EQ(credentials->readSecret(GlobalConfig::kCredentialService, "13800000000", kept),
              Lyn::CredentialStore::Result::Ok);
    EXPECT_EQ(kept, secret);

    // An empty password forgets the item.
    open()->SetUserLoginInfo("13800000000", QByteArray(), 1);
    EXPECT_EQ(credentials->size(), 0);
}

TEST_F(GlobalConfigTest, WithoutACredentialStoreOnlyTheAccountIsRemembered) {
    // From here on the store fails, so the account and flag must still be kept while the password
    // comes back empty and is not put into the file instead.
    credentials->setFailing(true);
    {
        auto c = open();
        c->SetUserLoginInfo("13800000000", "secret", 2);
        QString account;
        QByteArray pwd = "x";
        int flag = 0;
        {
            const LoginInfo read = readLoginInfo(*c);
            account = read.account;
            pwd = read.pwd;
            flag = read.flag;
        }
        EXPECT_EQ(account, "13800000000");
        EXPECT_TRUE(pwd.isEmpty());
        EXPECT_EQ(flag, 2);
    }
    // Read after the object is gone, so values written only on destruction are covered as well.
    EXPECT_FALSE(SkyvaneTest::readFile(iniPath()).contains("secret"));
}

TEST_F(GlobalConfigTest, LegacyPasswordMovesOutOfTheFile) {
    struct Case {
        const char* name;
        bool storeWorks;
        const char* secondRead;  // what a later read returns
    };
    const Case cases[] = {{"moved to the credential store", true, "old-pw"},
                          {"no credential store: handed out once, then forgotten", false, ""}};
    for (const Case& k : cases) {
        // A new store for each case, because the first case leaves the moved password in the old
        // one. It has to be replaced before open, which hands it to the config object.
        credentials = std::make_shared<Lyn::MemoryCredentialStore>();
        credentials->setFailing(!k.storeWorks);
        // "@ByteArray(old-pw)" is the text form QSettings uses for a QByteArray, so the value read
        // back is "old-pw" without the wrapper.
        ASSERT_TRUE(SkyvaneTest::writeSettingsFile(
            iniPath(), "[user_info]\naccount=13800000000\npwd=@ByteArray(old-pw)\nflag=2\nnick_name=Han\n"));
        auto c = open();
        QString account;
        QByteArray pwd;
        int flag = 0;
        {
            const LoginInfo read = readLoginInfo(*c);
            account = read.account;
            pwd = read.pwd;
            flag = read.flag;
        }
        EXPECT_EQ(account, "13800000000") << k.name;
        EXPECT_EQ(pwd, "old-pw") << k.name;
        EXPECT_EQ(flag, 2) << k.name;
        // The config object is still alive here, so the password must have been removed by the
        // read itself and not by the final write.
        const QByteArray file = SkyvaneTest::readFile(iniPath());
        EXPECT_FALSE(file.contains("pwd")) << k.name << ": taken off the disk at once";
        EXPECT_TRUE(file.contains("nick_name=Han")) << k.name;

        {
            const LoginInfo read = readLoginInfo(*c);
            account = read.account;
            pwd = read.pwd;
            flag = read.flag;
        }
        // The file no longer holds the password, so the second read depends on the store: "old-pw"
        // when it works, empty when it fails.
        EXPECT_EQ(pwd, k.secondRead) << k.name;
    }
}

TEST_F(GlobalConfigTest, DetectedFlagBits) {
    auto c = open();
    c->SetDevsDetectedFlag(GlobalConfig::kMicTested | GlobalConfig::kSpeakerTested);
    // The setter replaces the whole value, so adding a bit means reading the old flags first. The
    // three bits together make 7.
    c->SetDevsDetectedFlag(c->GetDevsDetectedFlag() | GlobalConfig::kCameraTested);
    EXPECT_EQ(c->GetDevsDetectedFlag(), 7);
    // XOR clears the speaker bit because it is set at this point; on a clear bit the same line
    // would set it.
    c->SetDevsDetectedFlag(c->GetDevsDetectedFlag() ^ GlobalConfig::kSpeakerTested);
    EXPECT_EQ(c->GetDevsDetectedFlag(), GlobalConfig::kMicTested | GlobalConfig::kCameraTested);
}

TEST_F(GlobalConfigTest, LocalRecordFolder) {
    auto c = open();
    c->SetLocalRecordDir("/data/rec");
    EXPECT_EQ(c->GetLocalRecordDir(), "/data/rec");
    c->SetLocalRecordDir(QString());
    EXPECT_EQ(c->GetLocalRecordDir(), videos() + "/Skyvane/") << "an empty folder means the default";

    // The default follows the XDG videos folder of user-dirs.dirs.
    ASSERT_TRUE(SkyvaneTest::writeFile(home.path() + "/.config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"));
    // The same object now gives another folder, so the default is worked out anew at the call and
    // not kept from the first one.
    EXPECT_EQ(c->GetLocalRecordDir(), home.path() + "/Filme/Skyvane/");

    // A folder that cannot be made falls back to the videos folder itself.
    ASSERT_TRUE(SkyvaneTest::writeFile(home.path() + "/.config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/blocked\"\n"));
    // A plain file stands where the videos folder should be, so no folder can be made below it.
    // The fallback is returned without the trailing slash that the default has.
    ASSERT_TRUE(SkyvaneTest::writeFile(home.path() + "/blocked", "a file, not a folder"));
    EXPECT_EQ(c->GetLocalRecordDir(), home.path() + "/blocked");
}

TEST_F(GlobalConfigTest, UnconvertibleValuesGiveZero) {
    ASSERT_TRUE(SkyvaneTest::writeFile(iniPath(),
                                       "[DEVICE]\nDEVICE_DETECTED_FLAG=abc\n[HIGHEST_SUPER_SWINE]\n"
                                       "HIGHEST_SUPER_SWINE=12x\n[user_info]\nflag=\n"));
    auto c = open();
    EXPECT_EQ(c->GetDevsDetectedFlag(), 0);
    // "12x" must give 0 and not 12: text after the digits spoils the whole conversion.
    EXPECT_EQ(c->GetHighestSuperSwine(), 0);
    QString account;
    QByteArray pwd;
    int flag = 5;
    {
        const LoginInfo read = readLoginInfo(*c);
        account = read.account;
        pwd = read.pwd;
        flag = read.flag;
    }
    // The entry exists but is empty, which also counts as 0.
    EXPECT_EQ(flag, 0);
}

TEST(GlobalConfigStaticTest, TabletNeedsTheProgramsApplicationObject) {
    // The test runs under a plain QCoreApplication, not the program's application object.
    EXPECT_FALSE(GlobalConfig::isTabletEntered());
}
