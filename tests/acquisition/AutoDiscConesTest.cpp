/*
 * Drives the automatic disc cone state machines, double cone and friction cone, and checks what
 * they do with each line. Some tests set a state by hand and call CalculateDepth or EndOfLine
 * once. Others feed whole digitiser lines through TDigitiserDepth, which the fixture links to the
 * machines, and read back the stored samples, the rod depth, the count tables, the diagnostic log
 * beside the sounding file and the check file. UseDouble or UseFriction must run before a line is
 * fed, because each sets the measuring method and then starts the matching state machine.
 */
#include "acquisition/AutoDiscCones.h"

#include "../base/TempFolder.h"
#include "../model/CptTestSupport.h"
#include "../support/TestDiagnostics.h"
#include "acquisition/DigitiserDepth.h"
#include "base/ManualTimeSource.h"
#include "base/TextFile.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace terravox {
namespace {

using testing::AddRaw;
using DS = TDiscAutoStates;
using FS = TDiscAutoFricStates;

// Switch input counts: active at or below 6000.
constexpr long long kOn = 100;
// Far above the 6000 threshold, so the input reads inactive, while kOn (100) lies well below it
// and reads active.
constexpr long long kOff = 60000;

// Which of the two switch inputs, total force and cone, are active on a line.
enum TIn { inTotal, inCone, inBoth, inNeither };

// Gives the (total, cone) counts for a choice. For example inCone gives {60000, 100}: total
// inactive, cone active. The default branch serves inNeither.
std::pair<long long, long long> Inputs(TIn in) {
    switch (in) {
    case inTotal:
        return {kOn, kOff};
    case inCone:
        return {kOff, kOn};
    case inBoth:
        return {kOn, kOn};
    default:
        return {kOff, kOff};
    }
}

// A 12-separator line: load cell counts, the two switch inputs in fields 3
// and 4 and the pulse counter in field 9.
std::string DiscLine(long long ch1, long long total, long long cone, long long pulses) {
    // For example DiscLine(1500, 60000, 100, 10) gives "1500|2|60000|100|5|6|7|8|10|0|0|0|". The
    // other fields hold fixed numbers that these tests never vary.
    return std::to_string(ch1) + "|2|" + std::to_string(total) + "|" + std::to_string(cone) +
           "|5|6|7|8|" + std::to_string(pulses) + "|0|0|0|";
}

// The same line, with the two inputs taken from a TIn choice through Inputs.
std::string DiscLine(long long ch1, TIn in, long long pulses) {
    const auto [total, cone] = Inputs(in);
    return DiscLine(ch1, total, cone, pulses);
}

using TSamples = std::vector<std::pair<double, double>>;

// The stored samples of a signal, in stored order, as (length, value) pairs.
TSamples Samples(const TSignal& s) {
    TSamples out;
    for (const TSignalValue& v : s.ValueList())
        out.emplace_back(v.Length, v.Value);
    return out;
}

void ExpectSamples(const TSignal& s, const TSamples& expected) {
    const TSamples got = Samples(s);
    // Asserted, not just expected, so the loop below never indexes past the shorter list. The
    // message shows the real sample count.
    ASSERT_EQ(got.size(), expected.size()) << s.ValueList().size();
    for (std::size_t i = 0; i < got.size(); ++i) {
        // A tolerance of 1e-6, because the samples pass through float and the lengths are derived
        // from pulse counts.
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-6) << "sample " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-6) << "sample " << i;
    }
}

class AutoDiscConesTest : public ::testing::Test {
protected:
    AutoDiscConesTest() {
        // Set first, so that warnings raised by the machines or the depth reach the captured list
        // checked at the end of a test.
        context.SetDiagnostics(&diagnostics);
        // 10 pulses per centimetre: a difference of 10 pulses between the line and a reference is
        // one centimetre of travel.
        settings.puls_per_cm = 10.0;
        qcA = &AddRaw(cpt, TSignalIdent::qc_a, TSignalSource::ch1);
        QtA = &AddRaw(cpt, TSignalIdent::Qt_a, TSignalSource::ch1);
        // The diagnostic log "A01.log" and the check file "A01.tvo.chk" that the tests read sit
        // beside this name in the temporary folder.
        cpt.FileName = (folder / "A01.tvo").string();
        // Lines handed to depth pass through the machines from here on. The run tests below depend
        // on this link.
        depth.SetDiscConeDepth(&machines);
        depth.SetActiveWindow(&cpt, nullptr);
        depth.ResetSoundingVars();
    }

    void UseFriction() {
        // fs_a is added only for the friction cone, so the double cone's Switching string stays
        // two characters long.
        fsA = &AddRaw(cpt, TSignalIdent::fs_a, TSignalSource::ch1);
        settings.MeasuringMethod = TMeasuringMethod::mmAutoFrictionDisc;
        machines.InitDiscStateMachine(settings.MeasuringMethod);
    }
    void UseDouble() {
        settings.MeasuringMethod = TMeasuringMethod::mmAutoDisc;
        machines.InitDiscStateMachine(settings.MeasuringMethod);
    }

    void Feed(long long ch1, TIn in, long long pulses) {
        // 12 is the number of separators that DiscLine produces.
        depth.HandleDigtiserLine(DiscLine(ch1, in, pulses), 12);
    }

    std::vector<std::string> LogLines() const {
        // A log that does not exist reads as no lines. Tests that expect nothing written compare
        // with an empty list.
        return ReadTextLines(folder / "A01.log").value_or(std::vector<std::string>{});
    }

    // Which of qc_a, Qt_a, fs_a take samples now.
    std::string Switching() const {
        // One character per signal, a letter when it takes samples and "-" when not; "q-" means
        // only qc_a takes samples.
        std::string s;
        s += qcA->AddSignalValEnable ? "q" : "-";
        s += QtA->AddSignalValEnable ? "T" : "-";
        if (fsA != nullptr)
            s += fsA->AddSignalValEnable ? "f" : "-";
        return s;
    }
    void SwitchAllOff() {
        // Run before each table row, so that the expected switching shows only what that single
        // step turned on.
        for (TSignal* s : {qcA, QtA, fsA})
            if (s != nullptr)
                s->AddSignalValEnable = false;
    }

    // Members initialise in this order. The folder comes before cpt's file name and the
    // diagnostics, and the context before everything that holds it by reference.
    TTempFolder folder;
    testing::TTestDiagnostics diagnostics;
    TProcessContext context;
    TAppSettings settings;
    TManualTimeSource clock;
    TCpt cpt{context};
    TDigitiserDepth depth{context, settings, clock};
    TAutoDiscCones machines{context, settings};
    // They point into cpt's signals. fsA stays null until UseFriction.
    TSignal* qcA = nullptr;
    TSignal* QtA = nullptr;
    TSignal* fsA = nullptr;
};

// One step test from a known state at rod depth 50 cm with every reference
// one centimetre behind the counter; the table says where it goes, whether a
// sample is due and which signals then take samples.
TEST_F(AutoDiscConesTest, DoubleConeTransitionsAndStepRules) {
    struct TRow {
        DS From;
        long long Total, Cone;
        DS To;
        bool Due;
        const char* Switching;
    };
    // Each row starts afresh from its From state, and its message names the from-state and both
    // input counts.
    const std::vector<TRow> rows = {
        {DS::daUnKnown, kOn, kOff, DS::daUnKnown, false, "-T"},
        // The cone stroke's reference comes from the line: no sample yet.
        {DS::daUnKnown, kOff, kOn, DS::da_qc_measurement, false, "q-"},
        {DS::daUnKnown, kOn, kOn, DS::daUnKnown, false, "--"},
        {DS::daUnKnown, kOff, kOff, DS::daUnKnown, false, "--"},
        // Exactly 6000 is active, 6001 not, a negative count is.
        {DS::daUnKnown, 6001, 6000, DS::da_qc_measurement, false, "q-"},
        {DS::daUnKnown, -1, 6001, DS::daUnKnown, false, "-T"},
        {DS::da_qc_measurement, kOn, kOff, DS::da_qc_measurement, true, "-T"},
        {DS::da_qc_measurement, kOff, kOn, DS::da_qc_measurement, true, "--"},
        {DS::da_qc_measurement, kOn, kOn, DS::da_qc_ToFar, true, "--"},
        {DS::da_qc_measurement, kOff, kOff, DS::da_qc_toTotalChange, false, "--"},
        {DS::da_qc_toTotalChange, kOn, kOff, DS::da_qc_toTotalChange, false, "-T"},
        {DS::da_qc_toTotalChange, kOff, kOn, DS::da_qc_toTotalChange, false, "--"},
        {DS::da_qc_toTotalChange, kOn, kOn, DS::da_qc_ToFar, true, "--"},
        {DS::da_qc_toTotalChange, kOff, kOff, DS::da_qc_toTotalChange, false, "--"},
        {DS::da_qc_toTotalChanged, kOn, kOff, DS::da_qc_toTotalChanged, false, "-T"},
        {DS::da_qc_toTotalChanged, kOff, kOn, DS::da_qc_toTotalChanged, false, "--"},
        {DS::da_qc_toTotalChanged, kOn, kOn, DS::da_qc_ToFar, true, "--"},
        {DS::da_qc_toTotalChanged, kOff, kOff, DS::da_qc_toTotalChanged, false, "--"},
        {DS::da_qc_ToFar, kOn, kOff, DS::da_qc_toTotalChange, false, "--"},
        {DS::da_qc_ToFar, kOff, kOn, DS::da_qc_measurement, false, "q-"},
        {DS::da_qc_ToFar, kOn, kOn, DS::da_qc_ToFar, true, "--"},
        {DS::da_qc_ToFar, kOff, kOff, DS::da_qc_toTotalChange, false, "--"},
    };
    // The method is set, but the state machine is not started, because each row writes
    // DiscAutoStates directly.
    settings.MeasuringMethod = TMeasuringMethod::mmAutoDisc;
    for (const TRow& row : rows) {
        machines.DiscAutoStates = row.From;
        machines.MeasDiscStarted = false;
        // Both references sit at 500 pulses while the line carries 510. At 10 pulses per
        // centimetre every reference is thus 1 cm behind the counter.
        machines.qc_PulsCountMax = 500;
        machines.qc_depth = 50.0f;
        depth.Depth = 50.0f;
        depth.PulsCountMax = 500.0;
        SwitchAllOff();
        // The result tells whether a sample is due on this line.
        const bool due = machines.CalculateDepth(depth, DiscLine(7, row.Total, row.Cone, 510), 510);
        const std::string at = std::string(DiscAutoStateText(row.From)) + " with " +
                               std::to_string(row.Total) + "/" + std::to_string(row.Cone);
        EXPECT_EQ(DiscAutoStateText(machines.DiscAutoStates), DiscAutoStateText(row.To)) << at;
        EXPECT_EQ(due, row.Due) << at;
        EXPECT_EQ(Switching(), row.Switching) << at;
        // Only the push of the rod string moves the rod depth.
        EXPECT_EQ(depth.Depth, row.To == DS::da_qc_ToFar && row.Due ? 51.0f : 50.0f) << at;
    }
}

TEST_F(AutoDiscConesTest, FrictionConeTransitionsAndStepRules) {
    UseFriction();
    struct TRow {
        FS From;
        TIn In;
        FS To;
        bool Due;
        const char* Switching;
    };
    const std::vector<TRow> rows = {
        {FS::dafrUnKnown, inTotal, FS::dafrUnKnown, false, "-T-"},
        {FS::dafrUnKnown, inCone, FS::dafr_qc_measurement, false, "q--"},
        {FS::dafrUnKnown, inBoth, FS::dafrUnKnown, false, "---"},
        {FS::dafrUnKnown, inNeither, FS::dafrUnKnown, false, "---"},
        {FS::dafr_qc_measurement, inTotal, FS::dafr_qc_measurement, true, "-T-"},
        {FS::dafr_qc_measurement, inCone, FS::dafr_qc_measurement, true, "---"},
        {FS::dafr_qc_measurement, inBoth, FS::dafr_fs_ToFar, true, "---"},
        {FS::dafr_qc_measurement, inNeither, FS::dafr_fs_toTotalChange, false, "---"},
        {FS::dafr_qcTofs_measurement, inTotal, FS::dafr_qcTofs_measurement, false, "-T-"},
        {FS::dafr_qcTofs_measurement, inCone, FS::dafr_qc_measurement, false, "q--"},
        {FS::dafr_qcTofs_measurement, inBoth, FS::dafr_fs_ToFar, true, "---"},
        {FS::dafr_qcTofs_measurement, inNeither, FS::dafr_qcTofs_measurement, false, "---"},
        {FS::dafr_fs_measurement, inTotal, FS::dafr_fs_measurement, true, "-T-"},
        // The sleeve stroke's cone reference follows the line; the sleeve
        // reference is one centimetre behind, so the sample is due.
        {FS::dafr_fs_measurement, inCone, FS::dafr_fs_measurement, true, "--f"},
        {FS::dafr_fs_measurement, inBoth, FS::dafr_fs_ToFar, true, "---"},
        {FS::dafr_fs_measurement, inNeither, FS::dafr_fs_toTotalChange, false, "---"},
        {FS::dafr_fs_ToFar, inTotal, FS::dafr_fs_toTotalChange, false, "---"},
        {FS::dafr_fs_ToFar, inCone, FS::dafr_qc_measurement, false, "q--"},
        {FS::dafr_fs_ToFar, inBoth, FS::dafr_fs_ToFar, true, "---"},
        {FS::dafr_fs_ToFar, inNeither, FS::dafr_fs_toTotalChange, false, "---"},
        {FS::dafr_fs_toTotalChange, inTotal, FS::dafr_fs_toTotalChange, false, "-T-"},
        {FS::dafr_fs_toTotalChange, inCone, FS::dafr_fs_toTotalChange, false, "---"},
        {FS::dafr_fs_toTotalChange, inBoth, FS::dafr_fs_ToFar, true, "---"},
        {FS::dafr_fs_toTotalChanged, inTotal, FS::dafr_fs_toTotalChanged, false, "-T-"},
        {FS::dafr_fs_toTotalChanged, inNeither, FS::dafr_fs_toTotalChanged, false, "---"},
        {FS::dafr_fs_toTotalChanged, inBoth, FS::dafr_fs_ToFar, true, "---"},
    };
    for (const TRow& row : rows) {
        machines.DiscAutoFricStates = row.From;
        machines.MeasDiscStartedFric = false;
        machines.qc_PulsCountMax = 500;
        machines.fs_PulsCountMax = 500;
        machines.qc_depth = 50.0f;
        // The sleeve's rod depth is set apart from the cone's 50 cm. The rows check only the
        // states, the due flag and the switching.
        machines.fs_depth = 54.0f;
        depth.Depth = 50.0f;
        depth.PulsCountMax = 500.0;
        SwitchAllOff();
        const bool due = machines.CalculateDepth(depth, DiscLine(7, row.In, 510), 510);
        // The input is printed as its enum number: 0 total, 1 cone, 2 both, 3 neither.
        const std::string at = std::string(DiscAutoFricStateText(row.From)) + " with input " +
                               std::to_string(static_cast<int>(row.In));
        EXPECT_EQ(DiscAutoFricStateText(machines.DiscAutoFricStates), DiscAutoFricStateText(row.To))
            << at;
        EXPECT_EQ(due, row.Due) << at;
        EXPECT_EQ(Switching(), row.Switching) << at;
    }
}

// The end-of-line step: the change to total force lasts one line, and for the
// friction cone it forgets the stroke's counts.
TEST_F(AutoDiscConesTest, EndOfLineMovesTheChangeStatesOn) {
    settings.MeasuringMethod = TMeasuringMethod::mmAutoDisc;
    // The change to total force moves to its "changed" state after one line, while ToFar stays
    // where it is.
    machines.DiscAutoStates = DS::da_qc_toTotalChange;
    machines.EndOfLine(depth, "");
    EXPECT_EQ(machines.DiscAutoStates, DS::da_qc_toTotalChanged);
    machines.DiscAutoStates = DS::da_qc_ToFar;
    machines.EndOfLine(depth, "");
    EXPECT_EQ(machines.DiscAutoStates, DS::da_qc_ToFar);

    UseFriction();
    // Valid entries planted at indices 2 and 5, to see which end-of-line step clears the count
    // tables.
    context.qcCountsArray[2] = {1234.0, true};
    context.fsCountsArray[5] = {4321.0, true};
    context.qcCountsToUse = 99.0;
    machines.DiscAutoFricStates = FS::dafr_qcTofs_measurement;
    machines.EndOfLine(depth, "");
    // Going on from qcTofs_measurement to the sleeve stroke keeps the cone counts.
    EXPECT_EQ(machines.DiscAutoFricStates, FS::dafr_fs_measurement);
    EXPECT_TRUE(context.qcCountsArray[2].Valid);
    machines.DiscAutoFricStates = FS::dafr_fs_toTotalChange;
    machines.EndOfLine(depth, "");
    EXPECT_EQ(machines.DiscAutoFricStates, FS::dafr_fs_toTotalChanged);
    // The change to total force clears the valid flag in both tables, yet leaves qcCountsToUse at
    // its 99.
    EXPECT_FALSE(context.qcCountsArray[2].Valid);
    EXPECT_FALSE(context.fsCountsArray[5].Valid);
    EXPECT_EQ(context.qcCountsToUse, 99.0);
}

// Cone stroke, change to total force, push, and the next cone stroke, through
// the whole line pipeline: the samples, the diagnostic log and the check file.
TEST_F(AutoDiscConesTest, DoubleConeStrokeRunGivesSamplesLogAndCheckFile) {
    UseDouble();
    // From the unknown state, a cone-only line sets the reference and stores no sample.
    Feed(0, inCone, 0);
    Feed(1500, inCone, 10);
    Feed(1600, inCone, 25);
    Feed(1700, inCone, 30);
    Feed(100, inNeither, 30);
    Feed(100, inTotal, 30);
    Feed(20000, inBoth, 50); // two centimetres in one line
    Feed(22000, inBoth, 60);
    Feed(1800, inCone, 60);
    Feed(1900, inCone, 70);
    Feed(100, inNeither, 70);
    Feed(100, inTotal, 70);
    Feed(23000, inBoth, 80);
    Feed(24000, inBoth, 90);

    // One qc_a sample per centimetre of cone stroke. The 1800 line at 60 pulses gives none,
    // because the new cone stroke takes its reference from that line, so 1900 at 70 pulses is the
    // fourth sample. Lengths are in metres, values are counts divided by 1000.
    ExpectSamples(*qcA, {{0.01, 1.5}, {0.02, 1.6}, {0.03, 1.7}, {0.04, 1.9}});
    // The 20000 line covers 30 to 50 pulses, that is 2 cm, and so stores two samples of 20.0.
    ExpectSamples(*QtA, {{0.01, 20.0}, {0.02, 20.0}, {0.03, 22.0}, {0.04, 23.0}, {0.05, 24.0}});
    // The rod moves only during the pushes, from 30 to 60 pulses and from 70 to 90 pulses: 3 cm
    // plus 2 cm.
    EXPECT_EQ(depth.Depth, 5.0f);

    // One log line per centimetre step. The two-centimetre line logs twice, with the reference at
    // 40 and then at 50.
    const std::vector<std::string> log = {
        "da_qc_measurement  pmax = 10 Pulscount =  10 depth = 0.00 qc pmax = 10 ",
        "da_qc_measurement  pmax = 25 Pulscount =  25 depth = 0.00 qc pmax = 20 ",
        "da_qc_measurement  pmax = 30 Pulscount =  30 depth = 0.00 qc pmax = 30 ",
        "da_qc_ToFar  pmax = 40 Pulscount =  50 depth = 1.00 qc pmax = 30 ",
        "da_qc_ToFar  pmax = 50 Pulscount =  50 depth = 2.00 qc pmax = 30 ",
        "da_qc_ToFar  pmax = 60 Pulscount =  60 depth = 3.00 qc pmax = 30 ",
        "da_qc_measurement  pmax = 70 Pulscount =  70 depth = 3.00 qc pmax = 70 ",
        "da_qc_ToFar  pmax = 80 Pulscount =  80 depth = 4.00 qc pmax = 70 ",
        "da_qc_ToFar  pmax = 90 Pulscount =  90 depth = 5.00 qc pmax = 70 ",
    };
    EXPECT_EQ(LogLines(), log);

    // The reset adds a line with both counters at 0 and the note "Reset digitiser".
    machines.DigitiserReset(depth);
    EXPECT_EQ(LogLines().back(),
              "da_qc_ToFar  pmax = 0 Pulscount =  0 depth = 5.00 qc pmax = 70 Reset digitiser");

    machines.WriteCheckFile(cpt);
    // One CRLF row per centimetre of the longest signal. At 0.05 qc_a has no sample, so its column
    // holds a blank.
    EXPECT_EQ(
        ReadFileBytes(cpt.FileName + ".chk"),
        JoinLinesCrLf({"Lengte,qc,Qt", "meter,MPa,kN", "", "0.01,1.50,20.00", "0.02,1.60,20.00",
                       "0.03,1.70,22.00", "0.04,1.90,23.00", "0.05, ,24.00"}));
    EXPECT_TRUE(diagnostics.Entries.empty());
}

// The normal friction stroke: three centimetres of cone, the line that passes
// the fourth centimetre total-only, then the sleeve stroke. A cone-only push
// past the fourth centimetre starts the cone stroke again instead.
TEST_F(AutoDiscConesTest, FrictionConeStrokeFillsTheCountTables) {
    UseFriction();
    Feed(0, inCone, 0);
    Feed(1100, inCone, 10);
    Feed(1200, inCone, 20);
    // Still 0 after two centimetres. After the third cone centimetre it takes that centimetre's
    // counts, 1300.
    EXPECT_EQ(context.qcCountsToUse, 0.0);
    Feed(1300, inCone, 30);
    EXPECT_EQ(context.qcCountsToUse, 1300.0);
    Feed(1400, inTotal, 40);
    // The total-only line that passes the fourth centimetre starts the sleeve stroke.
    EXPECT_EQ(machines.DiscAutoFricStates, FS::dafr_fs_measurement);
    ExpectSamples(*qcA, {{0.01, 1.1}, {0.02, 1.2}, {0.03, 1.3}});
    // The fourth centimetre's sample is the first of the sleeve.
    ExpectSamples(*fsA, {{0.01, 1.4}});

    Feed(2100, inCone, 50);
    // The first centimetre of the sleeve stroke records its counts as fsCountsFirstCm.
    EXPECT_EQ(context.fsCountsFirstCm, 2100.0);
    Feed(2200, inCone, 60);
    // After the 1.4 sample that began the sleeve, the sleeve stroke's own lengths start again at
    // 0.01.
    ExpectSamples(*fsA, {{0.01, 1.4}, {0.01, 2.1}, {0.02, 2.2}});
    const auto counts = [](const auto& table) {
        // Only entries marked Valid count. Cleared entries may still hold old values.
        std::vector<double> valid;
        for (const TValueRecAFric& entry : table)
            if (entry.Valid)
                valid.push_back(entry.Value);
        return valid;
    };
    EXPECT_EQ(counts(context.qcCountsArray), (std::vector<double>{1100, 1200, 1300}));
    EXPECT_EQ(counts(context.fsCountsArray), (std::vector<double>{2100, 2200}));

    Feed(100, inNeither, 60);
    // The change to total force empties both tables, as EndOfLine did in the test above.
    EXPECT_TRUE(counts(context.qcCountsArray).empty());
    EXPECT_TRUE(counts(context.fsCountsArray).empty());
    Feed(100, inTotal, 60);
    Feed(30000, inBoth, 70);
    ExpectSamples(*QtA, {{0.01, 30.0}});
    // One centimetre of push from 60 to 70 pulses gives one Qt_a sample and rod depth 1.
    EXPECT_EQ(depth.Depth, 1.0f);

    // A cone-only push: at the fourth centimetre the sample goes to fs_a and
    // the same line restarts the cone stroke from the unchanged rod depth.
    for (long long p = 70; p <= 110; p += 10)
        Feed(p == 110 ? 1500 : 1000, inCone, p);
    EXPECT_EQ(machines.DiscAutoFricStates, FS::dafr_qc_measurement);
    // The restarted cone stroke keeps rod depth 1 as its start. The next cone centimetre moves
    // qc_depth to 2.
    EXPECT_EQ(machines.qc_depth, 1.0f);
    EXPECT_NEAR(fsA->ValueList().back().Value, 1.5, 1e-6);
    Feed(1000, inCone, 120);
    EXPECT_EQ(machines.qc_depth, 2.0f);
    EXPECT_NEAR(qcA->ValueList().back().Length, 0.06, 1e-6);
    EXPECT_EQ(qcA->ValueList().size(), 7u);
}

TEST_F(AutoDiscConesTest, LargeCounterChangesRebaseTheReference) {
    struct TRow {
        TMeasuringMethod Method;
        long long Pulses;
        double Reference;
        const char* Log;
    };
    // Reference 2000 pulses, 10 pulses per cm.
    const std::vector<TRow> rows = {
        {TMeasuringMethod::mmAutoDisc, 990, 990,
         "da_qc_toTotalChanged  pmax = 990 Pulscount =  990 depth = 0.00 qc pmax = 0 "
         "CheckTubeForChange >100"},
        {TMeasuringMethod::mmAutoDisc, 1000, 1000,
         "da_qc_toTotalChanged  pmax = 2000 Pulscount =  1000 depth = 0.00 qc pmax = 0 "
         "CheckPulsCountValuesADisc diff. to big"},
        {TMeasuringMethod::mmAutoDisc, 2110, 2110,
         "da_qc_toTotalChanged  pmax = 2000 Pulscount =  2110 depth = 0.00 qc pmax = 0 "
         "CheckPulsCountValuesADisc diff. to big"},
        {TMeasuringMethod::mmAutoDisc, 1890, 1890,
         "da_qc_toTotalChanged  pmax = 2000 Pulscount =  1890 depth = 0.00 qc pmax = 0 "
         "CheckPulsCountValuesADisc diff. to big"},
        {TMeasuringMethod::mmAutoDisc, 2100, 2000, nullptr},
        {TMeasuringMethod::mmAutoDisc, 1900, 2000, nullptr},
        // 10.5 cm rounds to 10.
        {TMeasuringMethod::mmAutoDisc, 2105, 2000, nullptr},
        {TMeasuringMethod::mmAutoDisc, 2115, 2115,
         "da_qc_toTotalChanged  pmax = 2000 Pulscount =  2115 depth = 0.00 qc pmax = 0 "
         "CheckPulsCountValuesADisc diff. to big"},
        // The friction cone re-bases a tube change silently; its states
        // beyond the double cone's have no name in the log.
        {TMeasuringMethod::mmAutoFrictionDisc, 990, 990, nullptr},
        {TMeasuringMethod::mmAutoFrictionDisc, 1000, 1000,
         " pmax = 2000 Pulscount =  1000 depth = 0.00 qc pmax = 0 "
         "CheckPulsCountValuesADisc diff. to big"},
    };
    for (const TRow& row : rows) {
        // Removed before each row, so that each row sees only its own log line.
        std::filesystem::remove(folder / "A01.log");
        settings.MeasuringMethod = row.Method;
        machines.DiscAutoStates = DS::da_qc_toTotalChanged;
        machines.DiscAutoFricStates = FS::dafr_qcTofs_measurement;
        depth.PulsCountMax = 2000.0;
        // A line with neither input active is never due, whether or not the reference moves.
        EXPECT_FALSE(
            machines.CalculateDepth(depth, DiscLine(7, inNeither, row.Pulses), row.Pulses));
        EXPECT_EQ(depth.PulsCountMax, row.Reference) << row.Pulses;
        EXPECT_EQ(LogLines(), row.Log != nullptr ? std::vector<std::string>{row.Log}
                                                 : std::vector<std::string>{})
            << row.Pulses;
    }

    // No pulses per centimetre: the setting itself becomes 10 before dividing.
    settings.puls_per_cm = 0.0;
    depth.PulsCountMax = 2000.0;
    machines.CalculateDepth(depth, DiscLine(7, inNeither, 1000), 1000);
    // The zero setting is overwritten with 10, and the 100 cm drop to 1000 pulses then moves the
    // reference.
    EXPECT_EQ(settings.puls_per_cm, 10.0);
    EXPECT_EQ(depth.PulsCountMax, 1000.0);
}

TEST_F(AutoDiscConesTest, CheckFileColumnsFollowTheSignalsPresent) {
    // Under a comma decimal context the numbers keep their ".".
    context.DecimalSeparator = ',';
    // Five qc_a samples against seven Qt_a samples, so the last two rows have a blank qc column.
    for (int cm = 1; cm <= 5; ++cm)
        qcA->AddKnownValue(cm * 1.25, cm / 100.0);
    for (int cm = 1; cm <= 7; ++cm)
        QtA->AddKnownValue(cm * 10.0, cm / 100.0);
    const std::string name = (folder / "A01.tvo.chk").string();
    const auto lines = [&] {
        machines.WriteCheckFile(cpt);
        return ReadTextLines(name).value_or(std::vector<std::string>{});
    };
    const std::vector<std::string> header = {"Lengte,qc,Qt", "meter,MPa,kN", ""};
    std::vector<std::string> expected = header;
    for (const char* row : {"0.01,1.25,10.00", "0.02,2.50,20.00", "0.03,3.75,30.00",
                            "0.04,5.00,40.00", "0.05,6.25,50.00", "0.06, ,60.00", "0.07, ,70.00"})
        expected.emplace_back(row);
    EXPECT_EQ(lines(), expected);

    // Without Qt_a its column is blank and the rows end with qc_a.
    const auto withoutQt = cpt.RemoveSignal(*QtA);
    expected = header;
    for (const char* row :
         {"0.01,1.25, ", "0.02,2.50, ", "0.03,3.75, ", "0.04,5.00, ", "0.05,6.25, "})
        expected.emplace_back(row);
    EXPECT_EQ(lines(), expected);
    const auto withoutQc = cpt.RemoveSignal(*qcA);
    // With neither signal left, only the three header lines remain.
    EXPECT_EQ(lines(), header);
}

// A log that cannot be written costs no sample and is reported once.
TEST_F(AutoDiscConesTest, FailingDiagnosticLogLosesNoSample) {
    // A directory under the log's name makes every log write fail.
    std::filesystem::create_directory(folder / "A01.log");
    UseDouble();
    // Two soundings, each with two centimetres of cone stroke and a two-centimetre push.
    for (int sounding = 0; sounding < 2; ++sounding) {
        depth.ResetSoundingVars();
        Feed(0, inCone, 0);
        Feed(1500, inCone, 10);
        Feed(1600, inCone, 20);
        Feed(100, inNeither, 20);
        Feed(100, inTotal, 20);
        Feed(20000, inBoth, 40);
    }
    // Each sounding adds two qc_a and two Qt_a samples, so no sample is lost to the failing log.
    ASSERT_EQ(qcA->ValueList().size(), 4u);
    ASSERT_EQ(QtA->ValueList().size(), 4u);
    // 2, not 4: ResetSoundingVars starts the rod depth over, so only the second sounding's push
    // counts.
    EXPECT_EQ(depth.Depth, 2.0f);
    const auto warnings = diagnostics.Of(TDiagnosticLevel::dlWarning);
    // One warning per sounding, not one per failed log line.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].File, (folder / "A01.log").string());
}

} // namespace
} // namespace terravox
