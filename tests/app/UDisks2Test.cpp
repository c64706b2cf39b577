// The disk service's view of USB volumes: the pure listing over its objects,
// and the whole path over a private message bus with a stand-in service that
// mounts and unmounts a stick.

#include "app/UDisks2Volumes.h"
#include "app/UsbDrives.h"
#include "base/Diagnostics.h"

#include "../base/TempFolder.h"
#include "MainFormWorld.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace terravox {
namespace {

namespace fs = std::filesystem;

const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");

// Of the six block objects built below, only sdb1 has a file system, at least one mount point, and
// a drive that is present in the map with ConnectionBus "usb"; the listing is expected to keep
// only that one.
TEST(UDisks2, ListsMountedFileSystemsOfUsbDrivesOnly) {
    std::map<std::string, TUDisks2Object> objects;
    const std::string drives = "/org/freedesktop/UDisks2/drives/";
    const std::string blocks = "/org/freedesktop/UDisks2/block_devices/";
    // A drive object carries only its bus here; "Disk" with an empty bus stands for a drive that
    // is not on USB.
    const auto drive = [&](const char* name, const char* bus) {
        TUDisks2Object object;
        object.ConnectionBus = bus;
        objects[drives + name] = object;
    };
    drive("Stick", "usb");
    drive("Disk", "");
    // Each file-system object gets the device "/dev/<name>", the label <name> and the drive path
    // it belongs to.
    const auto fileSystem = [&](const char* name, std::vector<std::string> points,
                                const std::string& driveObject) {
        TUDisks2Object object;
        object.HasFilesystem = true;
        object.MountPoints = std::move(points);
        object.Device = std::string("/dev/") + name;
        object.Label = name;
        object.Drive = driveObject;
        objects[blocks + name] = object;
    };
    fileSystem("sdb1", {"/media/u/STICK", "/mnt/again"}, drives + "Stick");
    fileSystem("sdb2", {}, drives + "Stick");                // not mounted
    fileSystem("sda1", {"/"}, drives + "Disk");              // a fixed disk
    fileSystem("loop0", {"/snap/core"}, "/");                // no drive at all
    fileSystem("sdc1", {"/media/u/GONE"}, drives + "Other"); // its drive went first
    TUDisks2Object wholeDisk;                                // a block device without a file system
    wholeDisk.Device = "/dev/sdb";
    wholeDisk.Drive = drives + "Stick";
    objects[blocks + "sdb"] = wholeDisk;

    // Each other object fails one condition: sdb2 has no mount point, sda1's drive has an empty
    // bus, loop0 and sdc1 name drive paths absent from the map, and sdb has no file system.
    const std::vector<TRemovableVolume> volumes = UsbVolumesOf(objects);
    ASSERT_EQ(volumes.size(), 1u);
    // sdb1 has two mount points; only the first is expected in the result.
    EXPECT_EQ(volumes[0].MountPoint, fs::path("/media/u/STICK"));
    EXPECT_EQ(volumes[0].Device, "/dev/sdb1");
    EXPECT_EQ(volumes[0].Label, "sdb1");
}

// The disk service as far as the program asks it: the object manager's list,
// and the signals a mount and an unmount send.
class TStandInDiskService final : public QDBusVirtualObject {
public:
    // The connection is kept so PlugStick and Unmount can send signals outside any incoming call.
    explicit TStandInDiskService(QDBusConnection bus) : FBus(std::move(bus)) {}

    // Only GetManagedObjects is answered, with the current Objects map as the reply; every other
    // member returns false and so counts as unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("GetManagedObjects"))
            return false;
        // Counted so the test can wait until the program has fetched the object list once.
        ++Asked;
        connection.send(message.createReply(QVariant::fromValue(Objects)));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    // Adds a USB drive and the block device sdb1 with a mounted file system to Objects, then
    // announces sdb1 with InterfacesAdded carrying its interfaces.
    void PlugStick(const QString& mountPoint) {
        const QDBusObjectPath drive(kRoot + "/drives/Stick");
        Objects[drive][QStringLiteral("org.freedesktop.UDisks2.Drive")] = {
            {QStringLiteral("ConnectionBus"), QStringLiteral("usb")}};
        const QDBusObjectPath block(kRoot + "/block_devices/sdb1");
        // Byte strings end in a NUL on the wire.
        TDBusInterfaces& interfaces = Objects[block];
        // "/dev/sdb1" is 9 characters, so a length of 10 includes the closing NUL.
        interfaces[QStringLiteral("org.freedesktop.UDisks2.Block")] = {
            {QStringLiteral("Device"), QByteArray("/dev/sdb1", 10)},
            {QStringLiteral("IdLabel"), QStringLiteral("STICK")},
            {QStringLiteral("Drive"), QVariant::fromValue(drive)}};
        // interfaces refers into Objects[block], so this must run before the signal is filled in:
        // it adds the Filesystem interface that the signal then carries.
        SetMountPoint(mountPoint);
        QDBusMessage added =
            QDBusMessage::createSignal(kRoot, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                       QStringLiteral("InterfacesAdded"));
        added << QVariant::fromValue(block) << QVariant::fromValue(interfaces);
        FBus.send(added);
    }
    // Clears the mount point and sends PropertiesChanged from sdb1's path; the changed map is
    // empty and MountPoints is only listed as invalidated, so the signal carries no new value.
    void Unmount() {
        SetMountPoint({});
        QDBusMessage changed = QDBusMessage::createSignal(
            kRoot + "/block_devices/sdb1", QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.freedesktop.UDisks2.Filesystem") << QVariantMap()
                << QStringList{QStringLiteral("MountPoints")};
        FBus.send(changed);
    }

    // The state each GetManagedObjects reply returns; PlugStick and Unmount edit it before
    // signalling.
    TDBusManagedObjects Objects;
    int Asked = 0;

private:
    // An empty mount point gives an empty list (unmounted); otherwise one UTF-8 byte string with a
    // NUL appended. The whole Filesystem interface is replaced each time.
    void SetMountPoint(const QString& mountPoint) {
        QList<QByteArray> points;
        if (!mountPoint.isEmpty())
            points << mountPoint.toUtf8().append('\0');
        Objects[QDBusObjectPath(kRoot + "/block_devices/sdb1")]
               [QStringLiteral("org.freedesktop.UDisks2.Filesystem")] = {
                   {QStringLiteral("MountPoints"), QVariant::fromValue(points)}};
    }

    QDBusConnection FBus;
};

// A message bus of the test's own, so nothing depends on the machine's.
class PrivateBus : public ::testing::Test {
protected:
    // Starts a session dbus-daemon in the foreground that prints its address on stdout; if it does
    // not start or print within 5 s each, Address stays empty, and the test asserts on that first.
    PrivateBus() {
        testing::TestApp();
        RegisterUDisks2Types();
        FDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (FDaemon.waitForStarted(5000) && FDaemon.waitForReadyRead(5000))
            Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
    }
    // Drops both named connections before killing the daemon; the names must match those the test
    // passes to Connect.
    ~PrivateBus() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        FDaemon.kill();
        FDaemon.waitForFinished(5000);
    }
    // The name identifies the connection for Qt, and the destructor disconnects by it.
    QDBusConnection Connect(const QString& name) {
        return QDBusConnection::connectToBus(Address, name);
    }

    QString Address;

private:
    QProcess FDaemon;
};

TEST_F(PrivateBus, AStickMountedAndUnmountedIsToldOnceEach) {
    ASSERT_FALSE(Address.isEmpty()) << "dbus-daemon did not start";
    std::ostringstream log;
    TStreamDiagnostics diagnostics(log);
    QDBusConnection program = Connect(QStringLiteral("program"));
    ASSERT_TRUE(program.isConnected());
    EXPECT_EQ(TUDisks2Volumes::Connect(program, diagnostics), nullptr)
        << "no disk service on the bus yet";

    QDBusConnection service = Connect(QStringLiteral("service"));
    TStandInDiskService disks(service);
    ASSERT_TRUE(service.registerVirtualObject(kRoot, &disks));
    ASSERT_TRUE(service.registerService(TUDisks2Volumes::Service));

    TTempFolder folder;
    fs::create_directories(folder / "dev");
    // Creates the mount table as an empty file.
    std::ofstream(folder / "mountinfo");
    TUSBDrive drives(nullptr, QString::fromStdString((folder / "mountinfo").string()),
                     QString::fromStdString((folder / "sys").string()),
                     QString::fromStdString((folder / "dev").string()));
    std::vector<TDeviceChange> changes;
    drives.SetChangeHandler([&](TDeviceChange change) { changes.push_back(change); });
    std::unique_ptr<TUDisks2Volumes> volumes = TUDisks2Volumes::Connect(program, diagnostics);
    ASSERT_NE(volumes, nullptr);
    drives.UseUDisks2(std::move(volumes));
    // Waits until the program has read the initial list, so the stick arrives by signal rather
    // than in that list.
    QTRY_COMPARE_WITH_TIMEOUT(disks.Asked, 1, 5000);

    disks.PlugStick(QStringLiteral("/media/u/STICK"));
    // QTRY macros run the event loop while polling, up to 5 s, so the queued D-Bus messages get
    // delivered.
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), std::size_t{1}, 5000);
    EXPECT_EQ(changes[0], TDeviceChange::dcArrival);
    const std::vector<TRemovableVolume> listed = drives.GetUSBLogicalDriveLetter();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].MountPoint, fs::path("/media/u/STICK"));
    EXPECT_EQ(listed[0].Device, "/dev/sdb1");
    // The label here comes from IdLabel, not from the device name as in the listing test.
    EXPECT_EQ(listed[0].Label, "STICK");

    disks.Unmount();
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), std::size_t{2}, 5000);
    EXPECT_EQ(changes[1], TDeviceChange::dcRemoveComplete);
    EXPECT_TRUE(drives.GetUSBLogicalDriveLetter().empty());
    // An empty log means no diagnostic was raised anywhere along the path.
    EXPECT_TRUE(log.str().empty()) << log.str();
}

} // namespace
} // namespace terravox
