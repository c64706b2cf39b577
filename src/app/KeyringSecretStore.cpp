/*
 * Stores secrets in the desktop keyring through QtKeychain jobs under one service name, and
 * insecure fallback is off on every job. RunJob runs each job synchronously in a local event loop
 * capped at TimeoutMs. Available probes once by reading a fixed key and caches the answer for the
 * object's life. When that answer is false, Load and Save return nothing or false without starting
 * a job.
 */
#include "app/KeyringSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace terravox {

namespace {

constexpr const char* kProbeKey = "terravox-keyring-probe";

// Runs a keyring job to its end, or until the timeout; false on timeout.
bool RunJob(QKeychain::Job& job) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(TKeyringSecretStore::TimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finishes inside start() needs no loop; otherwise exec would wait out the whole
    // timeout.
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace

TKeyringSecretStore::TKeyringSecretStore(QString service) : FService(std::move(service)) {}

bool TKeyringSecretStore::Available() const {
    if (!FAvailable) {
        // A missing entry is an answer from a working keyring; anything else is not.
        QKeychain::ReadPasswordJob job(FService);
        // Auto-delete is off because the job lives on the stack.
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(QString::fromLatin1(kProbeKey));
        // A timeout or any other error caches false, and later calls never probe again.
        FAvailable = RunJob(job) &&
                     (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    }
    return *FAvailable;
}

std::optional<std::string> TKeyringSecretStore::Load(std::string_view name) const {
    if (!Available())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(FService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // A missing entry, like any other error or a timeout, yields nullopt.
    if (!RunJob(job) || job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData().toStdString();
}

bool TKeyringSecretStore::Save(std::string_view name, std::string_view secret) {
    if (!Available())
        return false;
    QKeychain::WritePasswordJob job(FService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    job.setTextData(QString::fromUtf8(secret.data(), static_cast<qsizetype>(secret.size())));
    return RunJob(job) && job.error() == QKeychain::NoError;
}

} // namespace terravox
