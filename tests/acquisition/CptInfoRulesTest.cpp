/*
 * Tests the pure rules behind the CPT information page and the comments-after-test dialog: which
 * controls show for given choices and cone type, how list texts map to stored numbers and axis
 * labels, how number fields accept keys, parse values and swap decimal marks, how named override
 * keys fill page fields, and how after-test answers are preset from and stored back into a
 * sounding and the settings. Each test fills a plain field or answer struct, calls one function
 * and checks its result, so no window is involved.
 */
#include "acquisition/CptInfoPage.h"

#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace terravox {
namespace {

// Default fields with a compression cone show the electrical standard and the test type and hide
// every "other" text box; a mechanical cone with each choice set to its "other" entry turns those
// around.
TEST(CptInfoPageRules, VisibilityFollowsTheChoicesAndTheCone) {
    TCptInfoFields f;
    TCptInfoVisibility v = InfoPageVisibility(f, TConeType::ctCompression);
    EXPECT_TRUE(v.ElectricalStandard);
    EXPECT_TRUE(v.TestType);
    EXPECT_FALSE(v.MechanicalStandard);
    EXPECT_FALSE(v.OtherStandardECPT);
    EXPECT_FALSE(v.CoordinateGroup);
    EXPECT_FALSE(v.OtherCoordinateSystem);
    EXPECT_FALSE(v.OwnRefLevel);
    EXPECT_FALSE(v.OtherSaturationFluid);

    f.StandardECPT = TStandard_ECPT::Other_Standard_ECPT;
    f.StandardMCPT = TStandard_MCPT::Other_Standard_MCPT;
    f.SaturationFluid = TSaturation_fluid::Sf_Other;
    f.PredrillingType = TPredrilling::pt_Other_namely;
    f.BackfillingType = TFillingHole::fh_Other_namely;
    // Index 0 is the entry that reveals the own-reference-level field, as v.OwnRefLevel shows
    // below.
    f.RefLevelIndex = 0;
    v = InfoPageVisibility(f, TConeType::ctMechanical);
    EXPECT_FALSE(v.ElectricalStandard);
    EXPECT_FALSE(v.OtherStandardECPT);
    EXPECT_FALSE(v.TestType);
    EXPECT_TRUE(v.MechanicalStandard);
    EXPECT_TRUE(v.OtherStandardMCPT);
    EXPECT_TRUE(v.OtherSaturationFluid);
    EXPECT_TRUE(v.OtherPredrilling);
    EXPECT_TRUE(v.OtherBackfilling);
    EXPECT_TRUE(v.OwnRefLevel);

    // The other-system text: with the switch on, for the first entry, or
    // while the stored code was 0.
    f.UseCoordinateSystem = true;
    // The switch alone is not enough while the index keeps its default value.
    EXPECT_FALSE(InfoPageVisibility(f, TConeType::ctCompression).OtherCoordinateSystem);
    // This flag brings the text box up without any change to the index.
    f.OtherCoordinateSystemShownAtStart = true;
    EXPECT_TRUE(InfoPageVisibility(f, TConeType::ctCompression).OtherCoordinateSystem);
    f.OtherCoordinateSystemShownAtStart = false;
    f.CoordinateSystemIndex = 0;
    v = InfoPageVisibility(f, TConeType::ctCompression);
    EXPECT_TRUE(v.OtherCoordinateSystem);
    EXPECT_TRUE(v.CoordinateGroup);
    // Index 0 keeps the descriptive north-south wording, the same label CoordinateLabels gives for
    // it in the next test.
    EXPECT_EQ(v.NorthSouthLabel, "Coordinate North-South:");
}

TEST(CptInfoPageRules, CoordinateLabelsAndListNumbers) {
    // numbers[i] is the stored number for the i-th list text, so this vector and the list order
    // must stay in step; the size assertion stops the loop before either is indexed past its end.
    const std::vector<int> numbers{0, 1, 1000, 31000, 31001, 31002, 32000, 49000};
    const std::vector<std::string> texts = CoordinateSystemTexts();
    ASSERT_EQ(texts.size(), numbers.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(CoordinateSystemNumber(texts[i]), numbers[i]) << texts[i];
        const bool grid = i >= 3; // RD, both UTM zones, Belgian Bessel, Gauss-Krüger
        // Indices 3 and up get the short grid labels Y: and X:, and indices 0 to 2 get the
        // descriptive ones.
        EXPECT_EQ(CoordinateLabels(static_cast<int>(i)).first,
                  grid ? "Y:" : "Coordinate North-South:")
            << texts[i];
        EXPECT_EQ(CoordinateLabels(static_cast<int>(i)).second,
                  grid ? "X:" : "Coordinate East-West:")
            << texts[i];
    }
    // The text "WGS84" yields 0, the same number as the first list entry.
    EXPECT_EQ(CoordinateSystemNumber("WGS84"), 0);

    // There are six reference levels, and each listed number comes back unchanged after a round
    // trip from number to index to number.
    EXPECT_EQ(RefLevelTexts().size(), 6u);
    for (int number : {0, 1, 31000, 32000, 32001, 49000})
        EXPECT_EQ(RefLevelNumber(RefLevelIndexOfNumber(number)), number);
    // A number with no entry, such as 777, falls back to the index whose text is "NAP".
    EXPECT_EQ(RefLevelTexts()[static_cast<std::size_t>(RefLevelIndexOfNumber(777))], "NAP");
    // The last stop criterion is the "other" entry, whose free text is kept in
    // settings.OtherStopCriterion by the after-test dialog.
    EXPECT_EQ(StopCriterionTexts().back(), "Other, namely:");
}

// Each case gives the field text, the caret position, the key pressed and whether the key gets
// through: a second decimal mark is refused whichever mark it is, a minus only at position 0, a
// plus ahead of an existing sign is refused, letters are refused and backspace passes.
TEST(CptInfoPageRules, NumberFieldsTakeDigitsOneDecimalMarkAndALeadingSign) {
    const struct {
        const char* Text;
        std::size_t Position;
        char Key;
        bool Accepted;
    } cases[] = {
        {"", 0, '7', true},     {"1", 1, '.', true},    {"1", 1, ',', true},
        {"1.5", 3, '.', false}, {"1.5", 3, ',', false}, {"1,5", 0, '.', false},
        {"", 0, '-', true},     {"5", 0, '-', true},    {"5", 1, '-', false},
        {"-5", 0, '+', false},  {"5", 1, 'e', false},   {"5", 1, '\b', true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFieldAcceptsKey(c.Text, c.Position, c.Key), c.Accepted)
            << c.Text << " + " << c.Key;
}

// NumberFieldValue reads either mark; NumberFieldText swaps the mark and leaves text that is no
// number as it was (e.g. "abc2.5"). A leading plus and a bare ",5" count as numbers; an exponent,
// a leading space, a lone sign and two marks do not.
TEST(CptInfoPageRules, NumberFieldValuesAndTheirProblems) {
    const struct {
        const char* Text;
        std::optional<double> Value;
        const char* StoredWithDot;
    } cases[] = {
        {"1,5", 1.5, "1.5"},
        {"-0.25", -0.25, "-0.25"},
        {"+3", 3.0, "+3"},
        {"7", 7.0, "7"},
        {",5", 0.5, ".5"},
        {"", std::nullopt, ""},
        {"abc2.5", std::nullopt, "abc2.5"},
        {"1e3", std::nullopt, "1e3"},
        {" 1", std::nullopt, " 1"},
        {"-", std::nullopt, "-"},
        {"1.2,3", std::nullopt, "1.2,3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFieldValue(c.Text), c.Value) << c.Text;
        EXPECT_EQ(NumberFieldText(c.Text, '.'), c.StoredWithDot) << c.Text;
        // An empty field is no number but nothing to refuse either.
        EXPECT_EQ(NumberFieldProblem(c.Text).empty(), c.Value || *c.Text == '\0') << c.Text;
    }
    // The swap also works towards a comma.
    EXPECT_EQ(NumberFieldText("1.5", ','), "1,5");
}

// Keys match whatever their case ("jobnumber", "JobNumber"). Setting the project or test number
// rebuilds FileName with characters such as '/', ':' and '?' turned into '_': "A/B:1" and "7?"
// give "A_B_1_7_.GEF".
TEST(CptInfoOverrides, LastCptKeysSetTheirFields) {
    TCptInfoFields f;
    // Caps the project number: the thirty nines set further down are cut to 24.
    f.MaxNumberLength = 24;
    EXPECT_TRUE(ApplyInfoOverride(f, "jobnumber", "A/B:1"));
    EXPECT_TRUE(ApplyInfoOverride(f, "SOUNDINGNR", "7?"));
    EXPECT_EQ(f.FileName, "A_B_1_7_.GEF");
    EXPECT_TRUE(ApplyInfoOverride(f, "Location", "Quay"));
    EXPECT_TRUE(ApplyInfoOverride(f, "ProjectName", "Dike"));
    EXPECT_TRUE(ApplyInfoOverride(f, "ClientName", "Client"));
    EXPECT_TRUE(ApplyInfoOverride(f, "Client_representative", "Rep"));
    EXPECT_TRUE(ApplyInfoOverride(f, "CPTNumberClient", "K-1"));
    EXPECT_TRUE(ApplyInfoOverride(f, "PreDrill", "1.5"));
    EXPECT_TRUE(ApplyInfoOverride(f, "Groundlevel", "-2"));
    EXPECT_TRUE(ApplyInfoOverride(f, "OperatorName", "Jan"));
    EXPECT_TRUE(ApplyInfoOverride(f, "Friction reducer used", "1"));
    // Value 4 selects pt_Other_namely, and the next key fills its text.
    EXPECT_TRUE(ApplyInfoOverride(f, "Predrilling or trenching type", "4"));
    EXPECT_TRUE(ApplyInfoOverride(f, "PredrillingOtherText", "auger"));
    EXPECT_TRUE(ApplyInfoOverride(f, "Method of back filling the hole", "9"));
    EXPECT_TRUE(ApplyInfoOverride(f, "Application class", "6"));
    // The test type is kept upper-cased, "te2" becoming "TE2", and UsePorePressure is found set
    // afterwards.
    EXPECT_TRUE(ApplyInfoOverride(f, "Test type", "te2"));
    EXPECT_EQ(f.ProjectNumber, "A/B:1");
    EXPECT_EQ(f.CptTestNo, "7?");
    EXPECT_EQ(f.Location, "Quay");
    EXPECT_EQ(f.ProjectName, "Dike");
    EXPECT_EQ(f.Client, "Client");
    EXPECT_EQ(f.ClientRepresentative, "Rep");
    EXPECT_EQ(f.ClientCptTestNo, "K-1");
    EXPECT_EQ(f.PredrillDepth, "1.5");
    EXPECT_EQ(f.GroundLevel, "-2");
    EXPECT_EQ(f.OperatorName, "Jan");
    EXPECT_TRUE(f.FrictionReducerUsed);
    EXPECT_EQ(f.PredrillingType, TPredrilling::pt_Other_namely);
    EXPECT_EQ(f.PredrillingText, "auger");
    // Out of range reads as the settings file reads it: no fill.
    EXPECT_EQ(f.BackfillingType, TFillingHole::fh_Hole_not_filled);
    EXPECT_EQ(f.ApplicationClassIndex, 6);
    EXPECT_EQ(f.TestType, "TE2");
    EXPECT_TRUE(f.UsePorePressure);

    EXPECT_TRUE(ApplyInfoOverride(f, "JobNumber", std::string(30, '9')));
    EXPECT_EQ(f.ProjectNumber, std::string(24, '9'));
    EXPECT_EQ(f.FileName, std::string(24, '9') + "_7_.GEF");
    // Of a full path only the last component is kept.
    EXPECT_TRUE(ApplyInfoOverride(f, "FileName", "C:\\Projects\\P\\CPT data\\P_3.GEF"));
    EXPECT_EQ(f.FileName, "P_3.GEF");

    // Keys without a field on the page, and values a field cannot take.
    for (const char* key : {"WaterLevel", "ConeFile", "ModuleFile", "NoSuchKey", ""})
        EXPECT_FALSE(ApplyInfoOverride(f, key, "x")) << key;
    // Refused values return false, and the checks at the end show the fields keep their earlier
    // values: class 8 is past the list, "yes" is no flag value and TE3 no known test type.
    EXPECT_FALSE(ApplyInfoOverride(f, "Application class", "8"));
    EXPECT_FALSE(ApplyInfoOverride(f, "Friction reducer used", "yes"));
    EXPECT_FALSE(ApplyInfoOverride(f, "Test type", "TE3"));
    // Number fields take what typing in them could give.
    EXPECT_TRUE(ApplyInfoOverride(f, "PreDrill", "2,5"));
    EXPECT_EQ(f.PredrillDepth, "2,5");
    EXPECT_TRUE(ApplyInfoOverride(f, "PreDrill", "1.5"));
    // These fail on letters, a second mark, a doubled or trailing sign, or a tab, for either
    // number field.
    for (const char* value : {"abc", "1.2.3", "--1", "1-", "1\t"}) {
        EXPECT_FALSE(ApplyInfoOverride(f, "PreDrill", value)) << value;
        EXPECT_FALSE(ApplyInfoOverride(f, "Groundlevel", value)) << value;
    }
    // None of the refused overrides changed a field.
    EXPECT_EQ(f.ApplicationClassIndex, 6);
    EXPECT_TRUE(f.FrictionReducerUsed);
    EXPECT_EQ(f.PredrillDepth, "1.5");
    EXPECT_EQ(f.GroundLevel, "-2");
}

// The preset takes the stop criterion from the sounding and the "other" text from settings, but
// starts water level, flags, comments and casing blank even though the sounding holds old answers.
// The store writes every answer back, the "other" text into the settings.
TEST(CommentsAfterTest, PresetAndStoreBackIntoSoundingAndSettings) {
    TProcessContext context;
    TAppSettings settings;
    TCpt sounding{context};
    sounding.StopCriteria = 6;
    sounding.WaterLevel = "1.2";
    sounding.NoWaterFound = true;
    sounding.CPT_hole_collapsed = true;
    sounding.Sounding_operator_comments = "old";
    settings.OtherStopCriterion = "rain";

    TCommentsAfterTest values = PresetCommentsAfterTest(sounding, settings);
    EXPECT_EQ(values.StopCriterionIndex, 6);
    EXPECT_EQ(values.OtherStopCriterion, "rain");
    // The sounding's "1.2" and its two flags are not carried into the answers.
    EXPECT_EQ(values.WaterLevel, "");
    EXPECT_FALSE(values.NoWater);
    EXPECT_FALSE(values.HoleCollapsed);
    EXPECT_EQ(values.Comments, "");
    EXPECT_FALSE(values.CasingUsed);

    values.StopCriterionIndex = 9;
    values.OtherStopCriterion = "storm";
    values.WaterLevel = "2.5";
    values.NoWater = true;
    values.HoleCollapsed = true;
    values.Comments = "clay at 3 m";
    values.CasingUsed = true;
    values.CasingLength = "4.5";
    StoreCommentsAfterTest(values, sounding, settings);
    EXPECT_EQ(settings.OtherStopCriterion, "storm");
    EXPECT_EQ(sounding.StopCriteria, 9);
    EXPECT_EQ(sounding.WaterLevel, "2.5");
    EXPECT_TRUE(sounding.NoWaterFound);
    EXPECT_TRUE(sounding.CPT_hole_collapsed);
    EXPECT_EQ(sounding.Sounding_operator_comments, "clay at 3 m");
    EXPECT_TRUE(sounding.CasingUsed);
    // The casing length is stored as a parsed number, while the water level stays text.
    EXPECT_DOUBLE_EQ(sounding.CasingLength, 4.5);

    // Either decimal mark; the water level is kept with the process's.
    values.WaterLevel = "1,5";
    values.CasingLength = "2,25";
    StoreCommentsAfterTest(values, sounding, settings);
    EXPECT_EQ(sounding.WaterLevel, "1.5");
    EXPECT_DOUBLE_EQ(sounding.CasingLength, 2.25);
}

// Each case gives the water level, the no-water tick, the casing length and the start of the
// expected message. rfind(prefix, 0) == 0 checks that prefix, and the second check makes an empty
// prefix mean no message at all. Both fields blank may close; a depth together with the tick may
// not.
TEST(CommentsAfterTest, AnswersTheDialogCannotCloseWith) {
    const struct {
        const char* WaterLevel;
        bool NoWater;
        const char* CasingLength;
        const char* Problem; // the start of it; empty when the dialog may close
    } cases[] = {
        {"1,5", false, "2.5", ""},
        {"", true, "", ""},
        {"", false, "", ""},
        {"1.5", true, "", "Enter a water depth or tick \"No water\", not both."},
        {"1.5a", false, "", "Water present at following depth: \"1.5a\" is not a number"},
        {"", false, "abc2.5", "Casing length: \"abc2.5\" is not a number"},
    };
    for (const auto& c : cases) {
        TCommentsAfterTest answers;
        answers.WaterLevel = c.WaterLevel;
        answers.NoWater = c.NoWater;
        answers.CasingLength = c.CasingLength;
        const std::string problem = CommentsAfterTestProblem(answers);
        EXPECT_EQ(problem.rfind(c.Problem, 0), 0u) << problem;
        EXPECT_EQ(problem.empty(), *c.Problem == '\0') << c.WaterLevel << c.CasingLength;
    }
}

} // namespace
} // namespace terravox
