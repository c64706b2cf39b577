#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace terravox {

// One program per user: a lock file in the runtime folder. The lock names its
// process, so a run that crashed leaves no lock that stops the next start.
class TSingleInstanceGuard {
public:
    // `folder` empty: the user's runtime folder (the temporary folder where
    // there is none).
    explicit TSingleInstanceGuard(const QString& folder = QString());
    TSingleInstanceGuard(const TSingleInstanceGuard&) = delete;
    TSingleInstanceGuard& operator=(const TSingleInstanceGuard&) = delete;

    // False while another running program holds the lock.
    bool Acquired() const { return FAcquired; }
    QString LockFileName() const { return FFileName; }

    // `title` and " is already running."; without one, the program's title
    // as it stands before the program names itself: the executable's file
    // name without extension.
    static QString AlreadyRunningText(const QString& title);
    static QString AlreadyRunningText();

private:
    QString FFileName;
    std::unique_ptr<QLockFile> FLock;
    bool FAcquired = false;
};

} // namespace terravox
