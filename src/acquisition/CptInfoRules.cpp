/*
 * Implements the page's rules that need no window: the fixed reference-level, coordinate-system
 * and stop-criterion lists with their numbers, the cutting of field lengths, what is visible, the
 * parsing of number fields, file-name filtering and the comments dialog's preset, check and store.
 * The lists keep untranslated texts and translate them on each call, so a lookup always compares
 * with the current language. A number field's text is checked by replaying each character through
 * NumberFieldAcceptsKey. Value, problem text and rewriting therefore accept exactly what typing
 * could produce.
 */
#include "acquisition/CptInfoPage.h"

#include "base/NumberText.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace terravox {

namespace {

// Text is the untranslated list text; Number is the code a list position maps to and from.
struct TListEntry {
    const char* Text;
    int Number;
};

constexpr std::array RefLevels{
    TListEntry{N_("Own reference level"), 0},
    TListEntry{N_("Low Low Water Spring"), 1},
    TListEntry{N_("NAP"), 31000},
    TListEntry{N_("Ostend Level"), 32000},
    TListEntry{N_("TAW"), 32001},
    TListEntry{N_("Normal Null"), 49000},
};
// Position of "NAP" in RefLevels, the fallback for unknown numbers and out-of-range positions; it
// must follow the entry if the list is reordered.
constexpr int NAPIndex = 2;

// Positions are list indices used by the page and by FirstGridSystem, so entries may only be
// appended.
constexpr std::array CoordinateSystems{
    TListEntry{N_("Other, namely:"), 0},
    TListEntry{N_("Geographic Coordinate System"), 1},
    TListEntry{N_("SPCS"), 1000},
    TListEntry{N_("RD Rijksdriehoekscoördinatensysteem (The Netherlands)"), 31000},
    TListEntry{N_("UTM-3N: coordinate system"), 31001},
    TListEntry{N_("UTM-9N: coordinate system"), 31002},
    TListEntry{N_("Belgian Bessel: coordinate system"), 32000},
    TListEntry{N_("Gauss-Krüger: coordinate system"), 49000},
};
// RD, UTM-3N, UTM-9N, Belgian Bessel and Gauss-Krüger are grids with X and Y.
constexpr int FirstGridSystem = 3;

// Position 9 must stay "Other, namely:", as TCommentsAfterTest expects.
constexpr std::array StopCriteria{
    N_("End depth reached"),
    N_("Max. penetration force"),
    N_("Max. cone value"),
    N_("Max. friction value"),
    N_("Max.pore pressure value"),
    N_("Max. inclination value"),
    N_("Obstacle"),
    N_("Danger of buckling"),
    N_("Malfunction"),
    N_("Other, namely:"),
};

template <std::size_t N>
std::vector<std::string> Translated(const std::array<TListEntry, N>& list) {
    std::vector<std::string> texts;
    for (const TListEntry& entry : list)
        texts.push_back(tr(entry.Text));
    return texts;
}

// Rejects negative and past-end positions, e.g. -1 or 6 for RefLevels.
template <std::size_t N> bool InList(const std::array<TListEntry, N>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

template <std::size_t N> std::string EntryText(const std::array<TListEntry, N>& list, int index) {
    return InList(list, index) ? tr(list[static_cast<std::size_t>(index)].Text) : std::string();
}

// The numbers in each list differ, so the first match is the only one; `fallback` covers a number
// not in the list.
template <std::size_t N>
int IndexOfNumber(const std::array<TListEntry, N>& list, int number, int fallback) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].Number == number)
            return static_cast<int>(i);
    }
    return fallback;
}

} // namespace

// ---- Fields, lists and rules of the page ----

// UTF-8 continuation bytes stay with their lead byte.
void CutToCharacters(std::string& text, int count) {
    // Counts only lead bytes, and only those advance `seen`. The cut falls before the lead byte of
    // character count+1. For "ab€c" with count 2: 'a' and 'b' raise seen to 2, then '€' meets seen
    // == 2 and the text becomes "ab". Shorter texts and negative counts are left whole.
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80 && seen++ == count) {
            text.resize(i);
            return;
        }
    }
}

// The numbers take MaxNumberLength, which depends on the output format; the client texts take the
// fixed 64.
void LimitInfoFieldLengths(TCptInfoFields& f) {
    CutToCharacters(f.ProjectNumber, f.MaxNumberLength);
    CutToCharacters(f.CptTestNo, f.MaxNumberLength);
    CutToCharacters(f.ClientRepresentative, MaxInfoTextLength);
    CutToCharacters(f.Client, MaxInfoTextLength);
    CutToCharacters(f.ClientCptTestNo, MaxInfoTextLength);
}

// OtherCoordinateSystemShownAtStart keeps the other-system text visible even when the list shows a
// known system. A mechanical cone swaps the standard groups and hides the test type.
TCptInfoVisibility InfoPageVisibility(const TCptInfoFields& f, TConeType coneType) {
    const bool mechanical = coneType == TConeType::ctMechanical;
    TCptInfoVisibility v;
    v.PorePressureGroup = f.PorePressureGroupVisible;
    v.OtherSaturationFluid = f.SaturationFluid == TSaturation_fluid::Sf_Other;
    v.OwnRefLevel = f.RefLevelIndex == 0;
    v.CoordinateGroup = f.UseCoordinateSystem;
    v.OtherCoordinateSystem = f.UseCoordinateSystem &&
                              (f.CoordinateSystemIndex == 0 || f.OtherCoordinateSystemShownAtStart);
    v.OtherPredrilling = f.PredrillingType == TPredrilling::pt_Other_namely;
    v.OtherBackfilling = f.BackfillingType == TFillingHole::fh_Other_namely;
    v.ElectricalStandard = !mechanical;
    v.OtherStandardECPT = !mechanical && f.StandardECPT == TStandard_ECPT::Other_Standard_ECPT;
    v.MechanicalStandard = mechanical;
    v.OtherStandardMCPT = mechanical && f.StandardMCPT == TStandard_MCPT::Other_Standard_MCPT;
    v.TestType = !mechanical;
    std::tie(v.NorthSouthLabel, v.EastWestLabel) = CoordinateLabels(f.CoordinateSystemIndex);
    return v;
}

void ChooseTestType(TCptInfoFields& f, std::string_view testType) {
    if (testType == "TE2")
        SwitchPorePressure(f, true);
    else if (testType == "TE1")
        SwitchPorePressure(f, false);
}

void SwitchPorePressure(TCptInfoFields& f, bool on) {
    f.UsePorePressure = on;
    f.TestType = on ? "TE2" : "TE1";
}

// Only positions 3 to 7 get "Y:" and "X:"; any other position, inside or outside the list, gets
// the north-south labels.
std::pair<std::string, std::string> CoordinateLabels(int coordinateSystemIndex) {
    if (coordinateSystemIndex >= FirstGridSystem &&
        InList(CoordinateSystems, coordinateSystemIndex))
        return {tr("Y:"), tr("X:")};
    return {tr("Coordinate North-South:"), tr("Coordinate East-West:")};
}

std::vector<std::string> RefLevelTexts() {
    return Translated(RefLevels);
}

// A position outside the list yields NAP's number, e.g. -1 gives 31000.
int RefLevelNumber(int index) {
    return InList(RefLevels, index) ? RefLevels[static_cast<std::size_t>(index)].Number
                                    : RefLevels[NAPIndex].Number;
}

std::string RefLevelText(int index) {
    return EntryText(RefLevels, index);
}

int RefLevelIndexOfNumber(int ZIDNumber) {
    return IndexOfNumber(RefLevels, ZIDNumber, NAPIndex);
}

std::vector<std::string> CoordinateSystemTexts() {
    return Translated(CoordinateSystems);
}

std::string CoordinateSystemText(int index) {
    return EntryText(CoordinateSystems, index);
}

int CoordinateSystemIndexOfNumber(int XYIDNumber) {
    return IndexOfNumber(CoordinateSystems, XYIDNumber, 0);
}

// Compares with texts translated now, so a text in another language gives 0, the same as "Other,
// namely:".
int CoordinateSystemNumber(std::string_view listText) {
    for (const TListEntry& entry : CoordinateSystems) {
        if (tr(entry.Text) == listText)
            return entry.Number;
    }
    return 0;
}

std::vector<std::string> StopCriterionTexts() {
    std::vector<std::string> texts;
    for (const char* text : StopCriteria)
        texts.push_back(tr(text));
    return texts;
}

namespace {

bool IsDecimalMark(char c) {
    return c == '.' || c == ',';
}

} // namespace

// A decimal mark is refused if the text already holds one anywhere, whatever `position`. A sign
// goes only at position 0 and only if no sign leads yet. For example, ',' into "12" is accepted,
// while '-' into "-5" at position 0 is refused.
bool NumberFieldAcceptsKey(std::string_view text, std::size_t position, char key) {
    if (key >= '0' && key <= '9')
        return true;
    // Backspace and the other editing keys are not text.
    if (static_cast<unsigned char>(key) < 0x20)
        return true;
    if (IsDecimalMark(key))
        return std::find_if(text.begin(), text.end(), IsDecimalMark) == text.end();
    if (key == '-' || key == '+')
        return position == 0 && (text.empty() || (text.front() != '-' && text.front() != '+'));
    return false;
}

std::optional<double> NumberFieldValue(std::string_view text) {
    // Only what typing could have put in counts: no blanks, no exponent.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each character is checked against the text before it at its own position. So "1-2" fails
        // at the '-' and "1.2.3" fails at the second '.'. Control characters are refused here
        // because NumberFieldAcceptsKey lets editing keys through.
        if (static_cast<unsigned char>(text[i]) < 0x20 ||
            !NumberFieldAcceptsKey(text.substr(0, i), i, text[i]))
            return std::nullopt;
    }
    std::string dotted(text);
    // Writing the mark as '.' makes the parse independent of the process's decimal separator.
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    double value = 0.0;
    if (!TryStrToFloat(dotted, value, '.'))
        return std::nullopt;
    return value;
}

std::string NumberFieldProblem(std::string_view text) {
    // An empty field counts as no problem, so water level and casing length may be left blank.
    if (text.empty() || NumberFieldValue(text))
        return {};
    return tr("is not a number: use digits, one decimal mark (\".\" or \",\") and a leading "
              "sign");
}

std::string NumberFieldText(std::string_view text, char decimalSeparator) {
    std::string result(text);
    // Only a text that parses is rewritten, e.g. "3.5" with ',' becomes "3,5"; anything else is
    // kept as the operator typed it.
    if (NumberFieldValue(text))
        std::replace_if(result.begin(), result.end(), IsDecimalMark, decimalSeparator);
    return result;
}

// ---- File names ----

std::string FilterStringForChars(std::string_view text) {
    std::string result(text);
    // Bytes of 0x80 and above are untouched, so UTF-8 letters survive.
    for (char& c : result) {
        switch (c) {
        case '\\':
        case '/':
        case ':':
        case '?':
        case '*':
        case '"':
        case '<':
        case '>':
        case '|':
            c = '_';
            break;
        default:
            break;
        }
    }
    return result;
}

std::string FilterPathSegment(std::string_view text) {
    std::string result = FilterStringForChars(text);
    for (char& c : result) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    // Leading dots make "." and ".." (and hidden files); leading blanks are
    // easily overlooked in a folder listing.
    for (char& c : result) {
        // Only the leading run is replaced: "..a" becomes "__a", while "a.." stays.
        if (c != '.' && c != ' ')
            break;
        c = '_';
    }
    return result;
}

std::string InfoFileName(std::string_view projectNumber, std::string_view testNumber) {
    // Each number is filtered on its own and the whole is then filtered as a path segment. Project
    // "A/B" and test "1:7" give "A_B_1_7.GEF", and a project ".x" gives "_x_…".
    return FilterPathSegment(FilterStringForChars(projectNumber) + "_" +
                             FilterStringForChars(testNumber) + ".GEF");
}

// ---- Comments after the test ----

TCommentsAfterTest PresetCommentsAfterTest(const TCpt& ASounding, const TAppSettings& settings) {
    TCommentsAfterTest values;
    values.StopCriterionIndex = ASounding.StopCriteria;
    // The other-criterion text comes from the settings, so it carries over from one test to the
    // next.
    values.OtherStopCriterion = settings.OtherStopCriterion;
    // Water level, ticks and comments start empty for every test.
    return values;
}

std::string CommentsAfterTestProblem(const TCommentsAfterTest& answers) {
    // Builds: caption, the text in quotes, then the problem. For a WaterLevel of "1.2.3" this
    // reads: Water present at following depth: "1.2.3" is not a number: ….
    const auto numberProblem = [](const char* caption, const std::string& text) {
        const std::string problem = NumberFieldProblem(text);
        return problem.empty() ? problem : tr(caption) + " \"" + text + "\" " + problem + ".";
    };
    std::string problem =
        numberProblem(N_("Water present at following depth:"), answers.WaterLevel);
    // Only the first problem is returned, in the order water depth, casing length, then both water
    // answers.
    if (problem.empty())
        problem = numberProblem(N_("Casing length:"), answers.CasingLength);
    if (problem.empty() && answers.NoWater && !answers.WaterLevel.empty())
        problem = tr("Enter a water depth or tick \"No water\", not both.");
    return problem;
}

void StoreCommentsAfterTest(const TCommentsAfterTest& answers, TCpt& ASounding,
                            TAppSettings& settings) {
    // The water level stays text written with the process's separator. The casing length becomes a
    // number.
    const char separator = ASounding.Context().DecimalSeparator;
    settings.OtherStopCriterion = answers.OtherStopCriterion;
    ASounding.StopCriteria = answers.StopCriterionIndex;
    ASounding.WaterLevel = NumberFieldText(answers.WaterLevel, separator);
    ASounding.NoWaterFound = answers.NoWater;
    ASounding.CPT_hole_collapsed = answers.HoleCollapsed;
    // An empty or unparsable casing length is stored as 0.
    ASounding.CasingLength = NumberFieldValue(answers.CasingLength).value_or(0.0);
    ASounding.CasingUsed = answers.CasingUsed;
    ASounding.Sounding_operator_comments = answers.Comments;
}

} // namespace terravox
