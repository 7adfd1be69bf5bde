/*
 * Runs upload tokens through the adapter into an in-memory store that the test also holds, so what
 * one side writes can be looked up from the other. The case is one sequence on one shared store
 * (miss, write, read, remove, then a failing store), and each step relies on the state the earlier
 * ones left.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "Common/credential/MemoryCredentialStore.h"
#include "Common/credential/UploadCredentialAdapter.h"

using Lyn::MemoryCredentialStore;
using Lyn::UploadCredentialAdapter;

namespace {

// The upload library calls the adapter on its worker thread, never on the GUI thread.
template <typename F>
auto onWorker(F f) {
    // The explicit launch policy forces a new thread; the default one may defer f and run it
    // inside get() on the caller's thread. get() blocks until f is done, so the lambdas may
    // capture locals by reference.
    return std::async(std::launch::async, f).get();
}

}  // namespace

TEST(UploadCredentialAdapterTest, TokensGoToTheStoreUnderDatabaseAndPath) {
    auto memory = std::make_shared<MemoryCredentialStore>();
    UploadCredentialAdapter adapter(memory);
    const std::string service = "/home/u/.local/share/Skyvane/1001/upload.db";
    const std::string account = "/home/u/课件/第一课.pdf";
    using R = upload_credential_store::result;

    // Starts non-empty, so the check after the miss proves that the adapter clears the caller's
    // string.
    std::string token = "stale";
    EXPECT_EQ(onWorker([&] { return adapter.read_token(service, account, token); }), R::not_found);
    EXPECT_TRUE(token.empty());
    EXPECT_EQ(onWorker([&] { return adapter.write_token(service, account, "tok-1"); }), R::ok);
    QByteArray secret;
    ASSERT_EQ(memory->readSecret(QString::fromStdString(service), QStringLiteral("/home/u/课件/第一课.pdf"), secret),
              Lyn::CredentialStore::Result::Ok)
        << "service and account are the UTF-8 texts as given";
    EXPECT_EQ(secret, "tok-1");
    EXPECT_EQ(onWorker([&] { return adapter.read_token(service, account, token); }), R::ok);
    EXPECT_EQ(token, "tok-1");
    // The same account under another service misses: both texts form the key.
    EXPECT_EQ(onWorker([&] { return adapter.read_token("/other/upload.db", account, token); }), R::not_found);

    EXPECT_EQ(onWorker([&] { return adapter.remove_token(service, account); }), R::ok);
    EXPECT_EQ(onWorker([&] { return adapter.remove_token(service, account); }), R::ok) << "already gone";
    EXPECT_EQ(memory->size(), 0);

    // A failing keyring is a failure (the library then keeps the token in memory only).
    memory->setFailing(true);
    EXPECT_EQ(onWorker([&] { return adapter.write_token(service, account, "tok-2"); }), R::failed);
    EXPECT_EQ(onWorker([&] { return adapter.read_token(service, account, token); }), R::failed);
    EXPECT_EQ(onWorker([&] { return adapter.remove_token(service, account); }), R::failed);

    UploadCredentialAdapter none(nullptr);
    EXPECT_EQ(none.write_token(service, account, "x"), R::failed);
}
