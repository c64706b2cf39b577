// The GEF files of two soundings, byte for byte against files checked by
// hand: a piezocone with two inclinations started in a predrilled hole, with
// its dissipation tests, and a conductivity module pushed on its own.
#include "TvoTestSupport.h"

#include "files/GefRoutines.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace terravox::test {
namespace {

namespace fs = std::filesystem;

void ExpectGolden(const fs::path& written, const std::string& golden) {
    const std::string expected = FileText(Fixtures + "/files/gef/" + golden);
    const std::string text = FileText(written);
    if (text != expected) {
        const fs::path kept = fs::temp_directory_path() / ("terravox-golden-" + golden);
        fs::copy_file(written, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << golden << " differs from the golden file; written as " << kept;
    }
}

void FillTestInformation(TCpt& s) {
    s.CPT_Unit_name = "Rig 7";
    s.Unit_type = TUnit_type::ut_Truck;
    s.ProjectName = "Harbour quay";
    s.Jobnumber = "P-2026-17";
    s.SoundingNr = "CPT02";
    s.ClientName = "Port authority";
    s.Location = "Quay 3, north end";
    s.Saturation_fluit = "Glycerin";
    s.StartDate = EncodeDate(2026, 12, 13);
    s.StartTime = EncodeTime(9, 5, 7, 0);
    s.WaterLevel = "1,20";
    s.GroundLevel = 2.35f;
    s.StopCriteria = 0;
    s.Application_class = TApplicationclass::Application_class_1;
}

void FillSettings(TAppSettings& settings) {
    settings.Company_executing = "Field Co";
    settings.CompanyAddressStr = "Dyke road 1";
    settings.CompanyLandCode = 31;
    settings.UseXYCoor = true;
    settings.XYIDNumber = 0;
    settings.OwnCoorSysValueStr = "Site grid";
    settings.CoorEastWest = 1250.5;
    settings.CoorNorthSouth = -310.25;
    settings.ZIDNumber = 0;
    settings.OwnRefLevelValueStr = "Top of quay wall";
    settings.DepthStart = TDepthStart::dsPreDrillDepth;
}

// qc, fs, u2, inclination X and Y, total inclination; the counters.
const char* const CfiipLines[] = {
    "2100|120|600|150|-250|40|0|0|0|0|34|56|",  "2420|-30|-200|151|-249|41|0|0|0|0|35|7|",
    "1600|160|1000|152|-248|42|0|0|0|0|36|50|", "1800|170|2000|160|-245|43|0|0|0|0|36|50|",
    "2200|190|800|170|-240|44|0|0|0|0|37|51|",  "2600|210|1600|180|-235|45|0|0|0|0|38|52|",
};

TEST(GefGoldenFiles, PiezoconeFromAPredrilledHoleWithItsDissipationTests) {
    TTvoWorld world(Fixtures + "/calibration/cone_current.cal");
    TCpt& sounding = world.Sounding;
    sounding.ConeInformation().SetConeSignals(TTVXConeSignals::CFIIP);
    sounding.ConeInformation().fs_offset_mm = 20;
    FillTestInformation(sounding);
    FillSettings(world.Settings);
    sounding.PreDrill_m = 1.5f;
    sounding.AddZeroLines(1.5);
    for (const char* line : CfiipLines)
        world.AddLine(line);
    // Zero readings with a fraction of a millivolt, written with "." whatever
    // the language.
    float mv = 0.25f;
    for (const auto& signal : sounding.SignalList()) {
        signal->ZeroValue1Start_mv = mv;
        signal->ZeroValue1End_mv = -2.0f * mv;
        mv += 0.5f;
    }
    TPPDTest& first = world.StartDissipation(152.0f);
    world.AddDissipationSample(first, 0.25, 4.0, 5000);
    world.AddDissipationSample(first, 0.2, 4.5, 6500);
    world.AddDissipationSample(first, 0.125, 4.25, 65000);
    TPPDTest& second = world.StartDissipation(156.0f);
    // Its samples carry the temperature, which only a sounding with a
    // temperature sensor writes.
    for (const auto& [u, qc, celsius, tick] :
         {std::tuple(0.3, 5.0, 11.5, 5000u), std::tuple(0.275, 5.5, 11.25, 15000u)}) {
        TDispValue sample;
        sample.Value = u;
        sample.QcValue = qc;
        sample.Temperature = celsius;
        sample.TickCount = tick;
        ASSERT_TRUE(second.AddPPRec(sample));
    }

    const TGefExportSources sources{world.Settings, world.Device.get()};
    ASSERT_TRUE(WriteGEFFile(sounding, true, sources));
    ASSERT_TRUE(WritePPDGEFFiles(sounding, sources));
    ExpectGolden(world.Dir.Path() / "T01.GEF", "cfiip.GEF");
    ExpectGolden(world.Dir.Path() / "T01.D01.GEF", "cfiip.D01.GEF");
    ExpectGolden(world.Dir.Path() / "T01.D02.GEF", "cfiip.D02.GEF");

    // A sounding with a temperature sensor gives its tests a temperature
    // column.
    auto temperature = std::make_unique<TSignal>(world.Context);
    temperature->SignalIdent = TSignalIdent::Temperature;
    sounding.AddSignal(std::move(temperature));
    const fs::path withTemperature = world.Dir.Path() / "T01T.D02.GEF";
    WriteDispGefFile(&second, sounding, withTemperature, "test", sources);
    ExpectGolden(withTemperature, "cfiip_temperature.D02.GEF");
}

TEST(GefGoldenFiles, ModuleOnItsOwn) {
    TTvoWorld world("", Fixtures + "/calibration/module_ec_only.cal");
    TCpt& sounding = world.Sounding;
    FillTestInformation(sounding);
    FillSettings(world.Settings);
    world.Settings.UseXYCoor = false;
    world.Settings.ZIDNumber = 31000;
    world.Settings.DepthStart = TDepthStart::dsGroundLevel;
    // The module's samples as the recording left them; the logger's counts
    // do not carry the conductivity of this module.
    const std::pair<TSignalIdent, double> firsts[] = {{TSignalIdent::EC_TVX_EC, 0.0425},
                                                      {TSignalIdent::EC_TVX_T, 11.5},
                                                      {TSignalIdent::SampleTime, 40.1}};
    for (const auto& [ident, first] : firsts) {
        TSignal* signal = sounding.getSignal(ident);
        ASSERT_NE(signal, nullptr) << static_cast<int>(ident);
        for (int cm = 0; cm < 6; ++cm)
            signal->AddKnownValue(first * (1.0 + 0.125 * cm), 0.01 * cm);
    }
    ASSERT_TRUE(WriteGEFFile(sounding, true, {world.Settings, world.Device.get()}));
    ExpectGolden(world.Dir.Path() / "T01.GEF", "module.GEF");
}

} // namespace
} // namespace terravox::test
