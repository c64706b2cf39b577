#pragma once

// The volumes on USB disks of this machine, from the kernel's mount table and
// the block devices' places in sysfs, and the device changes that concern
// them: a volume mounted or unmounted (a stick is mounted a moment after it
// arrives, so the mount is the moment to look) and device files coming and
// going under /dev.

#include "base/RemovableDrives.h"

#include <QObject>
#include <QString>

#include <set>
#include <string>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace terravox {

class TUSBDrive final : public QObject, public IRemovableDrives {
    Q_OBJECT

public:
    // The files are given so tests can point them elsewhere.
    explicit TUSBDrive(QObject* parent = nullptr,
                       const QString& mountInfo = QStringLiteral("/proc/self/mountinfo"),
                       const QString& sysBlock = QStringLiteral("/sys/class/block"),
                       const QString& devFolder = QStringLiteral("/dev"));
    ~TUSBDrive() override;

    std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() override;
    void SetChangeHandler(TChangeHandler handler) override { FHandler = std::move(handler); }

    // Compares the mount table and /dev with what was seen last and reports
    // the difference; run by the notices, public for the tests.
    void Recheck();

private:
    std::set<std::string> MountedVolumes() const;
    std::set<std::string> DeviceFiles() const;

    QString FMountInfo;
    QString FSysBlock;
    QString FDevFolder;
    TChangeHandler FHandler;
    std::set<std::string> FVolumes;
    std::set<std::string> FDevices;
    int FMountInfoFd = -1;
    QSocketNotifier* FMountNotifier = nullptr;
    QFileSystemWatcher* FDevWatcher;
    // A device brings several files at once: one look after they settle.
    QTimer* FSettle;
};

} // namespace terravox
