#include "platform/KeychainOperator.h"

#include "platform/SecretCollectionState.h"

#include <qt6keychain/keychain.h>

namespace kavri {

namespace {

KeychainStatus statusOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError:
        return {KeychainStatus::Kind::ok, {}};
    case QKeychain::EntryNotFound: {
        // A locked collection also reads as "not found": believe it only from an open one.
        const auto collection = defaultSecretCollectionState();
        if (!collection.readable)
            return {KeychainStatus::Kind::unavailable, QString::fromStdString(collection.problem)};
        return {KeychainStatus::Kind::notFound, job.errorString()};
    }
    default:
        return {KeychainStatus::Kind::unavailable, job.errorString()};
    }
}

template <class Job> Job* makeJob(const QString& service, const QString& account) {
    auto* job = new Job(service);
    job->setKey(account);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    return job;
}

} // namespace

KeychainOperator::KeychainOperator(QString account)
    : account_(std::move(account)) {}

void KeychainOperator::read(const QString& service, std::function<void(const KeychainReadResult&)> done) {
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service, account_);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        done(KeychainReadResult{statusOf(*job), job->binaryData()});
    });
    job->start();
}

void KeychainOperator::save(const QByteArray& data, const QString& service,
                            std::function<void(const KeychainStatus&)> done) {
    auto* job = makeJob<QKeychain::WritePasswordJob>(service, account_);
    job->setBinaryData(data);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, done = std::move(done)] { done(statusOf(*job)); });
    job->start();
}

void KeychainOperator::remove(const QString& service, std::function<void(const KeychainStatus&)> done) {
    auto* job = makeJob<QKeychain::DeletePasswordJob>(service, account_);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        auto status = statusOf(*job);
        if (status.kind == KeychainStatus::Kind::notFound)
            status = {KeychainStatus::Kind::ok, {}};
        done(status);
    });
    job->start();
}

} // namespace kavri
