/*
 * Tests TSMPObject, which cuts the module's bytes into messages at the \x1d separator, converts
 * each into TSMPMeasValues and passes them to onSMPData. Added samples go to seven signals at the
 * sounding's penetration length, and as one line to an SEF file named after the sounding file.
 * Further tests load the calibration file into the module and the settings, and copy the module's
 * signals into another sounding that outlives it.
 */
#include "../base/TempFolder.h"
#include "SMPTestSupport.h"

#include "acquisition/SMPObject.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalSetBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace terravox {
namespace {

using I = TSignalIdent;

// Each world converts with the reference parameters and calibration and collects every converted
// message.
struct TModuleWorld {
    TProcessContext Context;
    TAppSettings Settings;
    TSMPObject Module{Context};
    std::vector<TSMPMeasValues> Received;

    TModuleWorld() {
        Module.SMPparameters = ReferenceParameters(30000000.0);
        Module.SmpCalConst = ReferenceCalibration();
        Module.onSMPData = [this](TSMPObject&, const TSMPMeasValues& v) { Received.push_back(v); };
    }
};

TEST(SMPObject, Receiver) {
    const std::string message = SMPMessage(TypicalFields);
    // The framed message: from after one separator up to the next; the
    // module sends CR LF first, and the separator ends the message.
    struct TCase {
        std::string Name;
        std::string Bytes;
        std::size_t Converted;
    };
    // In the first case the noise is dropped together with the first message, whose closing
    // separator gives the sync, so only the second message converts.
    const std::vector<TCase> cases{
        {"bytes before the first separator are dropped", "noise" + message + message, 1},
        {"one message after a sync", "\x1d" + message, 1},
        // The second separator starts a message as its first byte, in the
        // place of the CR.
        {"two separators", "\x1d\x1d" + message.substr(1), 1},
        {"a run without separator is dropped", "\x1d" + std::string(600, '1') + "\x1d" + message,
         1},
    };
    for (const TCase& c : cases) {
        TModuleWorld world;
        world.Module.handlecommdata(c.Bytes);
        EXPECT_EQ(world.Received.size(), c.Converted) << c.Name;
    }

    // Any split of the bytes gives the same values.
    const std::string bytes = "\x1d" + message + message;
    TModuleWorld whole;
    whole.Module.handlecommdata(bytes);
    ASSERT_EQ(whole.Received.size(), 2u);
    // Split at every position from 0 to the end, the two calls together still convert both
    // messages to the same values.
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        TModuleWorld split;
        split.Module.handlecommdata(bytes.substr(0, at));
        split.Module.handlecommdata(bytes.substr(at));
        ASSERT_EQ(split.Received.size(), 2u) << at;
        EXPECT_EQ(split.Received[1].Ctotx, whole.Received[1].Ctotx) << at;
    }
    EXPECT_TRUE(whole.Module.DataReady);

    // A malformed message keeps the last good values.
    TModuleWorld world;
    std::string bad = message;
    // Zeros in the first field make the second message malformed.
    bad.replace(SMPFirstField, SMPFieldWidth, "00000");
    world.Module.handlecommdata("\x1d" + message + bad);
    EXPECT_EQ(world.Received.size(), 1u);
    EXPECT_EQ(world.Module.SMPMeasValues.Ctotx, whole.Received[0].Ctotx);
    // The rejected message is counted and not passed on.
    EXPECT_EQ(world.Module.DiscardedMessages, 1u);
}

TEST(SMPObject, SamplesDataFileAndNames) {
    TTempFolder folder;
    TModuleWorld world;
    TCpt sounding(world.Context);
    world.Module.Cpt = &sounding;
    world.Module.FileName = (folder / "P1_T2.GEF").string();
    CreateSMPSignals(world.Module);
    ASSERT_EQ(world.Module.SignalList.Count(), 7u);

    // Before the first message: zeros.
    sounding.PenetrationLength = 0.02;
    // Before any message the module's values are zeros, stored at length 0.02.
    world.Module.AddSMPData(world.Module.SMPMeasValues, false);
    TSMPMeasValues v;
    v.Ttot = 12.5;
    v.Ctotx = 12345;
    v.Ctoty = 2000;
    v.Wtotx = 251;
    v.Wtoty = 150;
    v.IonconcX = 2.5;  // half to even: 2
    v.IonconcY = -3.5; // -4
    sounding.PenetrationLength = 0.04;
    world.Module.AddSMPData(v, false);
    // Er_up and Er_lo are Wtotx and Wtoty over 10 (25.1 and 15.0), conducUp and conducLo are Ctotx
    // and Ctoty over 10000 (1.2345 and 0.2), each average is the mean of its pair (20.05 and
    // 0.71725), and the temperature is Ttot.
    const std::vector<std::pair<I, double>> expected{
        {I::Er_ave, 20.05},       {I::Er_up, 25.1},      {I::Er_lo, 15.0},
        {I::conducave, 0.71725},  {I::conducUp, 1.2345}, {I::conducLo, 0.2},
        {I::TemperatureSMP, 12.5}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TSignal& s = world.Module.SignalList.Items(i);
        EXPECT_EQ(s.SignalIdent, expected[i].first) << i;
        ASSERT_EQ(s.ValueList().size(), 2u) << i;
        EXPECT_EQ(s.ValueList()[0].Value, 0.0) << i;
        EXPECT_NEAR(s.ValueList()[1].Value, expected[i].second, 1e-12) << i;
        EXPECT_FLOAT_EQ(s.ValueList()[1].Length, 0.04f) << i;
    }
    // The SEF line holds the averages times 10 and 10000, where 200.5 and 7172.5 round half to
    // even to 200 and 7172. Then come the four raw counts and the rounded ion concentrations; the
    // temperature is not written.
    EXPECT_EQ(BytesOf(folder / "P1_T2.SEF"),
              "0|0|0|0|0|0|0|0|\r\n200|7172|251|150|12345|2000|2|-4|\r\n");
    v.Wtotx = std::nan("");
    // A NaN, or a value too large for the line, makes the whole line zeros.
    EXPECT_EQ(SMPDataLine(v), "0|0|0|0|0|0|0|0|");
    v.Wtotx = 1e30;
    EXPECT_EQ(SMPDataLine(v), "0|0|0|0|0|0|0|0|");

    // Without a sounding the length grows by a centimetre a sample.
    world.Module.Cpt = nullptr;
    world.Module.AddSMPData(v, false);
    // The 0.04 of the last sample plus 0.01 gives 0.05.
    EXPECT_FLOAT_EQ(world.Module.SignalList.Items(0).ValueList()[2].Length, 0.05f);

    namespace fs = std::filesystem;
    EXPECT_EQ(GetSMP_TVXFileName("P1_T2.GEF"), fs::path("P1_T2.SEF"));
    // Only the file name's extension is changed, never one on a folder.
    EXPECT_EQ(GetSMP_TVXFileName("/data/A.GEF/P1.GEF"), fs::path("/data/A.GEF/P1.SEF"));
    // Too short for the rule, or the rule would name the sounding file itself.
    EXPECT_EQ(GetSMP_TVXFileName("/data/AB"), fs::path("/data/AB.SEF"));
    EXPECT_EQ(GetSMP_TVXFileName("/data/P1.SXY"), fs::path("/data/P1.SXY.SEF"));
}

TEST(SMPObject, CalibrationFile) {
    TProcessContext context;
    TAppSettings settings;
    TSMPObject module(context);
    const std::filesystem::path fixtures = std::filesystem::path(TERRAVOX_FIXTURES) / "calibration";
    // The fixture loads into both the module's constants and the settings.
    ASSERT_TRUE(module.loadSMPcalvaluesIniFile(fixtures / "module_smp.cal", settings));
    const TSmpCalConst reference = ReferenceCalibration();
    const TSmpCalConst& c = module.SmpCalConst;
    EXPECT_EQ(c.ECConstantx, reference.ECConstantx);
    EXPECT_EQ(c.ECConstanty[1], 1.1);
    EXPECT_EQ(c.WCConstantx, reference.WCConstantx);
    EXPECT_EQ(c.WCConstanty[3], 0.001);
    EXPECT_EQ(c.WCx80, 95.0);
    EXPECT_EQ(c.ECy80, 2.5);
    EXPECT_EQ(settings.FOscX, 25000000.0);
    EXPECT_EQ(settings.LserialX, 8e-08);
    // RSerialY keeps its default, untouched by the load.
    EXPECT_EQ(settings.RSerialY, TAppSettings{}.RSerialY);
    TSMPparameters parameters;
    // CopySMPConst carries the settings into the module parameters under other names: FOscX to
    // FOSC2, LserialX to LSerieX and EcSpamEasY to EcM100Y.
    CopySMPConst(settings, parameters);
    EXPECT_EQ(parameters.FOSC2, 25000000.0);
    EXPECT_EQ(parameters.LSerieX, 8e-08);
    EXPECT_EQ(parameters.EcM100Y, settings.EcSpamEasY);

    // An EC calibration file and a missing file both fail to load.
    EXPECT_FALSE(module.loadSMPcalvaluesIniFile(fixtures / "module_ec.cal", settings));
    EXPECT_FALSE(module.loadSMPcalvaluesIniFile(fixtures / "missing.cal", settings));
}

TEST(SMPObject, SignalsForTheGefCopyOutliveTheModule) {
    for (const int type : {0, 1}) {
        TProcessContext context;
        TCpt copy(context);
        {
            TCpt sounding(context);
            auto module = std::make_unique<TSMPObject>(context);
            module->Cpt = &sounding;
            CreateSMPSignals(*module);
            module->AddSMPData(TSMPMeasValues{}, false);
            // The module and the sounding end with this block, so the checks below read only the
            // copy's own signals.
            AddSMPSignals(copy, module.get(), type);
        }
        std::vector<I> idents;
        for (const auto& s : copy.SignalList()) {
            idents.push_back(s->SignalIdent);
            EXPECT_EQ(s->ValueList().size(), 1u);
        }
        const std::vector<I> expected =
            type == 1 ? std::vector{I::Er_ave,   I::Er_up,    I::Er_lo,         I::conducave,
                                    I::conducUp, I::conducLo, I::TemperatureSMP}
                      : std::vector{I::Er_up, I::conducUp, I::TemperatureSMP};
        EXPECT_EQ(idents, expected);
    }
    TProcessContext context;
    TCpt copy(context);
    // Without a module nothing is copied.
    AddSMPSignals(copy, nullptr, 1);
    EXPECT_TRUE(copy.SignalList().Empty());
}

} // namespace
} // namespace terravox
