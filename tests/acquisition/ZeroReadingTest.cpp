/*
 * Tests the zero sample store on its own. It accepts ten data lines and averages channels 1 to 8
 * in logger counts. It then writes those averages, converted to millivolts, into a sounding's
 * signals as start or end values.
 */
#include "acquisition/ZeroReading.h"

#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace terravox {
namespace {

TSignal& AddSignal(TCpt& cpt, TSignalIdent ident, TSignalSource source) {
    auto signal = std::make_unique<TSignal>(cpt.Context());
    signal->SignalIdent = ident;
    signal->SignalSource = source;
    return cpt.AddSignal(std::move(signal));
}

TEST(ZeroReading, AveragesTenLinesPerChannelAndIgnoresMore) {
    TZeroSampleStore store;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(store.CalibrationReady());
        // Channel 1 alternates 1000/1010, channel 2 is constant, channel 9 is
        // beyond the zero reading.
        const std::string line = std::to_string(1000 + (i % 2) * 10) + "|-2500|3|4|5|6|7|8|999";
        EXPECT_TRUE(store.HandleCalLine(line));
    }
    EXPECT_TRUE(store.CalibrationReady());
    // Once ten lines are in, further lines are refused and the count stays at 10.
    EXPECT_FALSE(store.HandleCalLine("5000|5000|5000|5000|5000|5000|5000|5000"));
    EXPECT_EQ(store.Count(), 10);

    // Channel 1 averages (5 × 1000 + 5 × 1010) / 10 = 1005; values stay in counts here.
    EXPECT_FLOAT_EQ(store.GetZeroValue(1), 1005.0f);
    EXPECT_FLOAT_EQ(store.GetZeroValue(2), -2500.0f);
    EXPECT_FLOAT_EQ(store.GetZeroValue(8), 8.0f);
    // Channels 0 and 9 lie outside 1 to 8 and read 0.
    EXPECT_FLOAT_EQ(store.GetZeroValue(0), 0.0f);
    EXPECT_FLOAT_EQ(store.GetZeroValue(9), 0.0f);

    store.Clear();
    EXPECT_FALSE(store.CalibrationReady());
    EXPECT_TRUE(store.HandleCalLine("1|2|3|4|5|6|7|8"));
}

TEST(ZeroReading, StoresOwnFieldAndTheFieldBeforeInMillivolts) {
    TProcessContext context;
    context.CountsTo_mV = 1000.0;
    TCpt cpt(context);
    TSignal& qc = AddSignal(cpt, TSignalIdent::qc, TSignalSource::ch1);
    TSignal& fs = AddSignal(cpt, TSignalIdent::fs_SubCone, TSignalSource::ch2);
    TSignal& aux = AddSignal(cpt, TSignalIdent::Aux1, TSignalSource::CH9);

    TZeroSampleStore store;
    // Loops until the store refuses a line, which leaves ten lines accepted.
    while (store.HandleCalLine("1500|-2000|0|0|0|0|0|3000|7000")) {
    }
    store.StoreZeroValuesStart(cpt);
    // 1500 counts divided by a CountsTo_mV of 1000 gives 1.5 mV.
    EXPECT_FLOAT_EQ(qc.ZeroValue1Start_mv, 1.5f);
    EXPECT_FLOAT_EQ(qc.ZeroValue2Start_mv, 0.0f); // no field before channel 1
    EXPECT_FLOAT_EQ(fs.ZeroValue1Start_mv, -2.0f);
    // The second start value of fs, on channel 2, is the average of channel 1.
    EXPECT_FLOAT_EQ(fs.ZeroValue2Start_mv, 1.5f);
    // Only channels 1 to 8 take part in the zero reading.
    EXPECT_FLOAT_EQ(aux.ZeroValue1Start_mv, 0.0f);
    // Aux1 on channel 9 gets channel 8's 3000 counts as its second start value.
    EXPECT_FLOAT_EQ(aux.ZeroValue2Start_mv, 3.0f);
    EXPECT_FLOAT_EQ(qc.ZeroValue1End_mv, 0.0f);

    store.Clear();
    while (store.HandleCalLine("3000|0|0|0|0|0|0|0")) {
    }
    // End values are written without touching the start values.
    store.StoreZeroValuesEnd(cpt);
    EXPECT_FLOAT_EQ(qc.ZeroValue1End_mv, 3.0f);
    EXPECT_FLOAT_EQ(qc.ZeroValue1Start_mv, 1.5f);
}

} // namespace
} // namespace terravox
