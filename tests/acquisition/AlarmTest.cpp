// Limit checks of the live values, the beep and the logger's alarm valve.

#include "LiveValuesTestSupport.h"
#include "calibration/CalIniFile.h"
#include "model/CalDeviceClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace terravox {
namespace {

using testing::TLiveValuesWorld;
using I = TSignalIdent;
using S = TSignalSource;
using P = TLiveValuePanel;

// A sounding line with counts on channels 1, 2, ... (the rest 0).
std::string Counts(std::initializer_list<std::int64_t> channels) {
    std::string line;
    std::size_t i = 0;
    for (const std::int64_t c : channels) {
        line += std::to_string(c) + "|";
        ++i;
    }
    for (; i < 8; ++i)
        line += "0|";
    return line + "1234|0|56|7|";
}

// A cone of 10 cm² with a 100 kN limit: 100 MPa.
struct TQcWorld : TLiveValuesWorld {
    TQcWorld() {
        TSignal& qc = AddSignal(I::qc, S::ch1, 100.0f);
        GiveSingleCal(qc, 10.0, 100.0, 2000.0);
    }
    static std::string Qc(std::int64_t counts) { return Counts({counts}); }
    static constexpr std::int64_t Over = 100010;  // 100.01 MPa
    static constexpr std::int64_t Under = 100000; // exactly the limit
};

TEST(Alarm, EachCheckComparesWithItsLimitAndColoursItsPanel) {
    struct TCase {
        const char* Name;
        I Ident;
        float MaxValue;
        std::int64_t Counts; // the live value in thousandths
        bool Over;
        std::optional<P> Panel;
        const TAlarm TAlarms::*Group;
    };
    const std::vector<TCase> cases = {
        {"qc at the limit", I::qc, 100.0f, 100000, false, P::QcValuePanel, &TAlarms::qc_alarm},
        {"qc just over", I::qc, 100.0f, 100010, true, P::QcValuePanel, &TAlarms::qc_alarm},
        {"qc_a just over", I::qc_a, 100.0f, 100010, true, P::QcValuePanel, &TAlarms::qc_alarm},
        // u in MPa against a limit in bar.
        {"u1 2.5 MPa, 20 bar", I::u1, 20.0f, 2500, true, P::UValuePanel, &TAlarms::pp_alarm},
        {"u3 2.0 MPa, 20 bar", I::u3, 20.0f, 2000, false, P::UValuePanel, &TAlarms::pp_alarm},
        {"inclination", I::i_res, 15.0f, 15500, true, P::IresValuePanel, &TAlarms::incl_alarm},
        {"Qst", I::Qst, 50.0f, 50001, true, P::FsValuePanel, &TAlarms::qst_alarm},
        {"Qst under", I::Qst, 50.0f, 49999, false, P::FsValuePanel, &TAlarms::qst_alarm},
        {"Qt", I::Qt, 50.0f, 50001, true, std::nullopt, &TAlarms::qt_alarm},
        {"Qt_a", I::Qt_a, 50.0f, 50001, true, std::nullopt, &TAlarms::qt_alarm},
        {"Qt_Hydr", I::Qt_Hydr, 50.0f, 50001, true, std::nullopt, &TAlarms::qt_Hydr_alarm},
        {"Temperature", I::Temperature, 40.0f, 40100, true, std::nullopt,
         &TAlarms::Temperature_alarm},
        {"Temperature under", I::Temperature, 40.0f, 39900, false, std::nullopt,
         &TAlarms::Temperature_alarm},
    };
    for (const auto& c : cases) {
        TLiveValuesWorld w;
        TSignal& s = w.AddSignal(c.Ident, S::ch1, c.MaxValue);
        TLiveValuesWorld::GiveSingleCal(s, 10.0, 100.0, 2000.0);
        w.Line(Counts({c.Counts}));
        EXPECT_EQ((w.Alarms.*c.Group).Active, c.Over) << c.Name;
        EXPECT_EQ(w.Alarms.AlarmActive, c.Over) << c.Name;
        if (c.Panel) {
            EXPECT_EQ(w.LiveView.ColorOf(*c.Panel), c.Over ? colors::Red : colors::White) << c.Name;
        }
        for (int p = 0; p < static_cast<int>(EnumCount<P>); ++p) {
            if (!c.Panel || p != static_cast<int>(*c.Panel)) {
                EXPECT_FALSE(w.LiveView.ColorOf(static_cast<P>(p))) << c.Name << " panel " << p;
            }
        }
    }
}

// A panel turned red says which limit its value passed, in the limit's unit;
// back under the limit the panel says nothing more.
TEST(Alarm, ARedPanelNamesTheLimitAndItsUnit) {
    struct TCase {
        const char* Name;
        I Ident;
        float MaxValue;
        std::int64_t Counts;
        P Panel;
        const char* Hint;
    };
    // A 10 cm² calibration with 100 kN at 2000 mV on channel 1.
    const std::vector<TCase> cases = {
        {"qc", I::qc, 100.0f, 100010, P::QcValuePanel, "Alarm: qc is over its limit of 100 MPa."},
        {"qc under", I::qc, 100.0f, 100000, P::QcValuePanel, ""},
        {"fs", I::fs, 10.0f, 200001, P::FsValuePanel,
         "Alarm: the sleeve load is over its limit of 10 kN."},
        {"u", I::u2, 20.0f, 2500, P::UValuePanel, "Alarm: u is over its limit of 20 bar (2 MPa)."},
        {"inclination", I::i_res, 15.0f, 15500, P::IresValuePanel,
         "Alarm: the inclination is over its limit of 15 \u00b0."},
        {"Qst", I::Qst, 50.0f, 50001, P::FsValuePanel, "Alarm: Qst is over its limit of 50 kN."},
    };
    for (const auto& c : cases) {
        TLiveValuesWorld w;
        TSignal& s = w.AddSignal(c.Ident, S::ch1, c.MaxValue);
        TLiveValuesWorld::GiveSingleCal(s, 10.0, 100.0, 2000.0);
        w.Line(Counts({c.Counts}));
        EXPECT_EQ(w.LiveView.HintOf(c.Panel), c.Hint) << c.Name;
        w.Line(Counts({0}));
        EXPECT_EQ(w.LiveView.HintOf(c.Panel), "") << c.Name << " back under the limit";
    }

    // A limit that cannot be known says so; numbers follow the process's
    // decimal separator.
    TLiveValuesWorld w;
    w.Context.DecimalSeparator = ',';
    TSignal& qc = w.AddSignal(I::qc, S::ch1, 125.0f);
    TLiveValuesWorld::GiveSingleCal(qc, 100.0, 100.0, 2000.0); // 12.5 MPa
    w.AddSignal(I::fs, S::ch2, 10.0f);                         // no calibration
    w.Line(Counts({13000, 0}));
    EXPECT_EQ(w.LiveView.HintOf(P::QcValuePanel), "Alarm: qc is over its limit of 12,5 MPa.");
    EXPECT_EQ(w.LiveView.HintOf(P::FsValuePanel),
              "Alarm: the sleeve load limit is unknown, the channel has no calibration.");
}

// The demo cone gives its limits in the units the checks read (kN for the
// tip and the sleeve, bar for u): ordinary ground raises no alarm, only a
// value past the cone's rating does.
TEST(Alarm, TheDemoConeAlarmsOnlyPastItsRating) {
    TLiveValuesWorld w;
    w.Settings.CertificatePassPhrase = "Known answer pass phrase, forty chars.!!";
    std::unique_ptr<TCalDevice> device;
    TCpt cone(w.Context);
    ASSERT_TRUE(ReadCalibrationInfo(w.Context, w.Settings, device, &cone,
                                    std::string(TERRAVOX_FIXTURES) + "/cli/cone_cfp.cal", ""));
    const TSignal* qc = cone.getSignal(I::qc);
    const TSignal* fs = cone.getSignal(I::fs);
    const TSignal* u = cone.getSignal(I::u2);
    ASSERT_TRUE(qc && fs && u);
    // The sleeve: 10 kN at 1000 mV on 150 cm², so 1 MPa is 15 kN or 1500 mV.
    const auto sleeveCounts = [&w](double mpa) { return mpa * 1500.0 * w.Context.CountsTo_mV; };
    EXPECT_FALSE(w.Alarms.CheckFor_qc_alarm(*qc, 30.0));
    EXPECT_TRUE(w.Alarms.CheckFor_qc_alarm(*qc, 100.5));
    EXPECT_FALSE(w.Alarms.CheckFor_fs_alarm(*fs, sleeveCounts(0.4)));
    EXPECT_TRUE(w.Alarms.CheckFor_fs_alarm(*fs, sleeveCounts(1.6)));
    EXPECT_FALSE(w.Alarms.CheckFor_pp_alarm(*u, 0.8));
    EXPECT_TRUE(w.Alarms.CheckFor_pp_alarm(*u, 2.1));
}

TEST(Alarm, SleeveLoadFromTheCountsOfItsCalibration) {
    // 100 kN give 2000 mV: the 10 kN limit lies at 200 mV, 200000 counts.
    struct TCase {
        const char* Name;
        I Ident;
        bool Subtraction;
        bool Calibrated;
        std::int64_t Counts;
        bool Over;
    };
    const std::vector<TCase> cases = {
        {"fs at the limit", I::fs, false, true, 200000, false},
        {"fs over", I::fs, false, true, 200001, true},
        {"fs_SubCone over", I::fs_SubCone, false, true, 200001, true},
        {"subtraction, second channel", I::fs, true, true, 200001, true},
        {"subtraction under", I::fs, true, true, 199999, false},
        // The limit is unknown: the sleeve is taken as over it.
        {"no calibration", I::fs, false, false, 0, true},
    };
    for (const auto& c : cases) {
        TLiveValuesWorld w;
        TSignal& fs = w.AddSignal(c.Ident, S::ch2, 10.0f);
        if (c.Subtraction) {
            auto dp = std::make_unique<TChanSubfsCal>();
            dp->Channel1Cal.Own(std::make_unique<TChannelCal>()); // tip: never read
            auto K2 = std::make_unique<TChannelCal>();
            K2->Load = 100.0;
            K2->CalValue = 2000.0;
            dp->Channel2Cal.Own(std::move(K2));
            fs.SetCalDataPoint(std::move(dp));
        } else if (c.Calibrated) {
            TLiveValuesWorld::GiveSingleCal(fs, 150.0, 100.0, 2000.0);
        }
        w.Line(Counts({0, c.Counts}));
        EXPECT_EQ(w.Alarms.fs_alarm.Active, c.Over) << c.Name;
        EXPECT_EQ(w.LiveView.ColorOf(P::FsValuePanel), c.Over ? colors::Red : colors::White)
            << c.Name;
    }
}

TEST(Alarm, ValveGoesOnOnceAndOffOnceAsTheAlarmComesAndGoes) {
    TQcWorld w;
    w.Settings.AlarmEnabled = true;
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Under)), "");
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Over)), "QX1T010C");
    EXPECT_TRUE(w.Alarms.AlarmActive);
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Over)), "");
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Under)), "QX0T010C");
    EXPECT_FALSE(w.Alarms.AlarmActive);
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Under)), "");
    // The next alarm switches it on again; 50 ms sampling keeps its period.
    w.Settings.HighSpeedSampling = true;
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Over)), "QX1T005C");
    EXPECT_EQ(w.Beeper.Count, 0) << "sound is off";
}

TEST(Alarm, ValveDisabledStillBeepsAndColoursAndSendsTheOffCommandOnce) {
    TQcWorld w;
    w.Settings.AlarmEnabled = false;
    w.Settings.AlarmSound = true;
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Over)), "") << line;
    EXPECT_EQ(w.Beeper.Count, 1);
    EXPECT_EQ(w.LiveView.ColorOf(P::QcValuePanel), colors::Red);
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Under)), "QX0T010C");
    EXPECT_EQ(w.LiveView.ColorOf(P::QcValuePanel), colors::White);
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Under)), "");
}

TEST(Alarm, LastingAlarmBeepsEveryTenLinesAndAgainAtOnceAfterAClear) {
    TQcWorld w;
    w.Settings.AlarmSound = true;
    std::vector<int> beepLines;
    for (int line = 1; line <= 25; ++line) {
        const int before = w.Beeper.Count;
        w.Line(TQcWorld::Qc(TQcWorld::Over));
        if (w.Beeper.Count != before)
            beepLines.push_back(line);
    }
    EXPECT_EQ(beepLines, (std::vector<int>{1, 11, 21}));
    EXPECT_EQ(w.Beeper.LastFrequencyHz, 1000);
    EXPECT_EQ(w.Beeper.LastDurationMs, 100);

    w.Line(TQcWorld::Qc(TQcWorld::Under));
    w.Line(TQcWorld::Qc(TQcWorld::Over));
    EXPECT_EQ(w.Beeper.Count, 4) << "a new alarm beeps on its first line";
}

TEST(Alarm, AGroupIsOverWhenAnyOfItsSignalsIs) {
    // u1 and u2 on one line: the one under its limit must not clear the
    // other's alarm, whichever comes first in the list.
    for (const bool firstOver : {true, false}) {
        TLiveValuesWorld w;
        w.Settings.AlarmEnabled = true;
        w.AddSignal(I::u1, S::ch1, 20.0f);
        w.AddSignal(I::u2, S::ch2, 20.0f);
        const std::string sent = w.Line(Counts({firstOver ? 2500 : 1000, firstOver ? 1000 : 2500}));
        EXPECT_TRUE(w.Alarms.pp_alarm.Active) << firstOver;
        EXPECT_EQ(w.LiveView.ColorOf(P::UValuePanel), colors::Red) << firstOver;
        EXPECT_EQ(sent, "QX1T010C") << firstOver;
    }
}

TEST(Alarm, QcWithoutItsOwnCalibrationRaisesTheQcGroupWhichFsCannotClear) {
    TLiveValuesWorld w;
    w.Settings.AlarmEnabled = true;
    w.AddSignal(I::qc, S::ch1, 100.0f); // no data point at all
    TSignal& fs = w.AddSignal(I::fs, S::ch2, 10.0f);
    TLiveValuesWorld::GiveSingleCal(fs, 150.0, 100.0, 2000.0);
    EXPECT_EQ(w.Line(Counts({1000, 1000})), "QX1T010C");
    EXPECT_TRUE(w.Alarms.qc_alarm.Active);
    EXPECT_FALSE(w.Alarms.fs_alarm.Active);
    EXPECT_EQ(w.LiveView.ColorOf(P::QcValuePanel), colors::Red);
    EXPECT_EQ(w.LiveView.ColorOf(P::FsValuePanel), colors::White);
}

TEST(Alarm, QstAndFsShareTheirPanelWhichShowsEitherAlarm) {
    TLiveValuesWorld w;
    TSignal& fs = w.AddSignal(I::fs, S::ch2, 10.0f);
    TLiveValuesWorld::GiveSingleCal(fs, 150.0, 100.0, 2000.0);
    w.AddSignal(I::Qst, S::ch3, 50.0f);
    w.Line(Counts({0, 250000, 1000})); // fs over, Qst under, Qst checked last
    EXPECT_EQ(w.LiveView.ColorOf(P::FsValuePanel), colors::Red);
}

TEST(Alarm, LimitsApplyToTheZeroCorrectedValue) {
    // The unloaded cone reads 5 mV: 104 MPa on the line is 99 MPa on the cone.
    TQcWorld w;
    TSignal& qc = *w.Sounding.getSignal(I::qc);
    qc.ZeroCorValue1 = true;
    qc.ZeroValue1Start_mv = 5.0f;
    w.Line(TQcWorld::Qc(104000));
    EXPECT_FALSE(w.Alarms.qc_alarm.Active);
    EXPECT_EQ(w.LiveView.TextOf(P::QcValuePanel), "qc:  99.00 MPa");
    w.Line(TQcWorld::Qc(105020));
    EXPECT_TRUE(w.Alarms.qc_alarm.Active);
}

TEST(Alarm, InitAlarmsClearsEverythingAndRestartsTheLoggerWithTheValveOff) {
    TQcWorld w;
    w.Settings.AlarmEnabled = true;
    w.Settings.AlarmSound = true;
    w.Line(TQcWorld::Qc(TQcWorld::Over));
    w.Line(TQcWorld::Qc(TQcWorld::Over));
    ASSERT_TRUE(w.Alarms.AlarmActive);
    ASSERT_GT(w.Alarms.AlarmTickCount, 0);

    w.Port.Written.clear();
    w.Alarms.InitAlarms();
    EXPECT_EQ(w.Port.Written, "QX0T010G");
    EXPECT_FALSE(w.Alarms.AlarmActive);
    EXPECT_FALSE(w.Alarms.AnyGroupActive());
    EXPECT_EQ(w.Alarms.AlarmTickCount, 0);
    // Nothing left to switch off; a new alarm starts over with a beep.
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Under)), "");
    const int beeps = w.Beeper.Count;
    EXPECT_EQ(w.Line(TQcWorld::Qc(TQcWorld::Over)), "QX1T010C");
    EXPECT_EQ(w.Beeper.Count, beeps + 1);
}

} // namespace
} // namespace terravox
