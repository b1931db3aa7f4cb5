/*
 * Implements SecretStore on top of QtKeychain. Each operation builds a job of its own, hands it to
 * runJob(), which suspends until the job has finished, and then translates the job's error code.
 * The jobs share nothing but the service name, and failures are logged with the key, not the data.
 */
#include "platform/SecretStore.h"

#include "platform/PlatformLog.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace ludora {

namespace {

// The job may still be inside its own signal when we are done with it.
struct DeleteLater {
    // Deletion waits for the event loop, so a JobPtr may be dropped while the job's finished
    // signal is still on the stack.
    void operator()(QObject* object) const { object->deleteLater(); }
};
using JobPtr = std::unique_ptr<QKeychain::Job, DeleteLater>;

// Runs one job to its end. The job is owned here, not auto-deleted, so its
// result can be read after the signal.
QCoro::Task<JobPtr> runJob(JobPtr job) {
    job->setAutoDelete(false);
    // Without a usable keyring the job must fail rather than fall back to storing the secret as
    // plain text.
    job->setInsecureFallback(false);
    // The coroutine keeps ownership in `job` while it is suspended; the raw pointer only serves to
    // start and await it.
    QKeychain::Job* raw = job.get();
    raw->start();
    co_await qCoro(raw, &QKeychain::Job::finished);
    co_return job;
}

class KeychainStore final : public SecretStore {
public:
    explicit KeychainStore(QString service) : m_service(std::move(service)) {}

    QCoro::Task<ReadResult> read(QString key) override {
        JobPtr job(new QKeychain::ReadPasswordJob(m_service));
        job->setKey(key);
        auto done = co_await runJob(std::move(job));
        // This is the same object that was created above, handed back through runJob(), so the
        // downcast holds.
        auto* readJob = static_cast<QKeychain::ReadPasswordJob*>(done.get());
        switch (readJob->error()) {
        case QKeychain::NoError:
            co_return ReadResult{ReadStatus::Found, readJob->binaryData()};
        // A missing entry is a normal answer and is not logged. It is kept apart from Unavailable,
        // where the keyring could not say whether the entry exists.
        case QKeychain::EntryNotFound:
            co_return ReadResult{ReadStatus::Missing, {}};
        default:
            qCWarning(lcPlatform).noquote() << "keyring read failed:" << key << readJob->errorString();
            co_return ReadResult{ReadStatus::Unavailable, {}};
        }
    }

    QCoro::Task<bool> write(QString key, QByteArray data) override {
        JobPtr job(new QKeychain::WritePasswordJob(m_service));
        static_cast<QKeychain::WritePasswordJob*>(job.get())->setKey(key);
        static_cast<QKeychain::WritePasswordJob*>(job.get())->setBinaryData(data);
        auto done = co_await runJob(std::move(job));
        if (done->error() != QKeychain::NoError)
            qCWarning(lcPlatform).noquote() << "keyring write failed:" << key << done->errorString();
        co_return done->error() == QKeychain::NoError;
    }

    QCoro::Task<bool> remove(QString key) override {
        JobPtr job(new QKeychain::DeletePasswordJob(m_service));
        job->setKey(key);
        auto done = co_await runJob(std::move(job));
        // An entry that was not there counts as removed, so calling this twice for one key
        // succeeds both times.
        const bool removed = done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound;
        if (!removed)
            qCWarning(lcPlatform).noquote() << "keyring entry not removed:" << key << done->errorString();
        co_return removed;
    }

private:
    QString m_service;
};

} // namespace

std::shared_ptr<SecretStore> makeKeychainStore(const QString& service) {
    return std::make_shared<KeychainStore>(service);
}

} // namespace ludora
