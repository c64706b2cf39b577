#include "app/SingleInstance.h"

#include "base/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace terravox {

TSingleInstanceGuard::TSingleInstanceGuard(const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    FFileName = QDir(dir).filePath(QStringLiteral("terravox.lock"));
    FLock = std::make_unique<QLockFile>(FFileName);
    // Only a lock whose process is gone is stale; age alone never is, or a
    // program running for days would lose its guard.
    FLock->setStaleLockTime(0);
    FAcquired = FLock->tryLock(0);
}

QString TSingleInstanceGuard::AlreadyRunningText(const QString& title) {
    return title + QString::fromStdString(tr(" is already running."));
}

QString TSingleInstanceGuard::AlreadyRunningText() {
    return AlreadyRunningText(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

} // namespace terravox
