#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "Common/GlobalConfig.h"
#include "Common/credential/KeychainCredentialStore.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "RuvLogLines.h"
#include "TempHome.h"
#include "TestWait.h"

using Lyn::CredentialStore;
using Result = Lyn::CredentialStore::Result;

namespace {

// The outcome of one asynchronous job as its callback saw it.
struct Answer {
    bool arrived = false;
    Result result = Result::Failed;
    QByteArray secret;
    CredentialStore::Callback callback() {
        return [this](Result r, const QByteArray& s) {
            arrived = true;
            result = r;
            secret = s;
        };
    }
};

// Runs a blocking call on a worker thread while this (the GUI) thread keeps its event loop going, as
// the upload library's thread does it in the program.
template <typename Call>
Result onWorker(Call call) {
    std::atomic<bool> done{false};
    Result result = Result::Failed;
    std::thread worker([&] {
        result = call();
        done = true;
    });
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return done.load(); }, 3 * CredentialStore::kBlockingTimeoutMs));
    worker.join();
    return result;
}

// A session bus that is not there: the keyring cannot be reached.
class NoKeyring {
public:
    explicit NoKeyring(const QString& home) : m_saved(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.toUtf8() + "/no-such-bus");
    }
    ~NoKeyring() { qputenv("DBUS_SESSION_BUS_ADDRESS", m_saved); }

private:
    QByteArray m_saved;
};

}  // namespace

TEST(MemoryCredentialStoreTest, ItemsByServiceAndAccount) {
    Lyn::MemoryCredentialStore store;
    QByteArray secret = "stale";
    EXPECT_EQ(store.readSecret("svc", "a", secret), Result::NotFound);
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_EQ(store.writeSecret("svc", "a", "one"), Result::Ok);
    EXPECT_EQ(store.writeSecret("other", "a", "two"), Result::Ok);
    EXPECT_EQ(store.readSecret("svc", "a", secret), Result::Ok);
    EXPECT_EQ(secret, "one");
    EXPECT_EQ(store.readSecret("svc", "b", secret), Result::NotFound);
    EXPECT_EQ(store.removeSecret("svc", "a"), Result::Ok);
    EXPECT_EQ(store.removeSecret("svc", "a"), Result::Ok) << "removing nothing is fine";
    EXPECT_EQ(store.size(), 1);

    store.setFailing(true);
    EXPECT_EQ(store.readSecret("other", "a", secret), Result::Failed);
    EXPECT_EQ(store.writeSecret("svc", "a", "x"), Result::Failed);
    EXPECT_EQ(store.removeSecret("other", "a"), Result::Failed);
}

TEST(MemoryCredentialStoreTest, AsynchronousAnswersComeLaterInOrderAndOnlyToLiveContexts) {
    auto store = std::make_shared<Lyn::MemoryCredentialStore>();
    QObject context;
    Answer written, read, removed, readAgain;
    store->writeSecretAsync("svc", "a", "one", &context, written.callback());
    store->readSecretAsync("svc", "a", &context, read.callback());
    store->removeSecretAsync("svc", "a", &context, removed.callback());
    store->readSecretAsync("svc", "a", &context, readAgain.callback());
    EXPECT_FALSE(written.arrived || read.arrived || removed.arrived || readAgain.arrived) << "never inside the call";
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return readAgain.arrived; }));
    EXPECT_EQ(written.result, Result::Ok);
    EXPECT_EQ(read.result, Result::Ok);
    EXPECT_EQ(read.secret, "one");
    EXPECT_EQ(removed.result, Result::Ok);
    EXPECT_EQ(readAgain.result, Result::NotFound);

    Answer lost;
    {
        QObject gone;
        store->readSecretAsync("svc", "a", &gone, lost.callback());
    }
    // A later job's answer comes after the lost one would have.
    Answer later;
    store->readSecretAsync("svc", "a", &context, later.callback());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return later.arrived; }));
    EXPECT_FALSE(lost.arrived);
}

// The blocking form is what the upload library calls from its own thread.
TEST(MemoryCredentialStoreTest, BlockingFormWorksFromAWorkerThread) {
    auto store = std::make_shared<Lyn::MemoryCredentialStore>();
    EXPECT_EQ(onWorker([&] { return store->writeSecret("upload", "u1", "token-1"); }), Result::Ok);
    QByteArray secret;
    EXPECT_EQ(onWorker([&] { return store->readSecret("upload", "u1", secret); }), Result::Ok);
    EXPECT_EQ(secret, "token-1");
    EXPECT_EQ(onWorker([&] { return store->removeSecret("upload", "u1"); }), Result::Ok);
    EXPECT_EQ(store->size(), 0);
}

TEST(KeychainCredentialStoreTest, NoKeyringRemembersNothingAndWritesNoFile) {
    SkyvaneTest::TempHome home;
    NoKeyring noKeyring(home.path());
    auto store = std::make_shared<Lyn::KeychainCredentialStore>();
    EXPECT_EQ(onWorker([&] { return store->writeSecret("SkyvaneTest", "13800000000", "secret"); }), Result::Failed);
    QByteArray secret = "stale";
    EXPECT_NE(onWorker([&] { return store->readSecret("SkyvaneTest", "13800000000", secret); }), Result::Ok);
    EXPECT_TRUE(secret.isEmpty());

    // The library's plain-file fallback stays off: nothing lands in the home folder.
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    EXPECT_TRUE(files.isEmpty()) << files.join(", ").toStdString();
}

// No call on the GUI thread waits for the keyring or runs the event loop inside it: a timer that is due
// does not fire inside the call, and the answer comes afterwards.
TEST(KeychainCredentialStoreTest, GuiThreadCallsReturnAtOnceAndRunNoEvents) {
    SkyvaneTest::TempHome home;
    NoKeyring noKeyring(home.path());
    auto store = std::make_shared<Lyn::KeychainCredentialStore>();
    QObject context;
    bool timerFired = false;
    QTimer::singleShot(0, &context, [&] { timerFired = true; });
    Answer written, read;
    store->writeSecretAsync("SkyvaneTest", "13800000000", "secret", &context, written.callback());
    store->readSecretAsync("SkyvaneTest", "13800000000", &context, read.callback());
    EXPECT_FALSE(timerFired) << "the event loop ran inside a call";
    EXPECT_FALSE(written.arrived || read.arrived);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return read.arrived; }, 3 * CredentialStore::kBlockingTimeoutMs));
    EXPECT_TRUE(written.arrived) << "jobs end in the order they were started";
    EXPECT_EQ(written.result, Result::Failed);
    EXPECT_NE(read.result, Result::Ok);

    // The blocking form on the GUI thread would wait for itself: refused at once (before any wait), no
    // events run.
    timerFired = false;
    QTimer::singleShot(0, &context, [&] { timerFired = true; });
    QByteArray secret = "stale";
    {
        const SkyvaneTest::RuvLogLines log;
        EXPECT_EQ(store->readSecret("SkyvaneTest", "13800000000", secret), Result::Failed);
        EXPECT_TRUE(log.contains(QStringLiteral("blocking credential call on the GUI thread refused")));
    }
    EXPECT_FALSE(timerFired);
    EXPECT_TRUE(secret.isEmpty());
}

// The settings store on the desktop keyring: remembering and reading the login stall nothing.
TEST(KeychainCredentialStoreTest, SettingsStoreAsksTheKeyringWithoutStalling) {
    SkyvaneTest::TempHome home;
    NoKeyring noKeyring(home.path());
    Lyn::GlobalConfig config(home.path() + "/userdata.ini", std::make_shared<Lyn::KeychainCredentialStore>());
    QObject receiver;
    bool timerFired = false;
    QTimer::singleShot(0, &receiver, [&] { timerFired = true; });
    config.SetUserLoginInfo("13800000000", "secret", 1);
    bool answered = false;
    QString account;
    QByteArray pwd = "x";
    int flag = 0;
    config.GetUserLoginInfo(&receiver, [&](const QString& a, const QByteArray& p, int f) {
        answered = true;
        account = a;
        pwd = p;
        flag = f;
    });
    EXPECT_FALSE(timerFired) << "the event loop ran inside a settings call";
    EXPECT_FALSE(answered);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return answered; }, 3 * CredentialStore::kBlockingTimeoutMs));
    // No keyring: only the account is remembered.
    EXPECT_EQ(account, "13800000000");
    EXPECT_TRUE(pwd.isEmpty());
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(SkyvaneTest::readFile(home.path() + "/userdata.ini").contains("secret"));
}
