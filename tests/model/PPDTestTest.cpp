#include "model/PPDTest.h"
#include "CptTestSupport.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace terravox::testing {
namespace {

// The ticks (ms since the start) at which the schedule stores, for lines
// every `stepMs` from 0 up to `endMs` (exclusive).
std::vector<std::uint32_t> StoredTicks(std::uint32_t stepMs, std::uint32_t endMs) {
    TPPDTest test;
    std::vector<std::uint32_t> stored;
    for (std::uint32_t t = 0; t < endMs; t += stepMs)
        if (test.TimeToStoreNewValue(t))
            stored.push_back(t);
    return stored;
}

TEST(PPDTestSchedule, StoresEverySecondForAnHourThenEveryHalfMinute) {
    const std::vector<std::uint32_t> stored = StoredTicks(250, 7'200'000);
    std::size_t firstHour = 0, secondHour = 0;
    for (const std::uint32_t t : stored) {
        if (t < 3'600'000)
            ++firstHour;
        else if (t > 3'600'000)
            ++secondHour;
    }
    EXPECT_EQ(firstHour, 3600u);
    EXPECT_EQ(secondHour, 120u);
    // The due time at exactly one hour still belongs to the first rate.
    EXPECT_EQ(stored.size(), 3600u + 1u + 120u);

    struct TGap {
        std::size_t index;
        std::uint32_t at, gap;
    };
    for (const TGap& c :
         {TGap{1, 1000, 1000}, TGap{3599, 3'599'000, 1000}, TGap{3601, 3'601'000, 1000},
          TGap{3602, 3'631'000, 30'000}, TGap{3720, 7'171'000, 30'000}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(stored[c.index], c.at);
        EXPECT_EQ(stored[c.index] - stored[c.index - 1], c.gap);
    }
}

TEST(PPDTestSchedule, NothingIsStoredAfterAMillionSeconds) {
    TPPDTest test;
    test.PPD_T1 = 5;
    test.PPD_T2 = 10;
    test.PPD_T3 = 20;
    std::vector<std::uint32_t> stored;
    for (std::uint32_t t = 0; t <= 1'000'000; t += 1000)
        if (test.TimeToStoreNewValue(t))
            stored.push_back(t);
    // 0..10 s every second, then one every 30 s while within 20 s: 11 s.
    EXPECT_EQ(stored, (std::vector<std::uint32_t>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000,
                                                  9000, 10'000, 11'000}));

    TPPDTest defaults;
    EXPECT_TRUE(defaults.TimeToStoreNewValue(0));
    EXPECT_FALSE(defaults.TimeToStoreNewValue(1'000'001'000));
}

TEST(PPDTestSchedule, AStalledTestCatchesUpOnConsecutiveLines) {
    TPPDTest test;
    ASSERT_TRUE(test.TimeToStoreNewValue(0));
    // Nothing arrived for 3.1 s: the three missed due times are taken by the
    // next lines, then the schedule is back in step.
    std::vector<bool> stores;
    for (const std::uint32_t t : {3100u, 3350u, 3600u, 3850u, 4100u, 4350u})
        stores.push_back(test.TimeToStoreNewValue(t));
    EXPECT_EQ(stores, (std::vector<bool>{true, true, true, false, true, false}));
}

// Pore pressure on channel 3 in MPa as its count / 1000 (high-resolution
// logger, one count per µV), qc on channel 1 likewise.
class PPDTestLines : public ::testing::Test {
protected:
    PPDTestLines() {
        u2 = &AddRaw(sounding, TSignalIdent::u2, TSignalSource::ch3);
        qc = &AddRaw(sounding, TSignalIdent::qc, TSignalSource::ch1);
        test.Sounding = &sounding;
    }
    static std::string Line(int ch1, int ch3) {
        return std::to_string(ch1) + "|0|" + std::to_string(ch3) + "|0|0|0|0|0|0|0|0|0|";
    }

    TProcessContext context;
    TCpt sounding{context};
    TSignal* u2 = nullptr;
    TSignal* qc = nullptr;
    TPPDTest test;
};

TEST_F(PPDTestLines, SamplesAreZeroCorrectedAndTimedFromTheFirstStoredOne) {
    u2->ZeroCorValue1 = true;
    u2->ZeroValue1Start_mv = 0.05f;
    using R = TPPDTest::TLineResult;
    EXPECT_EQ(test.AddDigitiserLine(Line(4000, 550), 10'000, 1.0), R::lrStored);
    EXPECT_EQ(test.StartTickCount, 10'000u);
    EXPECT_EQ(test.AddDigitiserLine(Line(3900, 450), 10'600, 1.1), R::lrShown);
    EXPECT_EQ(test.PPDTime, 600u);
    EXPECT_EQ(test.PPDTimeSec, 1u);
    EXPECT_NEAR(test.CurrentPPDRec.Value, 0.4, 1e-9);
    EXPECT_NEAR(test.CurrentPPDRec.QcValue, 3.9, 1e-9);
    EXPECT_EQ(test.AddDigitiserLine(Line(3800, 350), 11'000, 1.2), R::lrStored);
    ASSERT_EQ(test.SampleCount(), 2u);
    EXPECT_NEAR(test.PPDVarsList()[0].Value, 0.5, 1e-9);
    EXPECT_NEAR(test.PPDVarsList()[1].Value, 0.3, 1e-9);
    EXPECT_EQ(test.CalcTimeInSec(test.PPDVarsList()[1].TickCount), 1);
}

TEST_F(PPDTestLines, ACounterThatWrapsStillGivesTheElapsedTime) {
    ASSERT_EQ(test.AddDigitiserLine(Line(0, 500), 0xFFFF'FC18u /* 2^32 - 1000 */, 1.0),
              TPPDTest::TLineResult::lrStored);
    EXPECT_EQ(test.AddDigitiserLine(Line(0, 500), 1000, 1.0), TPPDTest::TLineResult::lrStored);
    EXPECT_EQ(test.PPDTime, 2000u);
    EXPECT_EQ(test.CalcTimeInSec(test.PPDVarsList().back().TickCount), 2);
}

TEST_F(PPDTestLines, ALineWithoutAPorePressureIsNeitherShownNorStored) {
    // The pore pressure's calculation fails (no counts per millivolt): a
    // sample of 0 would be a lie.
    context.CountsTo_mV = 0.0;
    EXPECT_EQ(test.AddDigitiserLine(Line(4000, 550), 0, 1.0), TPPDTest::TLineResult::lrIgnored);
    EXPECT_EQ(test.SampleCount(), 0u);

    TCpt noPorePressure(context);
    AddRaw(noPorePressure, TSignalIdent::qc, TSignalSource::ch1);
    TPPDTest other;
    other.Sounding = &noPorePressure;
    EXPECT_EQ(other.AddDigitiserLine(Line(4000, 550), 0, 1.0), TPPDTest::TLineResult::lrIgnored);
}

} // namespace
} // namespace terravox::testing
