/*
 * Checks the signal catalogue and its helpers: file codes to and from TSignalIdent; names, units,
 * column titles, display formats and curve colours per signal; channel names and data-line field
 * positions per TSignalSource; cone-type letters; pick lists; and the right-aligned live-value
 * text. AllValues walks an enum through its EnumCount, and TLanguageScope switches the
 * process-wide catalogue for the texts that get translated. Out-of-range enum values must fall
 * back to a default instead of being looked up past the tables.
 */
#include "model/CPTUtilRouts.h"

#include "base/EnumTraits.h"
#include "base/NumberText.h"
#include "base/Translate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace terravox {
namespace {

// Treats the enum as running from 0 to EnumCount - 1 and casts each index to a value.
template <class E> std::vector<E> AllValues() {
    std::vector<E> values;
    for (std::size_t i = 0; i < EnumCount<E>; ++i)
        values.push_back(static_cast<E>(i));
    return values;
}

// Selects a catalogue language for one test and always returns to English,
// since the selection is process-wide.
class TLanguageScope {
public:
    // Found reports whether the catalogue for the code was found under TERRAVOX_LOCALEDIR; a test
    // that needs it asserts on it.
    explicit TLanguageScope(const char* code) { Found = SelectLanguage(code, TERRAVOX_LOCALEDIR); }
    // Runs when the test returns, also after a failed ASSERT, so the next test starts in English.
    ~TLanguageScope() { SelectLanguage("en", TERRAVOX_LOCALEDIR); }
    // Copying is deleted so that only one scope restores the language.
    TLanguageScope(const TLanguageScope&) = delete;
    TLanguageScope& operator=(const TLanguageScope&) = delete;
    bool Found = false;
};

TEST(SignalCatalogue, FileCodesReadBackAsTheirIdentity) {
    std::set<int> codes;
    for (TSignalIdent ident : AllValues<TSignalIdent>()) {
        const int code = GetSignalNumber(ident);
        SCOPED_TRACE(Ord(ident));
        // A code of 0 means the signal has no file code (Depth_signal is one), and 0 reads back as
        // NoSignal.
        if (code == 0) {
            EXPECT_EQ(GetSignalIdent(code), TSignalIdent::NoSignal);
        } else {
            EXPECT_EQ(GetSignalIdent(code), ident);
            // Inserting an existing code fails, which catches two idents sharing one code.
            EXPECT_TRUE(codes.insert(code).second) << "code " << code << " used twice";
        }
    }
    // Exactly 45 idents have a non-zero code of their own.
    EXPECT_EQ(codes.size(), 45u);
    EXPECT_EQ(GetSignalIdent(0), TSignalIdent::NoSignal);
    // Unknown and negative codes fall back to qc, unlike 0, which gives NoSignal.
    EXPECT_EQ(GetSignalIdent(9999), TSignalIdent::qc);
    EXPECT_EQ(GetSignalIdent(-1), TSignalIdent::qc);
    // A few codes as stored in existing files.
    EXPECT_EQ(GetSignalIdent(1), TSignalIdent::qc);
    EXPECT_EQ(GetSignalIdent(4), TSignalIdent::u2);
    EXPECT_EQ(GetSignalIdent(12), TSignalIdent::Temperature);
    EXPECT_EQ(GetSignalIdent(13), TSignalIdent::ffd_signal1);
    // Codes are not contiguous: Gamma_count is stored as 13001.
    EXPECT_EQ(GetSignalIdent(13001), TSignalIdent::Gamma_count);
    EXPECT_EQ(GetSignalNumber(TSignalIdent::Depth_signal), 0);
}

TEST(SignalCatalogue, TextsAreExactSpacesIncluded) {
    struct Case {
        TSignalIdent Ident;
        const char* Name;
        const char* Unit;
        const char* Title;
    };
    using enum TSignalIdent;
    // Texts are compared byte for byte, with their padding spaces and with empty strings where a
    // signal has no text.
    const Case cases[] = {
        {qc, "qc", "MPa", "qc   [MPa]"},
        {qc_a, "qc automated measuring head", "MPa", "qc   [MPa]"},
        {Qt_Hydr, "Qt Hydraulic total force", "", "Qt Hydr. [kN]"},
        {fs_a, "(fs + qc) fr. jacket cone", "", "fs   [MPa]"},
        {Rf, "Friction ratio (Rf)", "%", "Rf [%]"},
        {u2, "u2", "MPa", "u2   [MPa]"},
        {Temperature, "Temperature", "°C", "Temp. [°C]"},
        {TemperatureSMP, "", "", ""},
        {Qst, "Qst", "kN", "Qst   [kN]"},
        {Qt, "Qt Mech.", "Kn", "Qt Mech. [kN]"},
        {Qt_a, "Qt automated measuring head", "kN", "Qt Mech. [kN]"},
        {i_res, "Total Inclination", "°", "Inclination [°]"},
        {i_y, "Inclination Y", "°", "Inclination Y [°]"},
        {conducave, "", "", "Cond. ave [S/m]"},
        {NoSignal, "No signal", "-", ""},
        {SampleTime, "Sample time", "s", "Sample time   [Sec]"},
        {RelPermUp, "Permittivity Up", "", "Per. X "},
        {Er_up, "", "", " Perm. X "},
        {Aux1, "Auxiliary signal 1", "", "Aux1   "},
        {Aux3, "Auxiliary signal 3", "", "Aux3  "},
        {ffd_signal1, "ffd1", "mV", "FFD1  [mV]"},
        {PH, "PH", "PH", "PH"},
        {EC_TVX_T, "Temperature", "", "Temp. [°C]"},
        {MagX, "Magnetic field X", "µT", "MagX [µT]"},
        {MagX2, "Magnetic field 2 X ", "", ""},
        {MagY2, "Magnetic field 2 Y", "", ""},
        {MagResultant, "", "", "MagXYZ [µT] "},
        {VertMagGradient, "", "", "Gradient MagZ"},
        {Gamma_count, "Natural Gamma Radiation (counts/s)", "",
         "Natural Gamma Radiation (counts/s)"},
    };
    // English makes the translated texts come back exactly as the catalogue stores them.
    TLanguageScope english("en");
    for (const Case& c : cases) {
        SCOPED_TRACE(Ord(c.Ident));
        EXPECT_EQ(GetSignalName(c.Ident), c.Name);
        EXPECT_EQ(GetSignalEngUnitStr(c.Ident), c.Unit);
        EXPECT_EQ(GetSignalUnitString(c.Ident), c.Title);
    }
    // Texts are UTF-8 in memory: the degree sign is two bytes.
    EXPECT_EQ(GetSignalEngUnitStr(TSignalIdent::i_x), "\xC2\xB0");
}

TEST(SignalCatalogue, TranslatesOnlyTheWordsOfATitle) {
    TLanguageScope dutch("nl");
    // The Dutch catalogue must be built for this test to run.
    ASSERT_TRUE(dutch.Found) << "the nl catalogue is built with the translations target";
    EXPECT_EQ(GetSignalName(TSignalIdent::SampleTime), "Meettijd");
    // Only the words are translated; the spacing and the unit in brackets stay as they are.
    EXPECT_EQ(GetSignalUnitString(TSignalIdent::SampleTime), "Meettijd   [Sec]");
    EXPECT_EQ(GetSignalName(TSignalIdent::Temperature), "Temperatuur");
    EXPECT_EQ(GetSignalName(TSignalIdent::EC_TVX_T), "Temperatuur");
    EXPECT_EQ(GetSignalName(TSignalIdent::i_res), "Totale helling");
    // Untranslated texts stay as they are even when a catalogue has the word.
    EXPECT_EQ(GetSignalName(TSignalIdent::qc), "qc");
    EXPECT_EQ(GetSignalUnitString(TSignalIdent::SoudingSpeed), "Speed [cm/s]");
}

TEST(SignalCatalogue, FormatsFollowTheQuantity) {
    using enum TSignalIdent;
    using enum TFormatId;
    // The rule as operators know it: friction 3 decimals, pore pressure 4,
    // inclination, conductivity and the module block 1, everything else 2.
    for (TSignalIdent ident : AllValues<TSignalIdent>()) {
        // Two decimals is the default; the module block is the ordinal range from IonicConducLo to
        // Redox_potential.
        TFormatId expected = fi6_2;
        if (ident == fs_a || ident == fs || ident == fs_SubCone)
            expected = fi6_3;
        else if (ident == u1 || ident == u2 || ident == u3)
            expected = fi6_4;
        else if (ident == i_res || ident == i_x || ident == i_y || ident == conducUp ||
                 ident == conducLo || ident == conducave || ident == MagX || ident == MagY ||
                 ident == MagZ ||
                 (Ord(ident) >= Ord(IonicConducLo) && Ord(ident) <= Ord(Redox_potential)))
            expected = fi6_1;
        EXPECT_EQ(GetFormatID(ident), expected) << Ord(ident);
    }
}

TEST(SignalCatalogue, ColoursAreTheCurveColours) {
    using enum TSignalIdent;
    // RGBColor takes red, green and blue in that order.
    const std::pair<TSignalIdent, TColor> cases[] = {
        {qc, RGBColor(0, 0, 255)},
        {Qt_a, RGBColor(0, 128, 0)},
        {Qt_Hydr, RGBColor(128, 0, 0)},
        {fs_SubCone, RGBColor(255, 0, 0)},
        {Rf, RGBColor(0, 0, 0)},
        {u3, RGBColor(0, 128, 0)},
        {Temperature, RGBColor(128, 0, 0)},
        {i_res, RGBColor(255, 0, 255)},
        {i_x, RGBColor(0, 128, 128)},
        {i_y, RGBColor(128, 0, 128)},
        {conducave, RGBColor(128, 128, 0)},
        {Er_ave, RGBColor(0, 128, 128)},
        {ffd_signal1, RGBColor(166, 202, 240)},
        {ffd_signal2, RGBColor(0, 255, 0)},
        {PH, RGBColor(0, 0, 0)},
        {EC_TVX_T, RGBColor(0, 0, 0)},
        {Gamma_count, RGBColor(0, 0, 0)},
    };
    for (const auto& [ident, colour] : cases)
        EXPECT_EQ(GetSignalColor(ident), colour) << Ord(ident);
    // Red sits in the low byte, as settings files store colours.
    EXPECT_EQ(GetSignalColor(qc), 0xFF0000u);
}

TEST(SignalCatalogue, OutOfRangeValuesFallBackInsteadOfReadingPastTheTable) {
    const auto badIdent = static_cast<TSignalIdent>(200);
    // 200 lies past the enum, so the lookup gives qc's code.
    EXPECT_EQ(GetSignalNumber(badIdent), GetSignalNumber(TSignalIdent::qc));
    const auto badSource = static_cast<TSignalSource>(-3);
    // An out-of-range source has no field (position 0) and reads as chNA; an unknown cone type or
    // class gives an empty text.
    EXPECT_EQ(ChannelIDToDataStringPos(badSource), 0);
    EXPECT_EQ(GetSignalChanName(badSource), "chNA");
    EXPECT_EQ(GetConeTypeStr(static_cast<TTVXConeSignals>(99), true), "");
    EXPECT_EQ(GetAppClassStr(static_cast<TApplicationclass>(8)), "");
}

TEST(SignalSources, ChannelNamesAndFieldPositions) {
    using enum TSignalSource;
    struct Case {
        TSignalSource Source;
        const char* Name;
        int Pos;
    };
    // Conductivity and permittivity sources sit in fields 101 to 108, timepos shares field 12 with
    // CH12, and several sources have no name or no field.
    const Case cases[] = {
        {ch1, "ch1", 1},
        {ch8, "ch8", 8},
        {CH9, "ch9", 9},
        {CH12, "ch12", 12},
        {CH25, "ch25", 25},
        {chNA, "chNA", 0},
        {timepos, "timepos", 12},
        {ch_conducUp, "ch_conducUp", 101},
        {ch_conducLo, "ch_conducLo", 102},
        {ch_conducave, "", 103},
        {chEr_up, "", 104},
        {chEr_lo, "", 105},
        {chEr_ave, "", 106},
        {ch_RelPermUp, "ch_RelPermUp", 107},
        {ch_RelPermLo, "ch_RelPermLo", 108},
        {ch_ffd_signal1, "", 0},
        {ss_Calulated, "", 0},
        {ss_Calulated_Ix_iy, "", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ord(c.Source));
        EXPECT_EQ(GetSignalChanName(c.Source), c.Name);
        EXPECT_EQ(ChannelIDToDataStringPos(c.Source), c.Pos);
    }
    // Logger channels 1..25 sit in the field of their number.
    for (int i = 0; i <= Ord(CH25); ++i)
        EXPECT_EQ(ChannelIDToDataStringPos(static_cast<TSignalSource>(i)), i + 1);
}

TEST(SignalSources, NamesReadBackAsTheirSourceCaseSensitively) {
    // Sources with an empty name are skipped; 31 have one.
    int named = 0;
    for (TSignalSource source : AllValues<TSignalSource>()) {
        const std::string name = GetSignalChanName(source);
        if (name.empty())
            continue;
        ++named;
        EXPECT_EQ(GetSignalSource(name), source) << name;
    }
    EXPECT_EQ(named, 31);
    // Matching is exact: another case, a trailing space, a channel past 25 and an empty name all
    // give chNA.
    EXPECT_EQ(GetSignalSource("CH9"), TSignalSource::chNA);
    EXPECT_EQ(GetSignalSource("Ch1"), TSignalSource::chNA);
    EXPECT_EQ(GetSignalSource("ch1 "), TSignalSource::chNA);
    EXPECT_EQ(GetSignalSource("ch26"), TSignalSource::chNA);
    EXPECT_EQ(GetSignalSource(""), TSignalSource::chNA);
}

TEST(CptUtil, ConeTypeTextsDropThePorePressureWhenNotUsed) {
    using enum TTVXConeSignals;
    struct Case {
        TTVXConeSignals Code;
        const char* WithU;
        const char* WithoutU;
    };
    // Without pore pressure the P letter is dropped (CFIPT becomes CFIT), codes without it are
    // unchanged, and NoSignals and the magnetic cones have no text.
    const Case cases[] = {
        {P, "P", "P"},
        {M10C, "C", "C"},
        {CT_A, "CT", "CT"},
        {CFTemp, "CFT", "CFT"},
        {CP, "CP", "C"},
        {CFP, "CFP", "CF"},
        {CFIP, "CFIP", "CFI"},
        {CFIPE, "CFIPE", "CFIE"},
        {CFIPS, "CFIPS", "CFIS"},
        {CFIPT, "CFIPT", "CFIT"},
        {CFIIP, "CFIIP", "CFII"},
        {CFIIT, "CFIIT", "CFIIT"},
        {CFIIPT, "CFIIPT", "CFIIT"},
        {CFIPF, "CFIPF", "CFIF"},
        {CFD, "CFD", "CFD"},
        {FF, "FF", "FF"},
        {NoSignals, "", ""},
        {CFII_MAG, "", ""},
        {CFIIP_MAG, "", ""},
        {II_MAG, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ord(c.Code));
        EXPECT_EQ(GetConeTypeStr(c.Code, true), c.WithU);
        EXPECT_EQ(GetConeTypeStr(c.Code, false), c.WithoutU);
    }
}

TEST(CptUtil, PickListsAndClassTexts) {
    TLanguageScope english("en");
    EXPECT_EQ(GetAppClassStr(TApplicationclass::Application_class_1_plus), "class 1 plus");
    EXPECT_EQ(GetAppClassStr(TApplicationclass::Application_class_1), "class 1");
    EXPECT_EQ(GetAppClassStr(TApplicationclass::Application_class_7), "class 7");

    // Entries keep their non-ASCII letters as UTF-8, as in the Belgian Lambert system.
    const std::vector<std::string> coor = GetCoorSystemsItems();
    ASSERT_EQ(coor.size(), 9u);
    EXPECT_EQ(coor.front(), "Geographic Coordinate System");
    EXPECT_EQ(coor[1], "Lambertcoördinatensysteem (België)");
    EXPECT_EQ(coor[5], "UTM-3N Universal  Transverse Mercator");
    EXPECT_EQ(coor[7], "WGS84 World Geodetic System 1984");
    EXPECT_EQ(coor.back(), "Other:.....");

    const std::vector<std::string> languages = GetLanguagesItems();
    ASSERT_EQ(languages.size(), 10u);
    EXPECT_EQ(languages.front(), "Nederlands");
    EXPECT_EQ(languages[2], "Français");
    EXPECT_EQ(languages.back(), "Chinese");

    EXPECT_EQ(
        GetTypeOfRigItems(),
        (std::vector<std::string>{"Crawler-based", "Free standing", "Trailer-based", "Truck-based",
                                  "Based on truck with additional tracks", "Other, namely:"}));
    const std::vector<std::string> reaction = GetRecationForceItems();
    EXPECT_EQ(reaction, (std::vector<std::string>{"Ballast", "Anchoring", "Other, namely:"}));
    // Each index gives the list entry at that position; -1 and 3 fall outside and give an empty
    // text.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetReactionForceText(i), reaction[static_cast<std::size_t>(i)]);
    EXPECT_EQ(GetReactionForceText(-1), "");
    EXPECT_EQ(GetReactionForceText(3), "");
}

TEST(CptUtil, LiveValueTextsAreRightAlignedWithTheSignInFront) {
    using enum TFormatId;
    struct Case {
        TFormatId Format;
        double Value;
        const char* Text;
    };
    // Values fill six characters with the sign first: -1.5 at fi6_1 is "1.5", padded to "-  1.5".
    // Text that is already longer is kept as it is, e.g. 12345.678 becomes "12345.70".
    const Case cases[] = {
        {fi6_3, 0.1234, " 0.123"},
        {fi6_1, -1.5, "-  1.5"},
        {fi6_0, 5.0, "     5"},
        {fi6_0, -5.0, "-    5"},
        {fi6_2, 0.0, "  0.00"},
        {fi6_4, 0.02, "0.0200"},        // exactly the width
        {fi6_3, -0.1234, "-0.123"},     // exactly the width with its sign
        {fi6_2, 12345.678, "12345.70"}, // longer than the width: unchanged
        {fi6_5, 0.5, "0.50000"},
        // Six significant digits, so the last decimal is padded with a zero.
        {fi6_4, 123.456789, "123.4570"},
        {fi6_5, 12.3456789, "12.34570"},
        // fi6_6 keeps seven significant digits.
        {fi6_6, 12.3456789, "12.345680"},
        {fi6_6, 0.5, "0.500000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyFormatFloatToStr(c.Format, c.Value), c.Text) << Ord(c.Format) << " " << c.Value;

    // The third argument is the decimal separator.
    EXPECT_EQ(MyFormatFloatToStr(fi6_1, 1.5, ','), "   1,5");
    EXPECT_EQ(MyFormatFloatToStr(fi6_2, -0.25, ','), "- 0,25");

    // More integer digits than the precision: the exponent text, never padded.
    const std::string big = MyFormatFloatToStr(fi6_0, 1234567.0);
    EXPECT_NE(big.find('E'), std::string::npos) << big;
    EXPECT_EQ(big, FloatToStrF(1234567.0, TFloatFormat::ffFixed, 6, 0));
}

} // namespace
} // namespace terravox
