// The GPS receiver and the conductivity module in whole soundings, with their
// simulators on the manual clock.
#include "ProcedureTestSupport.h"
#include "SimulatedDevicePorts.h"

#include "acquisition/ConductivityModule.h"
#include "acquisition/GpsPosition.h"

#include <fstream>
#include <sstream>

namespace terravox::testing {
namespace {

// The fixture is read in binary so its bytes, line endings included, reach the simulated port
// unchanged.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(TERRAVOX_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TRecordingModuleView final : public ISMPView {
public:
    void SetModuleIndicator(TModuleLamp lamp) override {
        // Only changes of colour are recorded: a lamp equal to the last recorded one is dropped.
        // The sequence checked below therefore lists colour changes, not every call.
        if (Lamps.empty() || Lamps.back() != lamp)
            Lamps.push_back(lamp);
    }
    void ShowSMPPanels(const TSMPPanels& panels) override { Panels = panels; }
    // The address of the list is kept, so the test can check that the window draws the module's
    // own list and not a copy.
    void ShowModuleSignals(TSignalList& moduleSignals) override { Shown = &moduleSignals; }
    std::vector<TModuleLamp> Lamps;
    TSignalList* Shown = nullptr;
    TSMPPanels Panels;
};

struct TDevicesWorld : TProcedureWorld {
    // `ports`: the devices are chosen; without, neither has a port.
    explicit TDevicesWorld(bool ports = true) {
        Settings.UseGPS = true;
        Settings.DistanceTowerGPSAntenna = 2.0;
        Settings.UseSMP = true;
        Settings.SMPFileName =
            (std::filesystem::path(TERRAVOX_FIXTURES) / "calibration" / "module_smp.cal").string();
        // The world's seams are copied with the sounding file factory and zero values reader
        // cleared, and the acquisition is rebuilt with these seams and the two simulated ports.
        TSoundingProcedureSeams seams = Seams;
        seams.SoundingFileFactory = nullptr;
        seams.ZeroValuesReader = nullptr;
        Acquisition = BuildAcquisition({.Seams = seams,
                                        .GpsPort = ports ? &Gps : nullptr,
                                        .ModulePort = ports ? &ModulePort : nullptr});
        // The module's view is set before any test runs, so the first lamp set during set-up is
        // recorded.
        Acquisition->Module()->SetView(&ModuleView);
        Observed(Acquisition->Procedure());
    }
    // The procedure holds the ports below: it goes before them.
    ~TDevicesWorld() {
        // Acquisition lives in the base, and Gps and ModulePort are members of this derived type.
        // Without this reset they would be destroyed first, while the acquisition still held them.
        Procedure = nullptr;
        Acquisition.reset();
    }

    // The GPS simulator replays the recorded NMEA log on the world's manual clock, so only
    // Time.Advance moves it forward.
    loggersim::TSimulatedGpsPort Gps{Time, {.Replay = ReadFixture("nmea/gpsd__hemi.log")}};
    loggersim::TSimulatedModulePort ModulePort{Time};
    TRecordingModuleView ModuleView;
};

TEST(GpsAndModule, NextStoresTheGpsPositionAndTheModuleFeedsEverySample) {
    TDevicesWorld world;
    world.Procedure->StartCPTClick();
    world.FillInfoPage();
    ASSERT_TRUE(world.Gps.IsOpen());
    // The clock moves a second at a time, for at most 400 s, until the replay has been fully read.
    for (int s = 0; s < 400 && !world.Gps.ReplayDone(); ++s)
        world.Time.Advance(1000);
    ASSERT_TRUE(world.Gps.ReplayDone());
    const TCptInfoFields& page = world.Log.Current->Info.Shown;
    EXPECT_EQ(page.CoorNorthSouth, "42.3637271591151");
    EXPECT_EQ(page.CoorEastWest, "71.032420958461");

    world.Prompts.Script.Expect(TPromptKind::pkConfirmation,
                                "Does the cone comply as to dimensions and seals?",
                                TPromptButton::pbYes);
    // Next asks the cone question first. Yes lets the procedure go on to zero values, and at that
    // point the GPS port is closed.
    world.Procedure->NextInfoButtonClick();
    ASSERT_TRUE(world.RunUntil(TSoundingStates::sdZeroValues));
    EXPECT_FALSE(world.Gps.IsOpen());
    const TCpt& templ = world.CurrentCPT;
    EXPECT_EQ(templ.Coor_N_S, "42.3637271591151");
    EXPECT_EQ(templ.Coor_E_W, "71.032420958461");
    EXPECT_EQ(templ.Coor_N_S_master_GPS_antenna, "42.3637258700");
    EXPECT_EQ(templ.NortSouthStr, "N");
    EXPECT_EQ(templ.EastWestStr, "W");
    EXPECT_EQ(templ.GPS_GGA_str,
              "$GPGGA,194100.00,4221.8235522,N,07101.9438007,W,1,04,1.4,6.914,M,-33.057,M,,*5D");
    EXPECT_EQ(templ.GPS_HDT_str, "$GPHDT,274.11,T*04");
    // The settings keep signed degrees: the W sentence gives a negative east-west value, while the
    // texts above keep the digits and letters apart.
    EXPECT_DOUBLE_EQ(world.Settings.CoorNorthSouth, 42.3637271591151);
    EXPECT_DOUBLE_EQ(world.Settings.CoorEastWest, -71.032420958461);

    world.Time.Advance(300);
    world.Procedure->ZeroReadingButtonClick();
    world.Prompts.Script.Expect(TPromptKind::pkInformation,
                                "Position the cone to ground level and press Ok.");
    ASSERT_TRUE(world.RunUntil(TSoundingStates::sdStarted));
    ASSERT_TRUE(world.ModulePort.IsOpen());
    // The module port opens at 1200 baud. The silent-module test moves the simulator to 4800 so
    // that nothing is understood.
    EXPECT_EQ(world.ModulePort.BaudRate(), 1200);
    world.Time.Advance(3000);
    ASSERT_GE(world.ModuleView.Lamps.size(), 4u);
    const TSMPObject* module = world.Acquisition->Module()->ASMP();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->DataReady);
    // The window draws the module's own signals.
    EXPECT_EQ(world.ModuleView.Shown, &module->SignalList);
    // Button face at set-up, lime at the first bytes, blue for each message.
    const std::vector<TModuleLamp> lamps(world.ModuleView.Lamps.begin(),
                                         world.ModuleView.Lamps.begin() + 4);
    // Only the first four recorded changes are compared, because further messages may add more
    // changes later.
    EXPECT_EQ(lamps, (std::vector{TModuleLamp::mlButtonFace, TModuleLamp::mlLime,
                                  TModuleLamp::mlBlue, TModuleLamp::mlLime}));
    // rfind with position 0 is a starts-with test on the conductivity panel.
    EXPECT_EQ(world.ModuleView.Panels.Conductivity.rfind("EC: ", 0), 0u);

    ASSERT_NO_FATAL_FAILURE(world.PushStopAndSave(20000));
    EXPECT_FALSE(world.ModulePort.IsOpen());
    // Every stored sample has its module values and its line in the data file.
    const std::size_t samples = world.Log.SamplesAtClose;
    ASSERT_GT(samples, 10u);
    // Each module signal has exactly one value per stored sample of the sounding.
    for (const auto& signal : module->SignalList)
        EXPECT_EQ(signal->ValueList().size(), samples) << int(signal->SignalIdent);
    const std::filesystem::path sef = world.Folder / "Projects" / "P1" / "CPT data" / "P1_7.SEF";
    const std::optional<std::string> lines = ReadFileBytes(sef);
    ASSERT_TRUE(lines);
    // The SEF file has one newline-terminated line per stored sample.
    EXPECT_EQ(static_cast<std::size_t>(std::count(lines->begin(), lines->end(), '\n')), samples);

    // The next test starts without the last one's sentences or heading.
    world.Procedure->StartCPTClick();
    EXPECT_TRUE(world.Acquisition->Gps()->Receiver().GPS_HDTStr.empty());
    EXPECT_FALSE(world.Acquisition->Gps()->Receiver().GPS_Heading);
}

TEST(GpsAndModule, AModuleThatFallsSilentTurnsTheLampRed) {
    TDevicesWorld world;
    world.Settings.UseGPS = false;
    ASSERT_NO_FATAL_FAILURE(world.RunToRecording());
    // At another baud rate the module is not heard.
    world.ModulePort.SetBaudRate(4800);
    // Six seconds without understood data turn the last lamp red.
    world.Time.Advance(6000);
    EXPECT_EQ(world.ModuleView.Lamps.back(), TModuleLamp::mlRed);
}

TEST(GpsAndModule, MissingPortsAreReportedOnceAndTheSoundingGoesOn) {
    TDevicesWorld world(false);
    // Each missing-port error is queued exactly once. Script.Done then shows that neither was
    // asked again.
    world.Prompts.Script.Expect(TPromptKind::pkError,
                                "Can not find the selected com port for the GPS");
    ASSERT_NO_FATAL_FAILURE(world.RunToZeroValues());
    world.Procedure->ZeroReadingButtonClick();
    world.Prompts.Script.Expect(TPromptKind::pkInformation,
                                "Position the cone to ground level and press Ok.");
    world.Prompts.Script.Expect(TPromptKind::pkError,
                                "Can not find the selected com port for the conductivity module");
    ASSERT_TRUE(world.RunUntil(TSoundingStates::sdStarted));
    EXPECT_TRUE(world.Prompts.Script.Done());
    // The page keeps what the operator typed; no position came.
    EXPECT_EQ(world.CurrentCPT.Coor_N_S, TCptInfoFields{}.CoorNorthSouth);
    ASSERT_NO_FATAL_FAILURE(world.PushStopAndSave(5000));
    // The module object was there without a port: zeros on every sample.
    const TSMPObject* module = world.Acquisition->Module()->ASMP();
    ASSERT_NE(module, nullptr);
    ASSERT_GT(world.Log.SamplesAtClose, 0u);
    for (const auto& signal : module->SignalList) {
        ASSERT_EQ(signal->ValueList().size(), world.Log.SamplesAtClose);
        // Without a port the module still adds a value to each signal on every sample, and the
        // last one is 0.
        EXPECT_EQ(signal->ValueList().back().Value, 0.0) << int(signal->SignalIdent);
    }
}

} // namespace
} // namespace terravox::testing
