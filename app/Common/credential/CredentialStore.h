#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace Lyn {

// The platform's store of secrets (the remembered login password, the upload library's tokens). One item
// per service name and account. Implementations: the desktop keyring (KeychainCredentialStore) and an
// in-memory one for tests (MemoryCredentialStore). Nothing here ever writes a secret to a file of ours.
//
// Two forms of every operation:
// - asynchronous, for the GUI thread (the settings store): the call returns at once and the answer comes
//   later through the event loop, so a keyring that asks to be unlocked or does not answer never stalls
//   the GUI and runs no events inside a caller;
// - blocking, for worker threads only (the upload library's own thread): the job runs on the GUI thread
//   while the worker waits for it. NEVER call the blocking form on the GUI thread: the job would wait for
//   the very thread that waits for it; such a call fails at once with a warning line.
// Stores are held by std::shared_ptr (the blocking form needs it to outlive a late answer).
class CredentialStore : public std::enable_shared_from_this<CredentialStore> {
public:
    enum class Result {
        Ok,
        NotFound,
        Failed,  // no keyring, access refused, timeout ...
    };
    // The outcome of one job; secret holds the item of a successful read, nothing otherwise.
    using Callback = std::function<void(Result result, const QByteArray& secret)>;

    // Longest wait of the blocking form (the keyring may ask to be unlocked).
    static constexpr int kBlockingTimeoutMs = 5000;

    virtual ~CredentialStore();

    // Start a job and return at once; done runs later on context's thread, never inside the call, and not
    // at all when context is destroyed first. Jobs of one store run in the order they were started. Call
    // on the thread of the application object.
    virtual void readSecretAsync(const QString& service, const QString& account, QObject* context, Callback done) = 0;
    virtual void writeSecretAsync(const QString& service, const QString& account, const QByteArray& secret,
                                  QObject* context, Callback done) = 0;
    // Removing an item that does not exist counts as success.
    virtual void removeSecretAsync(const QString& service, const QString& account, QObject* context, Callback done) = 0;

    // The blocking form (worker threads only, see above). Waits at most kBlockingTimeoutMs.
    virtual Result readSecret(const QString& service, const QString& account, QByteArray& secret);
    virtual Result writeSecret(const QString& service, const QString& account, const QByteArray& secret);
    virtual Result removeSecret(const QString& service, const QString& account);

protected:
    // Runs start (which begins one asynchronous job on the given context) on the application's thread and
    // waits for its answer.
    Result runBlocking(const std::function<void(CredentialStore& store, QObject* context, Callback done)>& start,
                       QByteArray* secret);
};

}  // namespace Lyn
