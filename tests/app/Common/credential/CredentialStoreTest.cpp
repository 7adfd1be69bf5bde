#include <gtest/gtest.h>

#include <QDirIterator>

#include "Common/credential/KeychainCredentialStore.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "TempHome.h"

using Lyn::CredentialStore;
using Result = Lyn::CredentialStore::Result;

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

TEST(KeychainCredentialStoreTest, NoKeyringRemembersNothingAndWritesNoFile) {
    // A session bus that is not there: the keyring cannot be reached.
    SkyvaneTest::TempHome home;
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path().toUtf8() + "/no-such-bus");

    Lyn::KeychainCredentialStore store;
    EXPECT_EQ(store.writeSecret("SkyvaneTest", "13800000000", "secret"), Result::Failed);
    QByteArray secret = "stale";
    EXPECT_NE(store.readSecret("SkyvaneTest", "13800000000", secret), Result::Ok);
    EXPECT_TRUE(secret.isEmpty());

    // The library's plain-file fallback stays off: nothing lands in the home folder.
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    EXPECT_TRUE(files.isEmpty()) << files.join(", ").toStdString();

    qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
}
