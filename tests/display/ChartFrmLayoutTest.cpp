/*
 * Checks the chart window's layout and caption functions. These decide which column case a cone
 * gets, and the width and position of each cone, magnetometer and conductivity column for a given
 * page width. They also place the bottom panel's gauges, value panels and grids, and choose the
 * captions and axis ranges a sounding's signals produce. Layout tests compare exact pixel
 * rectangles at fixed widths and, across several widths, check properties such as tiling and
 * staying clear of the gauges. Caption tests build a TCpt in a shared TProcessContext, add raw
 * signals on given sources with AddRaw, and read the result from TestStartCaptions or
 * OpenedFileCaptions.
 */
#include "display/ChartFrmLayout.h"

#include "../model/CptTestSupport.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace terravox {
namespace {

using testing::AddRaw;

TEST(ChartFrmLayout, ConeColumnsFollowTheCase) {
    struct TCase {
        TConeLayoutCase Case;
        TConeColumns Expected;
    };
    const int W = 1000;
    const TLayoutColumn hidden{0, 0, false};
    // At W = 1000, a mechanical cone splits the page in half. A piezocone gives 298 + 4·175 = 998,
    // with lefts placed by rounding rather than by summing widths. Without pore pressure, the
    // third column is hidden and 362 + 3·213 = 1001.
    const TCase cases[] = {
        {TConeLayoutCase::lcMechanical,
         {{{0, 500, true}, {500, 500, true}, hidden, hidden, hidden}}},
        {TConeLayoutCase::lcPorePressure,
         {{{0, 298, true},
           {298, 175, true},
           {474, 175, true},
           {649, 175, true},
           {825, 175, true}}}},
        {TConeLayoutCase::lcNoPorePressure,
         {{{0, 362, true}, {362, 213, true}, hidden, {574, 213, true}, {787, 213, true}}}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ConeColumnLayout(c.Case, W), c.Expected) << static_cast<int>(c.Case);
}

// A cone without an inclination sensor gets no empty fifth column; the others
// keep their proportions (a piezocone's then match those of a cone
// without pore pressure).
TEST(ChartFrmLayout, NoInclinationSensorLeavesItsColumnOut) {
    const int W = 1000;
    const TLayoutColumn hidden{0, 0, false};
    // Without the inclination column, a piezocone uses the same 362/213 proportions as a cone
    // without pore pressure, and its fifth slot is hidden. Without pore pressure, 459 + 2·270 =
    // 999.
    EXPECT_EQ(ConeColumnLayout(TConeLayoutCase::lcPorePressure, W, false),
              (TConeColumns{
                  {{0, 362, true}, {362, 213, true}, {574, 213, true}, {787, 213, true}, hidden}}));
    EXPECT_EQ(ConeColumnLayout(TConeLayoutCase::lcNoPorePressure, W, false),
              (TConeColumns{{{0, 459, true}, {459, 270, true}, hidden, {730, 270, true}, hidden}}));
    EXPECT_EQ(ConeColumnLayout(TConeLayoutCase::lcMechanical, W, false),
              ConeColumnLayout(TConeLayoutCase::lcMechanical, W, true));
}

TEST(ChartFrmLayout, MechanicalConeWinsOverPorePressure) {
    // The first argument, the mechanical flag, decides the case whatever the second says.
    EXPECT_EQ(GetConeLayoutCase(true, true), TConeLayoutCase::lcMechanical);
    EXPECT_EQ(GetConeLayoutCase(false, true), TConeLayoutCase::lcPorePressure);
    EXPECT_EQ(GetConeLayoutCase(false, false), TConeLayoutCase::lcNoPorePressure);
}

// The visible columns tile the page: each starts where the one before ends and
// the last ends at the page's right edge, give or take the rounding.
TEST(ChartFrmLayout, VisibleConeColumnsTileThePage) {
    for (TConeLayoutCase layoutCase :
         {TConeLayoutCase::lcMechanical, TConeLayoutCase::lcPorePressure,
          TConeLayoutCase::lcNoPorePressure}) {
        // The widths include odd values and cases without inclination, so rounding is exercised in
        // every column case.
        for (const auto& [W, inclination] :
             {std::pair{640, true}, {1280, true}, {1281, false}, {1917, false}}) {
            int right = 0;
            int widths = 0;
            for (const TLayoutColumn& column : ConeColumnLayout(layoutCase, W, inclination)) {
                if (!column.Visible)
                    continue;
                // Each column may start one pixel off where the previous one ended, and the page
                // may end two pixels off, to allow for rounding.
                EXPECT_NEAR(column.Left, right, 1) << W;
                right = column.Left + column.Width;
                widths += column.Width;
            }
            EXPECT_NEAR(right, W, 2) << W;
            EXPECT_NEAR(widths, W, 2) << W;
        }
    }
}

TEST(ChartFrmLayout, MagnetometerAndConductivityColumns) {
    const int W = 1200;
    const TMagColumns mag = MagColumnLayout(TMagLayoutCase::mlMagnetometer, W);
    // At W = 1200 the three magnetometer columns are 390 wide, with 6 px between them.
    EXPECT_EQ(mag[0], (TLayoutColumn{0, 390, true}));
    EXPECT_EQ(mag[1], (TLayoutColumn{396, 390, true}));
    EXPECT_EQ(mag[2], (TLayoutColumn{792, 390, true}));

    const TMagColumns ec = MagColumnLayout(TMagLayoutCase::mlConductivity, W);
    EXPECT_EQ(ec[0], (TLayoutColumn{0, 588, true}));
    EXPECT_EQ(ec[1], (TLayoutColumn{588, 588, true}));
    EXPECT_EQ(ec[2].Width, 0);
    EXPECT_FALSE(ec[2].Visible);

    // Either flag alone is enough for the conductivity case.
    EXPECT_EQ(GetMagLayoutCase(true, false), TMagLayoutCase::mlConductivity);
    EXPECT_EQ(GetMagLayoutCase(false, true), TMagLayoutCase::mlConductivity);
    EXPECT_EQ(GetMagLayoutCase(false, false), TMagLayoutCase::mlMagnetometer);
}

TEST(ChartFrmLayout, LengthAndSpeedFontSwitchesAbove1280) {
    // The larger font applies only to widths strictly above 1280.
    EXPECT_EQ(LengthSpeedFontPoints(1024), 14);
    EXPECT_EQ(LengthSpeedFontPoints(1280), 14);
    EXPECT_EQ(LengthSpeedFontPoints(1281), 18);
}

TEST(ChartFrmLayout, BottomPanelPlacesGaugesFromTheRightAndPanelsUnderColumns) {
    const TConeColumns c = ConeColumnLayout(TConeLayoutCase::lcPorePressure, 1000);
    const TBottomPanelLayout b = BottomPanelLayout(c[0], c[1], c[2], 1000, 146);
    // The compass is a square of the gauge height, kept 2 px from the right edge: 1000 − 146 − 2 =
    // 852.
    EXPECT_EQ(b.Compass, (TLayoutRect{1000 - 146 - 2, 0, 146, 146}));
    // 1.09 * 146 = 159.14
    EXPECT_EQ(b.Dial, (TLayoutRect{690, 0, 159, 146}));
    EXPECT_EQ(b.LengthPanel.Left, 0);
    EXPECT_EQ(b.LengthPanel.Width, 298);
    EXPECT_EQ(b.Grid1.Width, 298);
    EXPECT_EQ(b.SpeedPanel.Left, 298);
    EXPECT_EQ(b.SpeedPanel.Width, 175);
    EXPECT_EQ(b.Grid2.Left, 298);
    // The second grid spans the second and third columns: 2·175 = 350.
    EXPECT_EQ(b.Grid2.Width, 350);
    // 473 is 298 + 175, the first two widths summed, not the third column's own left of 474.
    EXPECT_EQ(b.ThirdPanel.Left, 473);
    EXPECT_EQ(b.ThirdPanel.Width, 175);

    // Without a third column (no pore pressure, a mechanical cone, the
    // conductivity page) the third value panel still shows its value: it takes
    // the second column's width right after it, and the grid under them both.
    struct TCase {
        const char* Name;
        TLayoutColumn First, Second, Third;
    };
    const TConeColumns n = ConeColumnLayout(TConeLayoutCase::lcNoPorePressure, 1000);
    const TConeColumns m = ConeColumnLayout(TConeLayoutCase::lcMechanical, 1000);
    const TMagColumns ec = MagColumnLayout(TMagLayoutCase::mlConductivity, 1000);
    const TCase cases[] = {{"no pore pressure", n[0], n[1], n[2]},
                           {"mechanical", m[0], m[1], m[2]},
                           {"conductivity", ec[0], ec[1], ec[2]}};
    for (const TCase& k : cases) {
        // A 2000 px page keeps the gauges well clear of these columns, so only the missing third
        // column shapes the result.
        const TBottomPanelLayout hb = BottomPanelLayout(k.First, k.Second, k.Third, 2000, 146);
        EXPECT_EQ(hb.ThirdPanel.Left, k.First.Width + k.Second.Width) << k.Name;
        EXPECT_EQ(hb.ThirdPanel.Width, k.Second.Width) << k.Name;
        EXPECT_EQ(hb.Grid2.Width, 2 * k.Second.Width) << k.Name;
    }
}

// The conductivity page's two wide columns would leave the second grid only
// what the gauges do not take; the grids share that room evenly instead.
TEST(ChartFrmLayout, TheConductivityPageSharesTheRoomLeftOfTheGaugesBetweenItsGrids) {
    for (const int W : {1024, 1600}) {
        const TMagColumns ec = MagColumnLayout(TMagLayoutCase::mlConductivity, W);
        // The final true selects the conductivity page's sharing of the room between its grids.
        const TBottomPanelLayout b = BottomPanelLayout(ec[0], ec[1], ec[2], W, 146, true);
        // Room ends two pixels before the module indicator, the same margin the next test
        // requires.
        const int room = b.ModuleIndicator.Left - 2;
        EXPECT_EQ(b.Grid1.Left, 0) << W;
        EXPECT_EQ(b.Grid2.Left, b.Grid1.Width) << W;
        EXPECT_EQ(b.Grid2.Left + b.Grid2.Width, room) << W;
        // Splitting an odd room may leave the two grids one pixel apart.
        EXPECT_LE(std::abs(b.Grid1.Width - b.Grid2.Width), 1) << W;
        EXPECT_EQ(b.LengthPanel.Width, b.Grid1.Width) << W;
        EXPECT_EQ(b.SpeedPanel.Left, b.Grid2.Left) << W;
        EXPECT_GT(b.ThirdPanel.Width, 0) << W;
        EXPECT_EQ(b.ThirdPanel.Left + b.ThirdPanel.Width, room) << W;
    }
}

// Three magnetometer columns, two mechanical-cone columns or a narrow window
// reach past the gauges; the panels and grids stop before the lamp and dial.
TEST(ChartFrmLayout, BottomPanelsStopShortOfTheGauges) {
    struct TCase {
        const char* Name;
        std::array<TLayoutColumn, 3> Columns;
        int Width;
    };
    // Each width is chosen so that these columns would run into the gauges.
    const TMagColumns mag = MagColumnLayout(TMagLayoutCase::mlMagnetometer, 1255);
    const TConeColumns mechanical = ConeColumnLayout(TConeLayoutCase::lcMechanical, 1280);
    const TConeColumns narrow = ConeColumnLayout(TConeLayoutCase::lcPorePressure, 800);
    const TCase cases[] = {
        {"magnetometer", {mag[0], mag[1], mag[2]}, 1255},
        {"mechanical", {mechanical[0], mechanical[1], mechanical[2]}, 1280},
        {"narrow", {narrow[0], narrow[1], narrow[2]}, 800},
    };
    for (const TCase& c : cases) {
        const TBottomPanelLayout b =
            BottomPanelLayout(c.Columns[0], c.Columns[1], c.Columns[2], c.Width, 150);
        // The module indicator ends four pixels before the dial.
        EXPECT_EQ(b.ModuleIndicator.Left + b.ModuleIndicator.Width, b.Dial.Left - 4) << c.Name;
        for (const TLayoutRect& r : {b.LengthPanel, b.Grid1, b.SpeedPanel, b.Grid2, b.ThirdPanel}) {
            EXPECT_GE(r.Width, 0) << c.Name;
            if (r.Width > 0) {
                // Only panels that got any width are checked; a zero-width panel may sit anywhere.
                EXPECT_LE(r.Left + r.Width, b.ModuleIndicator.Left - 2)
                    << c.Name << " at " << r.Left;
            }
        }
        // What fits keeps its column's width.
        EXPECT_EQ(b.LengthPanel.Width, c.Columns[0].Width) << c.Name;
    }
}

class ChartFrmCaptions : public ::testing::Test {
protected:
    // The context is declared before Cpt, so it is constructed first and is ready when Cpt is
    // built from it.
    TProcessContext Context;
    TCpt Cpt{Context};
};

TEST_F(ChartFrmCaptions, PorePressureConeAtTestStart) {
    AddRaw(Cpt, TSignalIdent::qc, TSignalSource::ch1);
    AddRaw(Cpt, TSignalIdent::fs, TSignalSource::ch2);
    AddRaw(Cpt, TSignalIdent::u2, TSignalSource::ch3);
    AddRaw(Cpt, TSignalIdent::Rf, TSignalSource::ss_Calulated);
    const TChartCaptions captions = TestStartCaptions(Cpt, false);
    EXPECT_EQ(captions.Cone[0], "Tip resistance");
    EXPECT_EQ(captions.Cone[1], "Local sleeve friction");
    EXPECT_EQ(captions.Cone[2], "Pore pressure");
    EXPECT_EQ(captions.Cone[3], "Friction ratio (Rf)");
    // No inclination signal was added, so the fifth caption stays empty.
    EXPECT_EQ(captions.Cone[4], "");
    EXPECT_EQ(captions.MagTabCaption, "Magnetometer");
    // At test start no axis has a range.
    for (const auto& axis : captions.ConeAxes)
        EXPECT_FALSE(axis.has_value());
}

TEST_F(ChartFrmCaptions, SignalsOnOtherChannelsGiveNoCaption) {
    // qc on channel 2 is not a tip resistance column; Qst on channel 2 is total friction.
    AddRaw(Cpt, TSignalIdent::qc, TSignalSource::ch2);
    AddRaw(Cpt, TSignalIdent::u2, TSignalSource::ch4);
    EXPECT_EQ(TestStartCaptions(Cpt, false).Cone[0], "");
    EXPECT_EQ(TestStartCaptions(Cpt, false).Cone[2], "");

    TCpt other{Context};
    AddRaw(other, TSignalIdent::Qst, TSignalSource::ch2);
    EXPECT_EQ(TestStartCaptions(other, false).Cone[1], "Total friction");
    // An opened file adds the axis range as well, here 0 to 100 for total friction.
    EXPECT_EQ(OpenedFileCaptions(other).Cone[1], "Total friction");
    EXPECT_EQ(OpenedFileCaptions(other).ConeAxes[1], (TAxisRange{0.0, 100.0}));
}

TEST_F(ChartFrmCaptions, ModuleSoundingsAtTestStart) {
    // Signals on CH9 and CH10 fill the module page and its captions.
    AddRaw(Cpt, TSignalIdent::EC_TVX_EC, TSignalSource::CH9);
    AddRaw(Cpt, TSignalIdent::EC_TVX_T, TSignalSource::CH10);
    const TChartCaptions ec = TestStartCaptions(Cpt, false);
    EXPECT_EQ(ec.MagTabCaption, "Conductivity");
    EXPECT_EQ(ec.Mag[0], "Conductivity");
    EXPECT_EQ(ec.Mag[1], "Temperature");
    EXPECT_EQ(ec.MagAxes[0], (TAxisRange{0.0, 0.05}));
    EXPECT_EQ(ec.MagAxes[1], (TAxisRange{0.0, 30.0}));

    TCpt gamma{Context};
    AddRaw(gamma, TSignalIdent::qc, TSignalSource::ch1);
    AddRaw(gamma, TSignalIdent::Gamma_count, TSignalSource::CH9);
    const TChartCaptions g = TestStartCaptions(gamma, false);
    EXPECT_EQ(g.MagTabCaption, "Gamma");
    EXPECT_EQ(g.Mag[0], "Gamma Radiation (counts/s)");
    EXPECT_EQ(g.MagAxes[0], (TAxisRange{0.0, 300.0}));

    TCpt magnetometer{Context};
    AddRaw(magnetometer, TSignalIdent::MagX, TSignalSource::CH9);
    AddRaw(magnetometer, TSignalIdent::MagY, TSignalSource::CH10);
    EXPECT_EQ(TestStartCaptions(magnetometer, false).Mag,
              (std::array<std::string, 3>{"Magnetic field X", "Magnetic field Y", ""}));
    // The conductivity module renames the page of any cone.
    EXPECT_EQ(TestStartCaptions(magnetometer, true).MagTabCaption, "Conductivity");
}

TEST_F(ChartFrmCaptions, OpenedFileAddsUnitsAndRanges) {
    AddRaw(Cpt, TSignalIdent::qc, TSignalSource::ch1);
    AddRaw(Cpt, TSignalIdent::fs, TSignalSource::ch2);
    AddRaw(Cpt, TSignalIdent::u2, TSignalSource::ch3);
    AddRaw(Cpt, TSignalIdent::Rf, TSignalSource::ss_Calulated);
    AddRaw(Cpt, TSignalIdent::i_res, TSignalSource::ss_Calulated_Ix_iy);
    AddRaw(Cpt, TSignalIdent::MagX, TSignalSource::CH9);
    const TChartCaptions captions = OpenedFileCaptions(Cpt);
    // Texts are compared exactly, including the two spaces in the pore-pressure caption.
    const std::array<std::string, 5> texts{"Tip resistance MPa", "Local sleeve friction MPa",
                                           "Pore pressure  MPa", "Friction ratio (Rf) %",
                                           "Inclination \u00b0"};
    const std::array<TAxisRange, 5> ranges{
        {{0.0, 40.0}, {0.0, 0.5}, {0.0, 2.0}, {0.0, 10.0}, {0.0, 15.0}}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(captions.Cone[i], texts[i]);
        EXPECT_EQ(captions.ConeAxes[i], ranges[i]);
    }
    EXPECT_EQ(captions.Mag[2], "Magnetic field Z");
    EXPECT_EQ(captions.MagAxes[2], (TAxisRange{-10.0, 10.0}));
    EXPECT_EQ(captions.MagTabCaption, "Magnetometer");

    // Adding a conductivity signal switches the module page from magnetometer captions to
    // conductivity ones.
    AddRaw(Cpt, TSignalIdent::EC_TVX_EC, TSignalSource::CH10);
    const TChartCaptions ec = OpenedFileCaptions(Cpt);
    EXPECT_EQ(ec.Mag[0], "Conductivity [S/m]");
    EXPECT_EQ(ec.Mag[1], "Temperature [\u00b0C]");
    EXPECT_EQ(ec.MagAxes[0], (TAxisRange{0.0, 0.05}));
    EXPECT_EQ(ec.MagTabCaption, "Conductivity");
}

} // namespace
} // namespace terravox
