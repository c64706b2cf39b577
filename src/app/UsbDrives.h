#pragma once

// The volumes on USB disks of this machine, from the kernel's mount table and
// the block devices' places in sysfs, and the device changes that concern
// them: a volume mounted or unmounted (a stick is mounted a moment after it
// arrives, so the mount is the moment to look) and device files coming and
// going under /dev.

#include "base/RemovableDrives.h"

#include <QObject>
#include <QString>

#include <memory>
#include <set>
#include <string>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace terravox {

class TUDisks2Volumes;

class TUSBDrive final : public QObject, public IRemovableDrives {
    Q_OBJECT

public:
    // The files are given so tests can point them elsewhere.
    explicit TUSBDrive(QObject* parent = nullptr,
                       const QString& mountInfo = QStringLiteral("/proc/self/mountinfo"),
                       const QString& sysBlock = QStringLiteral("/sys/class/block"),
                       const QString& devFolder = QStringLiteral("/dev"));
    ~TUSBDrive() override;

    // Takes the volumes from the system's disk service instead of the mount
    // table, where the machine has one.
    void UseUDisks2(std::unique_ptr<TUDisks2Volumes> volumes);

    std::vector<TRemovableVolume> GetUSBLogicalDriveLetter() override;
    void SetChangeHandler(TChangeHandler handler) override { FHandler = std::move(handler); }
    // The mount point of any file system holding `path`: a media folder may
    // lie on any disk, not only on a USB volume.
    std::optional<std::filesystem::path> VolumeRoot(const std::filesystem::path& path) override;

    // Compares the mount table and /dev with what was seen last and reports
    // the difference; run by the notices, public for the tests.
    void Recheck();

private:
    std::set<std::string> MountedVolumes() const;
    std::set<std::string> DeviceFiles() const;

    std::unique_ptr<TUDisks2Volumes> FUDisks;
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
