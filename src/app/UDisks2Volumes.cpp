/*
 * Asks the system bus's disk service for all its objects, reduces each one to the few properties
 * the listing needs, and keeps the mounted file systems of USB-attached drives. Every
 * object-manager or property-change signal leads to Refresh, which keeps at most one asynchronous
 * GetManagedObjects call out. Signals that arrive meanwhile fold into a single follow-up call.
 * TakeAnswer maps the reply by object path, picks the volumes with UsbVolumesOf, and emits Changed
 * only when a later answer differs from the one before.
 */
#include "app/UDisks2Volumes.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>

namespace terravox {

namespace {

const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
// The service waits for slow disks itself; beyond this it is not answering.
constexpr int AnswerTimeoutMs = 5000;

// Byte-string properties end in a NUL.
std::string ByteString(const QByteArray& bytes) {
    // Removes every trailing NUL; a NUL inside the text stays, and an array of only NULs gives an
    // empty string.
    std::string text = bytes.toStdString();
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

QByteArray BytesOf(const QVariant& value) {
    // A property from a bus reply can arrive as an undemarshalled QDBusArgument; a value already
    // held as a byte array is taken directly.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QByteArray>(value.value<QDBusArgument>());
    return value.toByteArray();
}

std::vector<std::string> MountPointsOf(const QVariant& value) {
    QList<QByteArray> list;
    if (value.canConvert<QDBusArgument>())
        list = qdbus_cast<QList<QByteArray>>(value.value<QDBusArgument>());
    else
        list = value.value<QList<QByteArray>>();
    std::vector<std::string> points;
    for (const QByteArray& bytes : list)
        if (const std::string point = ByteString(bytes); !point.empty())
            points.push_back(point);
    return points;
}

TUDisks2Object ObjectOf(const TDBusInterfaces& interfaces) {
    TUDisks2Object object;
    // An object may carry any mix of the three interfaces; each one found fills only its own
    // fields, and the others keep their defaults.
    if (const auto fs = interfaces.find(kFilesystem); fs != interfaces.end()) {
        object.HasFilesystem = true;
        object.MountPoints = MountPointsOf(fs->value(QStringLiteral("MountPoints")));
    }
    if (const auto block = interfaces.find(kBlock); block != interfaces.end()) {
        object.Device = ByteString(BytesOf(block->value(QStringLiteral("Device"))));
        object.Label = block->value(QStringLiteral("IdLabel")).toString().toStdString();
        object.Drive =
            block->value(QStringLiteral("Drive")).value<QDBusObjectPath>().path().toStdString();
    }
    if (const auto drive = interfaces.find(kDrive); drive != interfaces.end())
        object.ConnectionBus =
            drive->value(QStringLiteral("ConnectionBus")).toString().toStdString();
    return object;
}

} // namespace

void RegisterUDisks2Types() {
    static const bool registered = [] {
        qDBusRegisterMetaType<TDBusInterfaces>();
        qDBusRegisterMetaType<TDBusManagedObjects>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    (void)registered;
}

std::vector<TRemovableVolume> UsbVolumesOf(const std::map<std::string, TUDisks2Object>& objects) {
    std::vector<TRemovableVolume> volumes;
    for (const auto& [path, object] : objects) {
        if (!object.HasFilesystem || object.MountPoints.empty())
            continue;
        const auto drive = objects.find(object.Drive);
        // A block whose Drive is "/" or names no object in this answer is skipped, as is one whose
        // drive is not on "usb".
        if (drive == objects.end() || drive->second.ConnectionBus != "usb")
            continue;
        // Only the first mount point is kept; iterating the map yields the volumes in object-path
        // order.
        volumes.push_back({object.MountPoints.front(), object.Label, object.Device});
    }
    return volumes;
}

std::unique_ptr<TUDisks2Volumes>
TUDisks2Volumes::Connect(const QDBusConnection& bus, IDiagnostics& diagnostics, QObject* parent) {
    // The service check is a blocking call on the bus; without the service, no object is made.
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered(Service).value())
        return nullptr;
    return std::unique_ptr<TUDisks2Volumes>(new TUDisks2Volumes(bus, diagnostics, parent));
}

TUDisks2Volumes::TUDisks2Volumes(const QDBusConnection& bus, IDiagnostics& diagnostics,
                                 QObject* parent)
    : QObject(parent), FBus(bus), FDiagnostics(diagnostics) {
    RegisterUDisks2Types();
    // A drive coming or going adds or removes objects; a mount changes a
    // file system's properties.
    FBus.connect(Service, kRoot, kObjectManager, QStringLiteral("InterfacesAdded"), this,
                 SLOT(OnServiceSignal()));
    FBus.connect(Service, kRoot, kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                 SLOT(OnServiceSignal()));
    // An empty path takes PropertiesChanged from every object of the service, not only from the
    // root.
    FBus.connect(Service, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(OnServiceSignal()));
    Refresh();
}

void TUDisks2Volumes::OnServiceSignal() {
    Refresh();
}

void TUDisks2Volumes::Refresh() {
    // One question at a time; signals meanwhile ask once more afterwards.
    if (FAsking) {
        FAskAgain = true;
        return;
    }
    FAsking = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, kRoot, kObjectManager,
                                                             QStringLiteral("GetManagedObjects"));
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call, AnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // deleteLater is used because the watcher is still emitting this signal.
        w->deleteLater();
        // Cleared before TakeAnswer and the repeat below, so that this Refresh sends a call
        // instead of only setting FAskAgain again.
        FAsking = false;
        TakeAnswer(*w);
        if (FAskAgain) {
            FAskAgain = false;
            Refresh();
        }
    });
}

void TUDisks2Volumes::TakeAnswer(const QDBusPendingCallWatcher& answer) {
    const QDBusPendingReply<TDBusManagedObjects> reply = answer;
    // On an error, including a timeout after AnswerTimeoutMs, the last list and FAnswered stay as
    // they were and no Changed is emitted.
    if (reply.isError()) {
        FDiagnostics.Warning("The disk service did not list the drives: " +
                             reply.error().message().toStdString());
        return;
    }
    std::map<std::string, TUDisks2Object> objects;
    const TDBusManagedObjects managed = reply.value();
    for (auto it = managed.begin(); it != managed.end(); ++it)
        objects[it.key().path().toStdString()] = ObjectOf(it.value());
    std::vector<TRemovableVolume> volumes = UsbVolumesOf(objects);
    const auto same = [](const TRemovableVolume& a, const TRemovableVolume& b) {
        return a.MountPoint == b.MountPoint && a.Device == b.Device && a.Label == b.Label;
    };
    // The first answer only sets FAnswered. After that, any difference in count, order or a field
    // emits Changed, for example one volume's new label.
    const bool changed = FAnswered && !std::equal(volumes.begin(), volumes.end(), FVolumes.begin(),
                                                  FVolumes.end(), same);
    FAnswered = true;
    FVolumes = std::move(volumes);
    if (changed)
        emit Changed();
}

} // namespace terravox
