/*
 * Checks the SMP conversion C101xy against fixed expected numbers, and against malformed messages
 * and degenerate calibrations. Each case builds a message from the shared fields, converts it with
 * the shared parameters and calibration, and compares the status, the eleven computed outputs and
 * which result fields were touched. In the edge-case test one result struct is reused across
 * several conversions, so later checks depend on values an earlier conversion left there.
 */
#include "SMPTestSupport.h"

#include "acquisition/SMPcalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace terravox {
namespace {

// Fixes the order of the outputs so a failure can name them by index: 0 is Gx, 4 is Ctotx, 8 is
// Ttot, 10 is IonconcY.
std::array<double, 11> Computed(const TSMPMeasValues& v) {
    return {v.Gx,    v.Gy,    v.Cx,   v.Cy,       v.Ctotx,   v.Ctoty,
            v.Wtotx, v.Wtoty, v.Ttot, v.IonconcX, v.IonconcY};
}

// Numbers printed by smp_reference.py (beside this file), an independent
// implementation of the formulas; run it to regenerate them.
TEST(SMPcalc, AgreesWithTheReferenceScript) {
    struct TCase {
        std::string Name;
        double Oscillator;
        std::array<double, 11> Expected;
    };
    const std::vector<TCase> cases{
        {"typical",
         30000000.0,
         {-4.22878105998, -4.51653217885, 15.2619661925, 16.425098883, -5712.69050994,
          -4724.19476751, 88.2536286964, -29.888156422, -59.2245671154, -8581.86102963,
          5824.41545946}},
        {"typical",
         0.0,
         {-3.12869456525, -3.34760634485, 26.5423582452, 28.4781766247, -4059.37598506,
          -3530.30229693, 189.650411193, 59.3939009238, -59.2245671154, -2099.89793302,
          -11577.6556048}},
        {"HIy zero",
         30000000.0,
         {-4.22878105998, -0.00340541834891, 15.2619661925, 416.697451972, -5712.69050994,
          36.2541557849, 88.2536286964, 2935.09223683, -59.2245671154, -8581.86102963,
          1.00008283391}},
        {"HIy zero",
         0.0,
         {-3.12869456525, -0.00531883198072, 26.5423582452, 952.413097469, -4059.37598506,
          34.1495677209, 189.650411193, 6903.35627755, -59.2245671154, -2099.89793302,
          0.397761168361}},
        {"A equals B",
         30000000.0,
         {-4.22878105998, -4.51653217885, 15.2619661925, 16.425098883, -5712.69050994,
          -4724.19476751, 88.2536286964, -29.888156422, -20.7401885139, -8581.86102963,
          5824.41545946}},
        {"A equals B",
         0.0,
         {-3.12869456525, -3.34760634485, 26.5423582452, 28.4781766247, -4059.37598506,
          -3530.30229693, 189.650411193, 59.3939009238, -20.7401885139, -2099.89793302,
          -11577.6556048}},
    };
    // Every case starts from the typical fields and changes only what its name selects; names are
    // compared literally, so a case whose name matches neither branch converts the unchanged
    // typical message.
    for (const TCase& c : cases) {
        std::array<int, SMPFieldCount> fields = TypicalFields;
        // Copying field 3 into field 4 is what this case calls HIy zero; only the y outputs differ
        // from the typical case, the x ones are identical.
        if (c.Name == "HIy zero")
            fields[4] = fields[3];
        // Setting fields 0 and 1 both to 20000 changes only Ttot, index 8, in the expected
        // numbers; every other output matches the typical case.
        if (c.Name == "A equals B")
            fields[0] = fields[1] = 20000;
        TSMPparameters parameters = ReferenceParameters(c.Oscillator);
        TSMPMeasValues result;
        ASSERT_EQ(C101xy(SMPMessage(fields), parameters, ReferenceCalibration(), result),
                  TSMPConversion::scOk)
            << c.Name;
        const std::array<double, 11> actual = Computed(result);
        // The tolerance is relative, 1e-9 of the expected magnitude: for -5712.69 that is about
        // 5.7e-6, and an expected 0 would demand an exact match.
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], c.Expected[i], std::fabs(c.Expected[i]) * 1e-9)
                << c.Name << " " << c.Oscillator << " field " << i;
        // An oscillator of 0 makes the conversion write 20000000 back into the parameters, which
        // is why they are passed non-const and rebuilt for each case.
        if (c.Oscillator == 0.0) {
            EXPECT_EQ(parameters.FOSC2, 20000000.0);
        }
        // The raw fields come back unchanged: A from field 0, TT from field 19, V from field 21.
        EXPECT_EQ(result.A, fields[0]);
        EXPECT_EQ(result.TT, fields[19]);
        EXPECT_EQ(result.V, fields[21]);
    }
}

TEST(SMPcalc, EdgeCases) {
    const TSmpCalConst calibration = ReferenceCalibration();
    const std::string good = SMPMessage(TypicalFields);
    // replace() removes SMPFieldWidth characters at the start of field k and inserts the text
    // whatever its length, so a text of another width would shift every later field.
    auto withField = [&](std::size_t k, const std::string& text) {
        std::string message = good;
        message.replace(SMPFirstField + SMPFieldStep * k, SMPFieldWidth, text);
        return message;
    };
    struct TCase {
        std::string Name;
        std::string Message;
        TSMPConversion Expected;
    };
    std::array<int, SMPFieldCount> negativeA = TypicalFields;
    negativeA[0] = -3;
    std::array<int, SMPFieldCount> negativeD = TypicalFields;
    negativeD[3] = -3;
    // Accepted forms are digits with leading blanks, a plus sign or a decimal point; letters, an
    // exponent, a comma, an all-blank or all-zero field, a shortened message and a negative field
    // 3 are rejected, while a negative field 0 passes.
    const std::vector<TCase> cases{
        {"a zero field", withField(7, "00000"), TSMPConversion::scMalformed},
        {"blanks and a sign", withField(7, " +412"), TSMPConversion::scOk},
        {"a point", withField(7, "41.25"), TSMPConversion::scOk},
        {"letters", withField(7, "41a25"), TSMPConversion::scMalformed},
        {"an exponent", withField(7, "4.1e4"), TSMPConversion::scMalformed},
        {"a comma", withField(7, "41,25"), TSMPConversion::scMalformed},
        {"blank field", withField(7, "     "), TSMPConversion::scMalformed},
        {"too short", good.substr(0, good.size() - 3), TSMPConversion::scMalformed},
        {"negative A", SMPMessage(negativeA), TSMPConversion::scOk},
        {"negative D", SMPMessage(negativeD), TSMPConversion::scMalformed},
    };
    for (const TCase& c : cases) {
        TSMPparameters parameters = ReferenceParameters(30000000.0);
        TSMPMeasValues result;
        result.Ctotx = 7.0; // computed fields are cleared
        result.B = 9.0;     // raw fields stay on a malformed message
        EXPECT_EQ(C101xy(c.Message, parameters, calibration, result), c.Expected) << c.Name;
        if (c.Expected == TSMPConversion::scMalformed) {
            EXPECT_EQ(result.Ctotx, 0.0) << c.Name;
            EXPECT_EQ(result.B, 9.0) << c.Name;
        }
    }

    // Equal permittivity constants (a file without them) give no value.
    TSmpCalConst equal = calibration;
    // Equal WCx0 and WCx80 give the arithmetic status and leave the result untouched, unlike a
    // malformed message, which clears the computed fields.
    equal.WCx80 = equal.WCx0;
    TSMPparameters parameters = ReferenceParameters(30000000.0);
    TSMPMeasValues result;
    result.Ctotx = 7.0;
    EXPECT_EQ(C101xy(good, parameters, equal, result), TSMPConversion::scArithmetic);
    EXPECT_EQ(result.Ctotx, 7.0);
    // So does an overflowing polynomial.
    TSmpCalConst huge = calibration;
    // Two opposite coefficients at the edge of the double range make the polynomial overflow,
    // which the conversion reports as an arithmetic failure.
    huge.ECConstantx[9] = 1e308;
    huge.ECConstantx[8] = -1e308;
    EXPECT_EQ(C101xy(good, parameters, huge, result), TSMPConversion::scArithmetic);

    // Only the linear conductivity term: Ctotx is 1000 x Gx.
    TSmpCalConst linear = calibration;
    linear.ECConstantx = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(C101xy(good, parameters, linear, result), TSMPConversion::scOk);
    EXPECT_DOUBLE_EQ(result.Ctotx, 1000.0 * result.Gx);

    // A permittivity of exactly 3.5 divides the ionic figure by 0.01.
    TSmpCalConst at35 = calibration;
    // WCx0 takes the Cx left by the linear conversion above, so this block must follow it; the
    // assert stops the ionic check if the setup no longer lands on exactly 35.0.
    at35.WCx0 = result.Cx;
    at35.WCConstantx = {3.5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(C101xy(good, parameters, at35, result), TSMPConversion::scOk);
    ASSERT_EQ(result.Wtotx, 35.0);
    // For a Ctotx of 50 the expected figure is 50 / 10000 = 0.005, times 80 = 0.4, divided by 0.01
    // = 40, times 1000 = 40000.
    EXPECT_DOUBLE_EQ(result.IonconcX, result.Ctotx / 10000.0 * 80.0 / 0.01 * 1000.0);
}

} // namespace
} // namespace terravox
