#pragma once

// The volumes on USB disks as the disk service of the system bus tells them:
// it knows which bus a drive hangs on and where its file systems are mounted,
// and it says so when that changes.

#include "base/Diagnostics.h"
#include "base/RemovableDrives.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusPendingCallWatcher;

#include <map>
#include <memory>
#include <string>
#include <vector>

// What the service's object manager answers: interfaces with their
// properties, by object path.
using TDBusInterfaces = QMap<QString, QVariantMap>;
using TDBusManagedObjects = QMap<QDBusObjectPath, TDBusInterfaces>;
Q_DECLARE_METATYPE(TDBusInterfaces)
Q_DECLARE_METATYPE(TDBusManagedObjects)

namespace terravox {

// Makes the answer's types known to the bus; safe to call more than once.
void RegisterUDisks2Types();

// One object of the disk service, reduced to what the listing needs.
struct TUDisks2Object {
    bool HasFilesystem = false;
    std::vector<std::string> MountPoints;
    // The block device file and the label of a block object.
    std::string Device;
    std::string Label;
    // The drive object a block object belongs to ("/" for none).
    std::string Drive;
    // For drive objects: "usb", "sdio", "ieee1394" or empty.
    std::string ConnectionBus;
};

// The mounted file systems on drives attached by USB, ordered by object path;
// a pure function over the service's objects, keyed by object path.
std::vector<TRemovableVolume> UsbVolumesOf(const std::map<std::string, TUDisks2Object>& objects);

class TUDisks2Volumes final : public QObject {
    Q_OBJECT

public:
    inline static const QString Service = QStringLiteral("org.freedesktop.UDisks2");

    // Nullptr when the bus has no disk service. A service that stops
    // answering is recorded in `diagnostics`; the last list stays.
    static std::unique_ptr<TUDisks2Volumes>
    Connect(const QDBusConnection& bus, IDiagnostics& diagnostics, QObject* parent = nullptr);

    // The volumes as the last answer of the service gave them. The service is
    // asked without waiting, so the list is empty until its first answer.
    const std::vector<TRemovableVolume>& Volumes() const { return FVolumes; }

signals:
    // The service answered with a list other than its last one; its first
    // answer is the baseline, not a change.
    void Changed();

private:
    TUDisks2Volumes(const QDBusConnection& bus, IDiagnostics& diagnostics, QObject* parent);
    void TakeAnswer(const QDBusPendingCallWatcher& answer);
    void Refresh();

private slots:
    void OnServiceSignal();

private:
    QDBusConnection FBus;
    IDiagnostics& FDiagnostics;
    std::vector<TRemovableVolume> FVolumes;
    bool FAnswered = false;
    bool FAsking = false;
    bool FAskAgain = false;
};

} // namespace terravox
