// The simulated GPS receiver and conductivity module with their faults, read
// by the program's own receivers on the manual clock.
#include "DeviceSimOptions.h"
#include "SimulatedDevicePorts.h"

#include "acquisition/GpsPosition.h"
#include "acquisition/SMPObject.h"
#include "base/ManualTimeSource.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace terravox::loggersim {
namespace {

// The outcome of one GPS run: the latitude string the receiver holds, whether it parsed a heading,
// and its count of sentences dropped for bad checksums.
struct TGpsRun {
    std::string Latitude;
    bool Heading = false;
    std::size_t ChecksumDrops = 0;
};

// Wires a simulated GPS port straight into the program's receiver on a fresh manual clock. It then
// runs for the given whole seconds plus 10 ms.
TGpsRun RunGps(TSimulatedGpsConfig config, bool split, int seconds) {
    TManualTimeSource time;
    TSimulatedGpsPort port(time, config);
    port.SetSplit(split);
    TAppSettings settings;
    TProcessContext context;
    TGpsReceiver receiver(settings, context);
    port.SetBaudRate(config.BaudRate);
    port.SetDataCallback(
        [&](std::string_view bytes) { receiver.ApdGPSComPortTriggerAvail(bytes, nullptr); });
    port.Open();
    time.Advance(seconds * 1000 + 10);
    return {receiver.LatidudeStr, receiver.GPS_Heading.has_value(), receiver.ChecksumDrops};
}

TEST(SimulatedDeviceFaults, GpsFaultsReachTheReceiverAsTheirNamesSay) {
    // The table gives each fault name's expected effect: on the parsed position, on the heading
    // and on checksum drops.
    const struct {
        const char* Fault;
        bool Position;
        bool Heading;
        bool ChecksumDrops;
    } cases[] = {
        {"split", true, true, false},   {"line-ends", true, true, false},
        {"checksum", true, true, true}, {"garbage", true, true, true},
        {"no-fix", false, true, false}, {"empty-heading", true, false, false},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options = ParseGpsSimArguments(
            {"--link", "/tmp/x", "--position", "52.5,-4.25", "--fault", c.Fault}, error);
        ASSERT_TRUE(options) << error;
        const TGpsRun run = RunGps(options->Gps, options->Split, 6);
        // Only no-fix leaves the latitude empty, and only empty-heading leaves the heading unset.
        EXPECT_EQ(run.Latitude, c.Position ? "52.5000000000" : "") << c.Fault;
        EXPECT_EQ(run.Heading, c.Heading) << c.Fault;
        // Only the checksum and garbage faults should make the receiver drop sentences; split and
        // line-ends must reassemble cleanly.
        EXPECT_EQ(run.ChecksumDrops > 0, c.ChecksumDrops) << c.Fault;
    }
}

// Every measurement the module object reports through onSMPData, together with its count of
// discarded messages.
struct TModuleRun {
    std::vector<TSMPMeasValues> Read;
    std::size_t Discarded = 0;
};

// The program's module object reads the simulated module for `seconds`,
// with the tests' module calibration.
TModuleRun RunModule(TSimulatedModuleConfig config, bool split, int seconds) {
    TManualTimeSource time;
    TSimulatedModulePort port(time, std::move(config));
    port.SetSplit(split);
    TAppSettings settings;
    TProcessContext context;
    TSMPObject smp(context);
    // Loads the calibration from the fixtures directory. EXPECT rather than ASSERT lets the run go
    // on even if loading fails.
    EXPECT_TRUE(smp.loadSMPcalvaluesIniFile(
        std::filesystem::path(TERRAVOX_FIXTURES) / "calibration" / "module_smp.cal", settings));
    CopySMPConst(settings, smp.SMPparameters);
    TModuleRun run;
    smp.onSMPData = [&](TSMPObject&, const TSMPMeasValues& values) { run.Read.push_back(values); };
    port.SetBaudRate(1200);
    // The port is given its own device framing at 1200 baud, so the bytes reach the module object
    // intact.
    port.SetFraming(port.DeviceFraming());
    port.SetDataCallback([&](std::string_view bytes) { smp.handlecommdata(bytes); });
    port.Open();
    time.Advance(seconds * 1000 + 10);
    run.Discarded = smp.DiscardedMessages;
    return run;
}

// Read with the tests' module calibration, the built-in message is soil
// the charts can show, not a value left of the conductivity axis.
TEST(SimulatedDeviceFaults, TheModulesOwnMessageReadsAsPlausibleSoil) {
    const TModuleRun run = RunModule({}, false, 3);
    ASSERT_FALSE(run.Read.empty());
    const TSMPMeasValues& v = run.Read.back();
    // Conductivities in the message are scaled by 10000 to siemens per metre and must lie from
    // 0.05 to 0.3. Permittivities are scaled by 10 and must lie from 5 to 80. Temperature must lie
    // from 10 to 15.
    for (const double siemensPerMetre : {v.Ctotx / 10000.0, v.Ctoty / 10000.0}) {
        EXPECT_GE(siemensPerMetre, 0.05);
        EXPECT_LE(siemensPerMetre, 0.3);
    }
    for (const double permittivity : {v.Wtotx / 10.0, v.Wtoty / 10.0}) {
        EXPECT_GE(permittivity, 5.0);
        EXPECT_LE(permittivity, 80.0);
    }
    EXPECT_GE(v.Ttot, 10.0);
    EXPECT_LE(v.Ttot, 15.0);
}

TEST(SimulatedDeviceFaults, ModuleFaultsAreDiscardedAndSilenceIsSilent) {
    const struct {
        const char* Fault;
        bool Discards;
        int Messages; // in 15 seconds
    } cases[] = {
        {"split", false, 15},       {"bad-fields", true, 8}, {"noise", true, 8},
        {"no-separators", true, 8}, {"silence", false, 5},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options =
            ParseModuleSimArguments({"--link", "/tmp/x", "--fault", c.Fault}, error);
        ASSERT_TRUE(options) << error;
        const TModuleRun run = RunModule(options->Module, options->Split, 15);
        // The first message only brings the receiver in step.
        EXPECT_EQ(static_cast<int>(run.Read.size()), c.Messages - 1) << c.Fault;
        // Only faults that corrupt a message's content count as discarded; split and silence lose
        // nothing to parsing.
        EXPECT_EQ(run.Discarded > 0, c.Discards) << c.Fault;
    }
}

TEST(SimulatedDeviceFaults, ProgramOptionsAreCheckedBeforeAnythingRuns) {
    std::string error;
    const auto gps = ParseGpsSimArguments(
        {"--link", "/tmp/g", "--heading", "12.5", "--talker", "GN", "--baud", "4800"}, error);
    ASSERT_TRUE(gps) << error;
    EXPECT_EQ(gps->Gps.Heading.value_or(0.0), 12.5);
    EXPECT_EQ(gps->Gps.Talker, "GN");
    EXPECT_EQ(gps->Gps.BaudRate, 4800);
    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"--position", "52.5,4.5"},
                                               {"--link", "x", "--position", "91,0"},
                                               {"--link", "x", "--heading", "-1"},
                                               {"--link", "x", "--talker", "gp"},
                                               {"--link", "x", "--fault", "stuck"},
                                               {"--link"}}) {
        error.clear();
        // The last argument of each rejected list names the case in the failure message.
        EXPECT_FALSE(ParseGpsSimArguments(wrong, error)) << wrong.back();
        EXPECT_FALSE(error.empty()) << wrong.back();
    }
    // "checksum" is a GPS fault and is refused by the module parser, and a module run without
    // --link is refused too.
    EXPECT_FALSE(ParseModuleSimArguments({"--link", "x", "--fault", "checksum"}, error));
    EXPECT_FALSE(ParseModuleSimArguments({"--baud", "1200"}, error));
}

} // namespace
} // namespace terravox::loggersim
