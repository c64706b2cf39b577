#include "../base/TempFolder.h"
#include "files/GefRoutines.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace terravox::test {
namespace {

using enum TSignalIdent;

// A sounding of an automatic discontinuous cone, built sample by sample:
// each signal has samples only in the phases of a stroke it measures.
struct TStrokeSounding {
    TStrokeSounding() : Sounding(Context) {}

    TSignal& Signal(TSignalIdent ident) {
        if (TSignal* signal = Sounding.getSignal(ident))
            return *signal;
        auto signal = std::make_unique<TSignal>(Context);
        signal->SignalIdent = ident;
        return Sounding.AddSignal(std::move(signal));
    }
    // Samples at the centimetres first .. last, valued by `value(cm)`.
    void Add(TSignalIdent ident, int first, int last, const std::function<double(int)>& value) {
        TSignal& signal = Signal(ident);
        for (int cm = first; cm <= last; ++cm)
            signal.AddKnownValue(value(cm), cm / 100.0);
    }

    TProcessContext Context;
    TCpt Sounding;
};

double Force(int cm) {
    return 10.0 + cm * 0.1;
}
double Cone(int cm) {
    return 3.0 + (cm % 7) * 0.25;
}
double Seconds(int cm) {
    return cm * 0.5;
}
double MaxOf(const std::function<double(int)>& value, int first, int last) {
    double largest = value(first);
    for (int cm = first + 1; cm <= last; ++cm)
        largest = std::max(largest, value(cm));
    return largest;
}

struct TRow {
    double Depth, Cone, Force, Time;
};

void ExpectRows(const TGefDocument& gef, const TGefStrokeColumns& columns,
                const std::vector<TRow>& rows) {
    ASSERT_EQ(gef.get_rows(), static_cast<int>(rows.size()));
    EXPECT_EQ(gef.get_lastscan(), static_cast<std::int64_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(gef.get_data(1, r), rows[i].Depth);
        EXPECT_DOUBLE_EQ(gef.get_data(columns.Cone, r), rows[i].Cone);
        EXPECT_DOUBLE_EQ(gef.get_data(columns.Force, r), rows[i].Force);
        EXPECT_DOUBLE_EQ(gef.get_data(columns.Time, r), rows[i].Time);
    }
}

TEST(GefStrokesTest, OneRowPerStrokeWithTheForceBeforeTheConeMoved) {
    TStrokeSounding s;
    // Three strokes of 20 cm: the rods pushed for 15 cm, then the cone for 5.
    // The last force of the second stroke was read with the rods released.
    for (int stroke = 0; stroke < 3; ++stroke) {
        const int top = stroke * 20;
        s.Add(Qt_a, top + 1, top + 15,
              [stroke](int cm) { return stroke == 1 && cm == 35 ? 1.0 : Force(cm); });
        s.Add(qc_a, top + 16, top + 20, Cone);
    }
    s.Add(SampleTime, 1, 60, Seconds);
    s.Add(Qt_Hydr, 1, 60, [](int cm) { return 2.0 * Force(cm); });

    TGefDocument gef;
    const TGefStrokeColumns columns{.Cone = 2, .Force = 3, .Time = 4, .Hydraulic = 5};
    EXPECT_EQ(WriteAutoDiscDataPartGEF(gef, s.Sounding, columns, 1.5), 4);
    // A stroke ends at the first centimetre without the cone (the next
    // stroke's time), the last one at the last step.
    ExpectRows(gef, columns,
               {{1.5, 0, 0, 0},
                {1.5 + 0.2, MaxOf(Cone, 16, 20), Force(15), Seconds(21)},
                {1.5 + 2 * 0.2, MaxOf(Cone, 36, 40), Force(34), Seconds(41)},
                {1.5 + 3 * 0.2, MaxOf(Cone, 56, 60), Force(55), Seconds(60)}});
    EXPECT_DOUBLE_EQ(gef.get_data(5, 2), 2.0 * Force(15));
}

TEST(GefStrokesTest, AForcePhaseOf30CentimetresIsAStrokeOfItsOwn) {
    TStrokeSounding s;
    const auto coneB = [](int cm) { return 8.0 + cm * 0.01; };
    s.Add(Qt_a, 1, 10, Force);
    s.Add(qc_a, 11, 15, Cone);
    s.Add(Qt_a, 16, 55, Force);
    s.Add(qc_a, 56, 60, coneB);
    s.Add(SampleTime, 1, 60, Seconds);

    TGefDocument gef;
    const TGefStrokeColumns columns{.Cone = 4, .Force = 2, .Time = 3};
    EXPECT_EQ(WriteAutoDiscDataPartGEF(gef, s.Sounding, columns, 0.0), 4);
    // The timed-out stroke (at 44 cm) takes the mean of the cone around it and
    // the force saved at its 20th step.
    ExpectRows(gef, columns,
               {{0, 0, 0, 0},
                {0.2, MaxOf(Cone, 11, 15), Force(10), Seconds(16)},
                {2 * 0.2, (MaxOf(Cone, 11, 15) + MaxOf(coneB, 56, 60)) / 2, Force(34), Seconds(44)},
                {3 * 0.2, MaxOf(coneB, 56, 60), Force(55), Seconds(60)}});
}

TEST(GefStrokesTest, FrictionStrokesTakeTheSleeveAndFillAMissingReading) {
    TStrokeSounding s;
    const auto sleeve = [](int cm) { return 0.05 + cm * 0.001; };
    // Rods, cone, sleeve; the second stroke's sleeve read nothing.
    for (int stroke = 0; stroke < 3; ++stroke) {
        const int top = stroke * 20;
        s.Add(Qt_a, top + (stroke == 0 ? 1 : -3), top + 10, Force);
        s.Add(qc_a, top + 11, top + 13, Cone);
        s.Add(fs_a, top + 14, top + 16,
              [stroke, sleeve](int cm) { return stroke == 1 ? 0.0 : sleeve(cm); });
    }
    s.Add(SampleTime, 1, 56, Seconds);
    s.Add(Qt_Hydr, 1, 56, [](int cm) { return 2.0 * Force(cm); });

    TGefDocument gef;
    const TGefStrokeColumns columns{
        .Cone = 2, .Force = 3, .Time = 5, .Hydraulic = 6, .Friction = 4};
    EXPECT_EQ(WriteAutoDiscFricDataPartGEF(gef, s.Sounding, columns, 0.0), 4);
    ExpectRows(gef, columns,
               {{0, 0, 0, 0},
                {0.2, MaxOf(Cone, 11, 13), Force(10), Seconds(17)},
                {2 * 0.2, MaxOf(Cone, 31, 33), Force(30), Seconds(37)},
                {3 * 0.2, MaxOf(Cone, 51, 53), Force(50), Seconds(56)}});
    EXPECT_DOUBLE_EQ(gef.get_data(4, 2), sleeve(16));
    // The empty reading: the mean of the sleeve 5 cm around it.
    EXPECT_DOUBLE_EQ(gef.get_data(4, 3), (sleeve(16) + sleeve(56)) / 2);
    EXPECT_DOUBLE_EQ(gef.get_data(4, 4), sleeve(56));
    EXPECT_DOUBLE_EQ(gef.get_data(6, 3), 2.0 * Force(30));
}

TEST(GefStrokesTest, ValuesAroundADepth) {
    TStrokeSounding s;
    // Two clusters, and samples at the surface.
    s.Add(qc_a, 0, 2, [](int cm) { return 50.0 + cm; });
    s.Add(qc_a, 20, 23, [](int cm) { return 100.0 - cm; });
    s.Add(qc_a, 40, 47, [](int cm) { return static_cast<double>(cm); });
    const TSignal& signal = *s.Sounding.getSignal(qc_a);
    struct TCase {
        double Length;
        double Prev, Next;
    } const cases[] = {
        // Before 0.35: the cluster ending at 23 cm; after it: 41 .. 46 cm.
        {0.35, 100.0 - 20, 46},
        {0.27, 100.0 - 20, 45},
        // Before 0.10 the stretch reaches the surface.
        {0.10, 0, 100.0 - 20},
        {0.60, 47, 0},
        {0.02, 0, 100.0 - 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Length);
        EXPECT_DOUBLE_EQ(getPrevValue(signal, c.Length), c.Prev);
        EXPECT_DOUBLE_EQ(getNextValue(signal, c.Length), c.Next);
    }
}

TEST(GefStrokesTest, SoundingFileColumnsFollowTheSignals) {
    TTempFolder dir;
    TStrokeSounding s;
    TAppSettings settings;
    s.Sounding.ConeInformation().ConeType = TConeType::ctDiscDoubleAuto;
    s.Sounding.FileName = (dir.Path() / "S1.GEF").string();
    // Time first: the values go where COLUMNINFO names their signal.
    s.Add(SampleTime, 1, 20, Seconds);
    s.Add(Qt_a, 1, 15, Force);
    s.Add(qc_a, 16, 20, Cone);
    s.Add(Qt_Hydr, 1, 20, Force);
    ASSERT_TRUE(WriteGEFFile(s.Sounding, true, {settings, nullptr}));

    const TGefReadResult read = read_gef(s.Sounding.FileName);
    ASSERT_TRUE(read.Document) << read.Reason.Describe();
    const TGefDocument& gef = *read.Document;
    EXPECT_EQ(gef.get_columninfo_nummer(2), 12);
    EXPECT_EQ(gef.get_columninfo_nummer(3), 128);
    EXPECT_EQ(gef.get_columninfo_nummer(4), 2);
    EXPECT_EQ(gef.get_columninfo_nummer(5), 136);
    ExpectRows(gef, {.Cone = 4, .Force = 3, .Time = 2},
               {{0, 0, 0, 0}, {0.2, MaxOf(Cone, 16, 20), Force(15), Seconds(20)}});
    EXPECT_NEAR(gef.get_data(5, 2), Force(15), 1e-5);
}

} // namespace
} // namespace terravox::test
