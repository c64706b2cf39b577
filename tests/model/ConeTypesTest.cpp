/*
 * Tests how a list of signals becomes cone signal flags and codes, how a code is read from legacy
 * cone text, the per-list identity predicates, and how the cone type text is built. Lists are made
 * of bare signals that carry only an identity. GetConeSignalFlags turns the identities into flags.
 * GetCalibrationConeSignals and GetSoundingConeSignals then map the same flags to a code, and the
 * calibration one may return no value. MakeConeTypeText joins prefix, tip area, code and serial
 * from a parts record, and the result depends on cone type, serial and settings.
 */
#include "model/ConeTypes.h"

#include "SignalTestSupport.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace terravox {
namespace {

using I = TSignalIdent;
using enum TTVXConeSignals;

// A list holding one bare signal per identity.
struct TListOf {
    // ctx is declared before list, so it is constructed before the list and destroyed after it,
    // outliving the signals made from it.
    TProcessContext ctx;
    TSignalList list;

    explicit TListOf(std::initializer_list<I> identities) {
        for (const I id : identities) {
            auto s = std::make_unique<TSignal>(ctx);
            s->SignalIdent = id;
            list.Add(std::move(s));
        }
    }
};

struct TCodeCase {
    std::vector<I> identities;
    // Left empty where the calibration rules give no code.
    std::optional<TTVXConeSignals> calibration; // code of a freshly read cone
    TTVXConeSignals sounding;                   // code of the finished sounding
};

// Each call builds its own context and list, so cases share no state. The flags are returned by
// value, so the list can be destroyed when the call ends.
TConeSignalFlags FlagsOf(const std::vector<I>& identities) {
    TProcessContext ctx;
    TSignalList list;
    for (const I id : identities) {
        auto s = std::make_unique<TSignal>(ctx);
        s->SignalIdent = id;
        list.Add(std::move(s));
    }
    return GetConeSignalFlags(list);
}

// Joins the identity ordinals into a label so a failing case can be identified.
std::string Describe(const std::vector<I>& identities) {
    std::string text;
    for (const I id : identities)
        text += std::to_string(Ord(id)) + " ";
    return text;
}

// Both mappers run on the same flags, and most cases agree; for example, qc with fs gives CF.
// Where they differ, the calibration rules decide alone: qc_a, Qst and Qt give CT_A there but CT_C
// for a sounding. A list that is empty or has no qc gives NoSignals for a sounding and no
// calibration code.
TEST(ConeSignalSet, CodeFromTheIdentitiesPresent) {
    const std::vector<TCodeCase> cases = {
        {{I::qc}, C, C},
        {{I::qc, I::i_res}, CI, CI},
        {{I::qc, I::fs}, CF, CF},
        {{I::qc, I::fs_SubCone, I::i_res}, CFI, CFI},
        {{I::qc, I::i_x, I::i_y}, CII, CII},
        {{I::qc, I::fs, I::i_x, I::i_y}, CFII, CFII},
        {{I::qc, I::fs, I::i_res, I::Temperature}, CFIT, CFIT},
        {{I::qc, I::fs, I::i_res, I::u2}, CFIP, CFIP},
        {{I::qc, I::fs, I::u1}, CFP, CFP},
        {{I::qc, I::fs_SubCone, I::u2, I::i_x, I::i_y}, CFIIP, CFIIP},
        {{I::qc, I::fs, I::i_res, I::u3, I::Temperature}, CFIPT, CFIPT},
        {{I::qc, I::fs, I::u2, I::i_x, I::i_y, I::Temperature}, CFIIPT, CFIIPT},
        {{I::qc, I::fs, I::i_x, I::i_y, I::Temperature}, CFIIT, CFIIT},
        // The magnetometer module sets.
        {{I::MagX, I::i_x, I::i_y}, II_MAG, II_MAG},
        {{I::qc, I::fs, I::i_x, I::i_y, I::MagX}, CFII_MAG, CFII_MAG},
        {{I::qc, I::fs, I::u2, I::i_x, I::i_y, I::Temperature, I::MagX}, CFIIP_MAG, CFIIP_MAG},
        // Mechanical cones: the later rules override the earlier ones.
        {{I::qc_a}, M10C, M10C},
        {{I::qc_a, I::Qst}, CT_C, CT_C},
        {{I::qc, I::Qst}, CT_C, CT_C},
        {{I::qc_a, I::Qt_a}, CT_A, CT_A},
        {{I::qc_a, I::Qt, I::fs_a}, CFT_A, CFT_A},
        // The derived Qt of a CT_C cone does not make it CT_A.
        {{I::qc_a, I::Qst, I::Qt}, CT_A, CT_C},
        // Only a finished sounding knows a temperature cone without inclination.
        {{I::qc, I::fs, I::Temperature}, std::nullopt, CFTemp},
        // The derived i_res beside two axes blocks the calibration rules only.
        {{I::qc, I::fs, I::u2, I::i_x, I::i_y, I::i_res}, std::nullopt, CFIIP},
        {{I::qc, I::fs, I::i_x, I::i_y, I::i_res}, std::nullopt, CFII},
        // A magnetometer blocks the mechanical calibration rules only.
        {{I::qc_a, I::Qst, I::MagX}, std::nullopt, CT_C},
        {{}, std::nullopt, NoSignals},
        {{I::fs, I::u2}, std::nullopt, NoSignals},
    };
    for (const TCodeCase& c : cases) {
        const TConeSignalFlags flags = FlagsOf(c.identities);
        EXPECT_EQ(GetCalibrationConeSignals(flags), c.calibration) << Describe(c.identities);
        EXPECT_EQ(GetSoundingConeSignals(flags), c.sounding) << Describe(c.identities);
    }
}

// Rf, SampleTime, Depth_signal and MagY set no flag, and the full list sets all thirteen. Qt alone
// sets QT, fs alone sets F and u1 alone sets P, but Qt_Hydr does not set QT.
TEST(ConeSignalSet, FlagsNameTheirIdentities) {
    const TConeSignalFlags none = FlagsOf({I::Rf, I::SampleTime, I::Depth_signal, I::MagY});
    EXPECT_FALSE(none.Q || none.QA || none.QT || none.QS || none.FA || none.F || none.P || none.I ||
                 none.X || none.Y || none.T || none.M || none.M2);
    const TConeSignalFlags all =
        FlagsOf({I::qc, I::qc_a, I::Qt_a, I::Qst, I::fs_a, I::fs_SubCone, I::u3, I::i_res, I::i_x,
                 I::i_y, I::Temperature, I::MagX, I::MagX2});
    EXPECT_TRUE(all.Q && all.QA && all.QT && all.QS && all.FA && all.F && all.P && all.I && all.X &&
                all.Y && all.T && all.M && all.M2);
    EXPECT_TRUE(FlagsOf({I::Qt}).QT);
    EXPECT_TRUE(FlagsOf({I::fs}).F);
    EXPECT_TRUE(FlagsOf({I::u1}).P);
    EXPECT_FALSE(FlagsOf({I::Qt_Hydr}).QT);
}

// Several texts fit more than one code, and the earlier rule wins; for example, "S10-CFII-10"
// gives CFI. A lower-case text is matched too. A text that matches nothing, the empty one
// included, gives C.
TEST(LegacyConeCode, FirstMatchingTextDecides) {
    const std::vector<std::pair<std::string, TTVXConeSignals>> cases = {
        {"S10-CFII-10", CFI},
        {"s15-cfiip-15.123", CFIP},
        {"P10-CFII-10", CFI},
        {"P15-CFIIP-15", CFIP},
        {"P10-CFPTxy.70001", CFIIP},
        {"A10CT", CT_A},
        {"A10CFT.12", CFT_A},
        {"C15CFT", CFTemp},
        {"S10CFT", CFTemp},
        {"S10-CFIPE", CFIPE},
        {"S10-CFIIP.1234", CFIIP},
        {"CFIIT", CFIIT},
        {"CFIPF", CFIPF},
        {"CFIPT", CFIPT},
        {"C10-CFIP", CFIP},
        {"CFIE", CFIE},
        {"S10-CFII.12", CFII},
        {"CFIT", CFIT},
        {"CFI", CFI},
        {"D10-CFT", CFT_D},
        {"CFP", CFP},
        {"CII", CII},
        {"S10-CP", CFP},
        {"FF", FF},
        {"C10-CF.1", CF},
        {"M10-CT", CT_C},
        {"CT", C},
        {"M10C", M10C},
        {"C10-CI", CI},
        {"XYZ", C},
        {"", C},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(ExtractTVXConeSignalsFromTVX(text), code) << text;
}

// UPressent is true with either u2 or u1 in the list. UPressent_and_used also needs
// Use_U_if_pressent to be set. OnlyModule holds only for a list made entirely of module
// identities. EC_TVX_T counts as an EC meter, but EC_TVX_EC alone does not.
TEST(SignalListPredicates, AnswerByIdentity) {
    TAppSettings settings;
    const TListOf cone({I::qc, I::fs, I::u2});
    EXPECT_TRUE(UPressent(cone.list));
    EXPECT_TRUE(UPressent_and_used(cone.list, settings));
    settings.Use_U_if_pressent = false;
    EXPECT_FALSE(UPressent_and_used(cone.list, settings));
    EXPECT_FALSE(OnlyModule(cone.list));
    EXPECT_FALSE(Is_it_a_Magnetometer(cone.list));

    const TListOf mechanical({I::qc_a, I::u1});
    EXPECT_TRUE(UPressent(mechanical.list));
    EXPECT_FALSE(OnlyModule(mechanical.list));

    const TListOf modules({I::MagX, I::EC_TVX_T, I::Gamma_count});
    EXPECT_FALSE(UPressent(modules.list));
    EXPECT_TRUE(OnlyModule(modules.list));
    EXPECT_TRUE(Is_it_a_Magnetometer(modules.list));
    EXPECT_TRUE(Is_it_a_TVX_EC_meter(modules.list));
    EXPECT_TRUE(Is_it_a_Gamma_meter(modules.list));
    EXPECT_FALSE(Is_it_a_TVX_EC_meter(TListOf({I::EC_TVX_EC}).list));
}

// The flag is cleared before each call, so a true value must come from ModuleUsed itself. A list
// without MagX, EC_TVX_EC or Gamma_count returns false and clears the flag that the loop left set.
// MagY and EC_TVX_T do not count here.
TEST(SignalListPredicates, ModuleUsedSetsTheLegacyFileFlagBothWays) {
    TProcessContext ctx;
    for (const I module : {I::MagX, I::EC_TVX_EC, I::Gamma_count}) {
        ctx.MAG_CPT_Force_TVX_format = false;
        EXPECT_TRUE(ModuleUsed(TListOf({I::qc, module}).list, ctx)) << Ord(module);
        EXPECT_TRUE(ctx.MAG_CPT_Force_TVX_format);
    }
    EXPECT_FALSE(ModuleUsed(TListOf({I::qc, I::MagY, I::EC_TVX_T}).list, ctx));
    EXPECT_FALSE(ctx.MAG_CPT_Force_TVX_format);
}

struct TTextCase {
    TConeTypeTextParts parts;
    std::string expected;
};

// Fills the five fields the cases vary. Use_U_if_pressent and DecimalSeparator keep the record's
// defaults unless a case changes them, as the two cases appended after the table do.
TConeTypeTextParts Parts(TConeType type, TTVXConeSignals stored, TTVXConeSignals sounding,
                         double area, std::string serial) {
    TConeTypeTextParts p;
    p.ConeType = type;
    p.ConeSignals = stored;
    p.SoundingConeSignals = sounding;
    p.TipArea = area;
    p.ConeSerialnr = std::move(serial);
    return p;
}

TEST(ConeTypeText, PrefixCodeAndSerial) {
    using T = TConeType;
    // Subtraction cones switch prefix and code text at serial 60000. With 59999 the stored code is
    // written, while with 60000 a fixed "CFPTxy" replaces it whatever the code. A serial that is
    // not a number counts as low. A compression cone writes the sounding code, so CFTemp gives
    // "CFT", and it does not switch at a high serial.
    std::vector<TTextCase> cases = {
        {Parts(T::ctSubtraction, CFIIP, CFIIP, 10, "1234"), "S10-CFIIP.1234"},
        {Parts(T::ctSubtraction, CFIIP, CFIIP, 15, "70001"), "DP15-CFPTxy.70001"},
        {Parts(T::ctSubtraction, CFIIP, CFIIP, 10, "59999"), "S10-CFIIP.59999"},
        {Parts(T::ctSubtraction, CF, CF, 10, "60000"), "DP10-CFPTxy.60000"},
        // A serial that is not a number counts as a low one.
        {Parts(T::ctSubtraction, CF, CF, 10, "A77"), "S10-CF.A77"},
        {Parts(T::ctCompression, CF, CFTemp, 15, "12"), "C15-CFT.12"},
        {Parts(T::ctCompression, CF, CF, 15, "70001"), "C15-CF.70001"},
        {Parts(T::ctMechanical, M10C, M10C, 10, "5"), "M10-C.5"},
        {Parts(T::ctDiscDouble, CT_C, CT_C, 10, "5"), "D10-CT.5"},
        {Parts(T::ctDiscTriple, CT_C, CT_C, 10, "5"), "D10-CT.5"},
        {Parts(T::ctDiscDoubleAuto, CT_A, CT_A, 10, "5"), "A10-CT.5"},
        {Parts(T::ctDiscFrictionAuto, CFT_A, CFT_A, 10, "5"), "A10-CFT.5"},
        // Module instruments carry a prefix only for their two-axis sets.
        {Parts(T::ct_Magneto_module, CFIIT, CFIIT, 10, "77"), "S10-CFIIT.77"},
        {Parts(T::ct_EC_Module, CFIIPT, CFIIPT, 10, "60001"), "P10-CFIIPT.60001"},
        {Parts(T::ct_Gamma_count_Module, C, C, 10, "77"), "-C.77"},
    };
    // With Use_U_if_pressent off, CFIIP is written as CFII. A comma separator writes the area 12.5
    // as "12,5".
    TConeTypeTextParts noU = Parts(T::ctSubtraction, CFIIP, CFIIP, 10, "1234");
    noU.Use_U_if_pressent = false;
    cases.push_back({noU, "S10-CFII.1234"});
    TConeTypeTextParts comma = Parts(T::ctCompression, C, C, 12.5, "1");
    comma.DecimalSeparator = ',';
    cases.push_back({comma, "C12,5-C.1"});

    for (const TTextCase& c : cases)
        EXPECT_EQ(MakeConeTypeText(c.parts), c.expected);
}

TEST(ConeTypeText, ModuleSoundingUsesTheStoredMagnetometerCode) {
    // With ModuleSounding set, the stored magnetometer code is written instead of the sounding's
    // CF, and the prefix is "S" although the cone type is compression. A stored CF gives only
    // "S10", with no code or serial. A high serial gives "P" followed by the fixed "CFPTxy".
    const std::vector<std::pair<TTVXConeSignals, std::string>> low = {
        {CFII_MAG, "S10-CFII.42"}, {CFIIP_MAG, "S10-CFIIP.42"}, {II_MAG, "S10-II.42"}, {CF, "S10"}};
    for (const auto& [code, expected] : low) {
        TConeTypeTextParts p = Parts(TConeType::ctCompression, code, CF, 10, "42");
        p.ModuleSounding = true;
        EXPECT_EQ(MakeConeTypeText(p), expected);
    }
    TConeTypeTextParts high = Parts(TConeType::ctSubtraction, CFII_MAG, CFII_MAG, 15, "60000");
    high.ModuleSounding = true;
    EXPECT_EQ(MakeConeTypeText(high), "P15-CFPTxy.60000");
}

} // namespace
} // namespace terravox
