/*
 * Watches for USB drives coming and going and lists their mounted volumes. It uses the disk
 * service when UseUDisks2 supplies one, and otherwise the kernel's mount table and sysfs. Two
 * sources wake the check: the mount-info file, flagged on each mount change, and a watcher on the
 * device folder. Both only restart a 250 ms single-shot timer, so a burst of events gives one
 * Recheck. Recheck compares mount points and device-file names with the last ones and reports an
 * arrival, a removal or both to the handler.
 */
#include "app/UsbDrives.h"

#include "app/UDisks2Volumes.h"

#include "base/MountInfo.h"
#include "base/MountTableDrives.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QStorageInfo>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace terravox {

namespace {

constexpr int SettleMs = 250;

// Lines that do not parse, that are not volumes, or whose source yields no block-device name are
// skipped.
template <class F> void ForEachUsbVolume(const QString& mountInfo, const QString& sysBlock, F f) {
    std::ifstream in(mountInfo.toStdString());
    std::string line;
    while (std::getline(in, line)) {
        const std::optional<TMountEntry> entry = ParseMountInfoLine(line);
        if (!entry || entry->Kind != TMountKind::mkVolume)
            continue;
        const std::string name = BlockDeviceName(entry->Source);
        if (name.empty())
            continue;
        // The class link leads to the device's place on its bus.
        const QString resolved =
            QFileInfo(sysBlock + "/" + QString::fromStdString(name)).canonicalFilePath();
        if (IsUsbSysfsPath(resolved.toStdString()))
            f(*entry);
    }
}

} // namespace

TUSBDrive::TUSBDrive(QObject* parent, const QString& mountInfo, const QString& sysBlock,
                     const QString& devFolder)
    : QObject(parent), FMountInfo(mountInfo), FSysBlock(sysBlock), FDevFolder(devFolder),
      FDevWatcher(new QFileSystemWatcher(this)), FSettle(new QTimer(this)) {
    // These first sets are the baseline, so drives present at start are not reported as arrivals.
    FVolumes = MountedVolumes();
    FDevices = DeviceFiles();
    FSettle->setSingleShot(true);
    FSettle->setInterval(SettleMs);
    connect(FSettle, &QTimer::timeout, this, [this] { Recheck(); });
    // The kernel marks the mount table exceptional on every change.
    FMountInfoFd = ::open(FMountInfo.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (FMountInfoFd >= 0) {
        FMountNotifier = new QSocketNotifier(FMountInfoFd, QSocketNotifier::Exception, this);
        connect(FMountNotifier, &QSocketNotifier::activated, this, [this] { FSettle->start(); });
    }
    FDevWatcher->addPath(FDevFolder);
    connect(FDevWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FSettle->start(); });
}

TUSBDrive::~TUSBDrive() {
    // The notifier is deleted before its descriptor is closed, so it never watches a closed
    // descriptor.
    delete FMountNotifier;
    if (FMountInfoFd >= 0)
        ::close(FMountInfoFd);
}

void TUSBDrive::UseUDisks2(std::unique_ptr<TUDisks2Volumes> volumes) {
    FUDisks = std::move(volumes);
    if (!FUDisks)
        return;
    connect(FUDisks.get(), &TUDisks2Volumes::Changed, this, [this] { Recheck(); });
    // The baseline is taken again from the service's list, so the next Recheck compares volumes
    // from the same source.
    FVolumes = MountedVolumes();
}

std::vector<TRemovableVolume> TUSBDrive::GetUSBLogicalDriveLetter() {
    if (FUDisks)
        return FUDisks->Volumes();
    std::vector<TRemovableVolume> volumes;
    ForEachUsbVolume(FMountInfo, FSysBlock, [&](const TMountEntry& entry) {
        const QStorageInfo storage(QString::fromStdString(entry.MountPoint));
        // The label is QStorageInfo's name for the mount point, and the device is the mount
        // entry's source.
        volumes.push_back({entry.MountPoint, storage.name().toStdString(), entry.Source});
    });
    return volumes;
}

std::optional<std::filesystem::path> TUSBDrive::VolumeRoot(const std::filesystem::path& path) {
    return TMountTableDrives(FMountInfo.toStdString(), FSysBlock.toStdString()).VolumeRoot(path);
}

std::set<std::string> TUSBDrive::MountedVolumes() const {
    std::set<std::string> volumes;
    if (FUDisks) {
        for (const TRemovableVolume& volume : FUDisks->Volumes())
            volumes.insert(volume.MountPoint.string());
        return volumes;
    }
    ForEachUsbVolume(FMountInfo, FSysBlock,
                     [&](const TMountEntry& entry) { volumes.insert(entry.MountPoint); });
    return volumes;
}

std::set<std::string> TUSBDrive::DeviceFiles() const {
    std::set<std::string> names;
    const QStringList entries =
        QDir(FDevFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        names.insert(entry.toStdString());
    return names;
}

void TUSBDrive::Recheck() {
    const std::set<std::string> volumes = MountedVolumes();
    const std::set<std::string> devices = DeviceFiles();
    // grew tells whether `now` holds a name that `before` lacks; for example {a,b} after {a} is an
    // arrival only.
    const auto grew = [](const std::set<std::string>& now, const std::set<std::string>& before) {
        for (const std::string& name : now)
            if (before.count(name) == 0)
                return true;
        return false;
    };
    const bool arrival = grew(volumes, FVolumes) || grew(devices, FDevices);
    // One Recheck can report both, for example when a stick is swapped within the settle time; the
    // arrival is reported first.
    const bool removal = grew(FVolumes, volumes) || grew(FDevices, devices);
    FVolumes = volumes;
    FDevices = devices;
    // The sets are updated even without a handler, so a handler set later is not given changes
    // made before it.
    if (!FHandler)
        return;
    if (arrival)
        FHandler(TDeviceChange::dcArrival);
    if (removal)
        FHandler(TDeviceChange::dcRemoveComplete);
}

} // namespace terravox
