// The GPS and module simulator programs on pseudo-terminals, read through the
// serial port the recorder uses and the program's own receivers.
#include "ChildProcess.h"
#include "PosixSerialPort.h"
#include "RealTimeSource.h"
#include "RunLoop.h"

#include "acquisition/GpsPosition.h"
#include "acquisition/SMPObject.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace terravox::cli {
namespace {

using namespace std::chrono_literals;
using testing::TChildProcess;
using TClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

bool PseudoTerminalsExist() {
    // Opening a master side and closing it again only checks that the system can hand out a
    // pseudo-terminal.
    const int probe = posix_openpt(O_RDWR | O_NOCTTY);
    if (probe < 0)
        return false;
    close(probe);
    return true;
}

fs::path LinkPath(const char* name) {
    // The process id in the name keeps concurrent test runs from sharing one link path.
    return fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
}

// Bytes from the device at `baud` and `framing`, handed to `receive` for
// `limit` or until `done`.
bool ReadDevice(const fs::path& link, int baud, TSerialFraming framing,
                const std::function<void(std::string_view)>& receive,
                const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The port is configured before Open and closed at the end, so each call can listen at a new
    // baud rate and framing. The result is false only when the port fails to open. Whether
    // anything arrived is left to the caller's checks.
    TRealTimeSource time;
    TRunLoop loop(time);
    TPosixSerialPort port(link.string(), loop);
    port.SetBaudRate(baud);
    port.SetFraming(framing);
    port.SetDataCallback(receive);
    if (!port.Open())
        return false;
    const auto end = TClock::now() + limit;
    // The deadline is tested only between RunOnce(20) calls, so a call may run a little past
    // limit.
    while (TClock::now() < end && !done())
        loop.RunOnce(20);
    port.Close();
    return true;
}

TEST(DeviceSimPrograms, TheGpsIsHeardAtItsBaudRateWithItsFaults) {
    if (!PseudoTerminalsExist())
        GTEST_SKIP() << "this system has no pseudo-terminals";
    const fs::path link = LinkPath("terravox-gps-sim");
    TChildProcess gps({TERRAVOX_GPS_SIM_PROGRAM, "--link", link.string(), "--position",
                       "-19.4840833333,24.1751", "--baud", "9600", "--fault", "split", "--fault",
                       "checksum", "--fault", "garbage"},
                      {});
    ASSERT_TRUE(gps.Started());
    // The simulator reports "serving" before the link is read, so the first ReadDevice call finds
    // it.
    ASSERT_TRUE(gps.WaitForReport("serving", 10s)) << gps.Err;

    TAppSettings settings;
    TProcessContext context;
    TGpsReceiver receiver(settings, context);
    const auto feed = [&](std::string_view bytes) {
        // Each chunk goes to the receiver as read, with a null second argument, so a sentence
        // split across reads must be joined by the receiver.
        receiver.ApdGPSComPortTriggerAvail(bytes, nullptr);
    };
    // At the receiver's default baud rate nothing gets through.
    ASSERT_TRUE(ReadDevice(
        link, 115200, {}, feed, [] { return false; }, 2500ms));
    EXPECT_TRUE(receiver.LatidudeStr.empty());
    EXPECT_EQ(receiver.ChecksumDrops, 0u);

    // At 9600 8N1 the position comes, split and between bad sentences.
    ASSERT_TRUE(ReadDevice(
        link, 9600, {}, feed, [&] { return receiver.ChecksumDrops > 0 && receiver.GPS_Heading; },
        6s));
    // The simulator was given a latitude of -19.4840833333, and it comes back unsigned with "S" as
    // the hemisphere. The longitude 24.1751 is padded to ten decimals.
    EXPECT_EQ(receiver.LatidudeStr, "19.4840833333");
    EXPECT_EQ(receiver.NortSouthStr, "S");
    EXPECT_EQ(receiver.LongitudeStr, "24.1751000000");
    EXPECT_GT(receiver.ChecksumDrops, 0u);
    EXPECT_DOUBLE_EQ(*receiver.GPS_Heading, 90.0);
    gps.Signal(SIGTERM);
    EXPECT_EQ(gps.WaitForExit(5s), 0) << gps.Err;
    // On SIGTERM the simulator exits with code 0 and removes its link.
    EXPECT_FALSE(fs::exists(link));
}

TEST(DeviceSimPrograms, TheModuleIsHeardAt1200BaudOnly) {
    if (!PseudoTerminalsExist())
        GTEST_SKIP() << "this system has no pseudo-terminals";
    const fs::path link = LinkPath("terravox-module-sim");
    TChildProcess module({TERRAVOX_MODULE_SIM_PROGRAM, "--link", link.string(), "--fault", "noise",
                          "--fault", "split"},
                         {});
    ASSERT_TRUE(module.Started());
    ASSERT_TRUE(module.WaitForReport("serving", 10s)) << module.Err;

    TAppSettings settings;
    TProcessContext context;
    TSMPObject smp(context);
    ASSERT_TRUE(smp.loadSMPcalvaluesIniFile(
        fs::path(TERRAVOX_FIXTURES) / "calibration" / "module_smp.cal", settings));
    // Runs after the calibration load, so it works from the loaded values.
    CopySMPConst(settings, smp.SMPparameters);
    int messages = 0;
    // The callback only counts finished messages. The test needs at least two at 1200 baud.
    smp.onSMPData = [&](TSMPObject&, const TSMPMeasValues&) { ++messages; };
    const auto feed = [&](std::string_view bytes) { smp.handlecommdata(bytes); };

    // At another speed: silence.
    ASSERT_TRUE(ReadDevice(
        link, 2400, TSerialFraming{7, TParity::paNone, TStopBits::sbOne}, feed,
        [] { return false; }, 2500ms));
    EXPECT_EQ(messages, 0);

    ASSERT_TRUE(ReadDevice(
        link, 1200, TSerialFraming{7, TParity::paNone, TStopBits::sbOne}, feed,
        [&] { return messages >= 2; }, 8s));
    EXPECT_GE(messages, 2);
    // A nonzero Ctotx shows the calibrated conversion ran on the received data, not just the
    // message framing.
    EXPECT_NE(smp.SMPMeasValues.Ctotx, 0.0);
    module.Signal(SIGTERM);
    EXPECT_EQ(module.WaitForExit(5s), 0) << module.Err;
}

} // namespace
} // namespace terravox::cli
