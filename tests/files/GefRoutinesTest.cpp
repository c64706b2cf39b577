#include "files/GefRoutines.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terravox {
namespace {

struct TColumnCase {
    TSignalIdent Ident;
    int Number;
    std::string Name;
    std::string Unit;
};

TEST(GefRoutinesTest, ColumnQuantityNameAndUnitOfEachSignal) {
    using enum TSignalIdent;
    const std::vector<TColumnCase> cases = {
        {qc, 2, "Tip resistance", "MPa"},
        {qc_a, 2, "Tip resistance", "MPa"},
        {Qt_a, 128, "Total force mechanical", "kN"},
        {Qt_Hydr, 136, "Total force hydraulic", "kN"},
        {fs_SubCone, 3, "Local sleeve friction", "MPa"},
        {Rf, 4, "Friction ratio (Rf)", "%"},
        {TemperatureSMP, 129, "Temperature", "\u00B0C"},
        {Qst, 127, "Total friction force", "kN"},
        {i_res, 8, "Inclination (resultant)", "degrees"},
        {i_y, 10, "Inclination E-W", "degrees"},
        {Depth_signal, 11, "corrected depth", "m"},
        {conducLo, 123, "conductivity lower sensor", "S/m"},
        {IonicconducUp, 122, "Ionic conductivity upper sensor", "S/m"},
        {SampleTime, 12, "Time", "s"},
        {RelPermLo, 125, "relative permeability lower sensor", "-"},
        {Er_up, 154, "permittivity", "-"},
        {Aux2, 201, "", ""},
        {ffd_signal2, 131, "FFD signal 2", "mV"},
        {EC_TVX_EC, 23, "conductivity", "S/m"},
        {EC_TVX_T, 229, "Temperature EC", "\u00B0C"},
        {MagZ, 33, "Magnetic field Z", "nT"},
        {MagX2, 31, "Magnetic field X 2", "nT"},
        {Gamma_count, 230, "Gamma Radiation", "counts/s"},
        {Watercontent, 0, "", ""},
        {MagResultant, 0, "", ""},
    };
    TProcessContext context;
    for (const auto& test : cases) {
        TSignal signal(context);
        signal.SignalIdent = test.Ident;
        const auto where = static_cast<int>(test.Ident);
        EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U2), test.Number) << where;
        EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 0), test.Name) << where;
        EXPECT_EQ(GetUnit(signal), test.Unit) << where;
    }
}

TEST(GefRoutinesTest, PorePressureGoesByTheFilterPositionAndAveragesByTheModuleType) {
    TProcessContext context;
    TSignal signal(context);
    signal.SignalIdent = TSignalIdent::u2;
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U1), 5);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U1, 0), "Pore pressure u1");
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U3), 7);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U3, 0), "Pore pressure u3");
    EXPECT_EQ(GetUnit(signal), "MPa");

    signal.SignalIdent = TSignalIdent::conducave;
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U2), 23);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 0), "conductivity");
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 1), "average conductivity");
    signal.SignalIdent = TSignalIdent::Er_ave;
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U2), 134);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 0), "permittivity");
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 2), "average permittivity");

    // The auxiliary channel is described by its own texts.
    signal.SignalIdent = TSignalIdent::Aux1;
    signal.SignalUnitStr = "Aux [bar]";
    signal.UnitStr = "bar";
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U2), 200);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 0), "Aux [bar]");
    EXPECT_EQ(GetUnit(signal), "bar");
}

} // namespace
} // namespace terravox
