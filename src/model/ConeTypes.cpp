/*
 * Works out which cone-signal code fits a set of signals. GetConeSignalFlags turns the signal list
 * into boolean flags, and FlagBits packs them into a bit mask. Each rule is a pair of masks, the
 * bits that must be set and the bits that must be clear. The calibration and sounding lookups run
 * the magnetometer rules and then their own table, where the last rule that holds wins.
 * Separately, legacy cone-type text is matched against a first-match table, and a cone type text
 * is built from tip area, serial number and codes. Small helpers test the list for particular
 * signals.
 */
#include "model/ConeTypes.h"

#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace terravox {

namespace {

using I = TSignalIdent;
using enum TTVXConeSignals;

// True when at least one listed identity has a signal in the list; an empty identity list gives
// false.
bool HasAny(const TSignalList& list, std::initializer_list<I> identities) {
    return std::any_of(identities.begin(), identities.end(),
                       [&list](I id) { return GetSignalFromList(id, &list) != nullptr; });
}

// The flags as bits, so a rule is two masks: flags that must be set and flags
// that must not.
enum TFlagBit : std::uint16_t {
    // One bit per flag; M2 has no bit, so no rule can test it.
    fQ = 1 << 0,
    fQA = 1 << 1,
    fQT = 1 << 2,
    fQS = 1 << 3,
    fFA = 1 << 4,
    fF = 1 << 5,
    fP = 1 << 6,
    fIn = 1 << 7,
    fX = 1 << 8,
    fY = 1 << 9,
    fT = 1 << 10,
    fM = 1 << 11,
};

// For example, Q and F set give 1 | 32 = 33.
std::uint16_t FlagBits(const TConeSignalFlags& f) {
    const std::array<std::pair<bool, TFlagBit>, 12> bits{{{f.Q, fQ},
                                                          {f.QA, fQA},
                                                          {f.QT, fQT},
                                                          {f.QS, fQS},
                                                          {f.FA, fFA},
                                                          {f.F, fF},
                                                          {f.P, fP},
                                                          {f.I, fIn},
                                                          {f.X, fX},
                                                          {f.Y, fY},
                                                          {f.T, fT},
                                                          {f.M, fM}}};
    std::uint16_t result = 0;
    for (const auto& [set, bit] : bits)
        if (set)
            result = static_cast<std::uint16_t>(result | bit);
    return result;
}

struct TRule {
    unsigned Set;
    unsigned Clear;
    TTVXConeSignals Code;

    // With flags 33 (Q and F), the CF rule holds, while the C rule fails because fF is among its
    // Clear bits.
    bool Holds(unsigned flags) const { return (flags & Set) == Set && (flags & Clear) == 0; }
};

// The magnetometer module sets, which both rule lists test first.
constexpr std::array<TRule, 3> kMagRules{{
    {fX | fY | fM, fQ | fF | fP, II_MAG},
    {fQ | fF | fX | fY | fM, fP, CFII_MAG},
    {fQ | fF | fP | fX | fY | fM, 0, CFIIP_MAG},
}};

// The measured signals of a calibration; the last rule that holds decides.
constexpr std::array<TRule, 18> kCalibrationRules{{
    {fQ, fF | fIn | fP | fX | fY | fT | fM, C},
    {fQ | fIn, fF | fP | fX | fY | fT | fM, CI},
    {fQ | fF, fIn | fP | fX | fY | fT | fM, CF},
    {fQ | fF | fIn, fP | fX | fY | fT | fM, CFI},
    {fQ | fX | fY, fF | fIn | fP | fT | fM, CII},
    {fQ | fF | fX | fY, fIn | fP | fT | fM, CFII},
    {fQ | fF | fIn | fT, fP | fX | fY | fM, CFIT},
    {fQ | fF | fIn | fP, fX | fY | fT | fM, CFIP},
    {fQ | fF | fP, fIn | fX | fY | fT | fM, CFP},
    {fQ | fF | fP | fX | fY, fIn | fT | fM, CFIIP},
    {fQ | fF | fIn | fP | fT, fX | fY | fM, CFIPT},
    {fQ | fF | fP | fX | fY | fT, fIn | fM, CFIIPT},
    {fQ | fF | fX | fY | fT, fIn | fP | fM, CFIIT},
    {fQ | fQS, fM, CT_C},
    {fQA | fQS, fM, CT_C},
    {fQA, fQS | fM, M10C},
    {fQA | fQT, fM, CT_A},
    {fFA | fQA | fQT, fM, CFT_A},
}};

// A finished sounding: the two-axis rules ignore the derived i_res, and a
// magnetometer no longer blocks the mechanical rules.
constexpr std::array<TRule, 19> kSoundingRules{{
    {fQ, fF | fIn | fP | fX | fY | fT, C},
    {fQ | fIn, fF | fP | fX | fY | fT, CI},
    {fQ | fF, fIn | fP | fX | fY | fT, CF},
    {fQ | fF | fIn, fP | fX | fY | fT, CFI},
    {fQ | fF | fT, fIn | fP | fX | fY, CFTemp},
    {fQ | fX | fY, fF | fP | fT, CII},
    {fQ | fF | fX | fY, fP | fT, CFII},
    {fQ | fF | fIn | fT, fP | fX | fY, CFIT},
    {fQ | fF | fX | fY | fT, fP, CFIIT},
    {fQ | fF | fIn | fP, fX | fY | fT, CFIP},
    {fQ | fF | fP, fIn | fX | fY | fT, CFP},
    {fQ | fF | fP | fX | fY, fT, CFIIP},
    {fQ | fF | fIn | fP | fT, fX | fY, CFIPT},
    {fQ | fF | fP | fX | fY | fT, 0, CFIIPT},
    {fQ | fQS, 0, CT_C},
    {fQA | fQS, 0, CT_C},
    {fQA, fQS, M10C},
    {fQA | fQT, fQS, CT_A},
    {fFA | fQA | fQT, 0, CFT_A},
}};

// Scans the whole table and keeps the last match, so later, more specific rules override earlier
// ones; no match gives nullopt.
template <std::size_t N>
std::optional<TTVXConeSignals> LastHolding(const std::array<TRule, N>& rules, unsigned flags) {
    std::optional<TTVXConeSignals> result;
    for (const TRule& rule : rules)
        if (rule.Holds(flags))
            result = rule.Code;
    return result;
}

// Keeps table order, so codes pushed later come after earlier ones and back() is the last match.
template <std::size_t N>
void AppendHolding(const std::array<TRule, N>& rules, unsigned flags,
                   std::vector<TTVXConeSignals>& codes) {
    for (const TRule& rule : rules)
        if (rule.Holds(flags))
            codes.push_back(rule.Code);
}

// One entry of the legacy cone-code table: the code when the text contains
// Text (and Also, when given).
struct TLegacyCode {
    std::string_view Text;
    std::string_view Also;
    TTVXConeSignals Code;
};

// First match wins, so longer codes come before the codes they contain.
constexpr std::array<TLegacyCode, 34> kLegacyCodes{{
    {"S10-CFII-10", {}, CFI}, {"S10-CFIIP-10", {}, CFIP},
    {"S15-CFII-15", {}, CFI}, {"S15-CFIIP-15", {}, CFIP},
    {"P10-CFII-10", {}, CFI}, {"P10-CFIIP-10", {}, CFIP},
    {"P15-CFII-15", {}, CFI}, {"P15-CFIIP-15", {}, CFIP},
    {"CFPTXY", {}, CFIIP},    {"A10CT", {}, CT_A},
    {"A10CFT", {}, CFT_A},    {"S10CFT", {}, CFTemp},
    {"S15CFT", {}, CFTemp},   {"C10CFT", {}, CFTemp},
    {"C15CFT", {}, CFTemp},   {"CFIPE", {}, CFIPE},
    {"CFIIP", {}, CFIIP},     {"CFIIT", {}, CFIIT},
    {"CFIPF", {}, CFIPF},     {"CFIPT", {}, CFIPT},
    {"CFIP", {}, CFIP},       {"CFIE", {}, CFIE},
    {"CFII", {}, CFII},       {"CFIT", {}, CFIT},
    {"CFI", {}, CFI},         {"CFT", {}, CFT_D},
    {"CFP", {}, CFP},         {"CII", {}, CII},
    {"CP", {}, CFP},          {"FF", {}, FF},
    {"CF", {}, CF},           {"CT", "M10", CT_C},
    {"M10C", {}, M10C},       {"CI", {}, CI},
}};

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool IsOneOf(TTVXConeSignals code, std::initializer_list<TTVXConeSignals> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

// Several identities feed one flag; for example, u1, u2 or u3 each set P.
TConeSignalFlags GetConeSignalFlags(const TSignalList& list) {
    TConeSignalFlags f;
    f.Q = HasAny(list, {I::qc});
    f.QA = HasAny(list, {I::qc_a});
    f.QT = HasAny(list, {I::Qt_a, I::Qt});
    f.QS = HasAny(list, {I::Qst});
    f.FA = HasAny(list, {I::fs_a});
    f.F = HasAny(list, {I::fs, I::fs_SubCone});
    f.P = HasAny(list, {I::u1, I::u2, I::u3});
    f.I = HasAny(list, {I::i_res});
    f.X = HasAny(list, {I::i_x});
    f.Y = HasAny(list, {I::i_y});
    f.T = HasAny(list, {I::Temperature});
    f.M = HasAny(list, {I::MagX});
    f.M2 = HasAny(list, {I::MagX2});
    return f;
}

// Every magnetometer rule needs fM and every calibration rule clears it, so the result holds
// either only magnetometer codes or only calibration codes. For example, Q with QS gives {C,
// CT_C}.
std::vector<TTVXConeSignals> GetCalibrationConeSignalRules(const TConeSignalFlags& flags) {
    const unsigned bits = FlagBits(flags);
    std::vector<TTVXConeSignals> codes;
    AppendHolding(kMagRules, bits, codes);
    AppendHolding(kCalibrationRules, bits, codes);
    return codes;
}

// The last holding rule decides; with Q and QS that is CT_C.
std::optional<TTVXConeSignals> GetCalibrationConeSignals(const TConeSignalFlags& flags) {
    const std::vector<TTVXConeSignals> codes = GetCalibrationConeSignalRules(flags);
    if (codes.empty())
        return std::nullopt;
    return codes.back();
}

// The three magnetometer rules exclude one another on Q, F and P, so the first match is the only
// one. Otherwise the last sounding rule decides. For example, Q, F, X, Y and In give CFII here,
// because the sounding CFII rule does not clear fIn.
TTVXConeSignals GetSoundingConeSignals(const TConeSignalFlags& flags) {
    const unsigned bits = FlagBits(flags);
    for (const TRule& rule : kMagRules)
        if (rule.Holds(bits))
            return rule.Code;
    return LastHolding(kSoundingRules, bits).value_or(NoSignals);
}

// Text is upper-cased first, so matching ignores case. For example, "s15-cfiip-15" skips
// "S15-CFII-15" (the text has "CFIIP-15") and returns CFIP at the next entry. Text containing CT
// without M10 skips the CT entry. No match at all gives C.
TTVXConeSignals ExtractTVXConeSignalsFromTVX(std::string_view text) {
    const std::string upper = AsciiUpper(text);
    for (const TLegacyCode& entry : kLegacyCodes) {
        if (Contains(upper, entry.Text) && (entry.Also.empty() || Contains(upper, entry.Also)))
            return entry.Code;
    }
    return C;
}

bool UPressent(const TSignalList& list) {
    return HasAny(list, {I::u1, I::u2, I::u3});
}

bool UPressent_and_used(const TSignalList& list, const TAppSettings& settings) {
    return UPressent(list) && settings.Use_U_if_pressent;
}

// Writes the context flag on every call, so a list without these signals clears it.
bool ModuleUsed(const TSignalList& list, TProcessContext& context) {
    const bool used = HasAny(list, {I::MagX, I::EC_TVX_EC, I::Gamma_count});
    context.MAG_CPT_Force_TVX_format = used;
    return used;
}

// Also true for an empty list.
bool OnlyModule(const TSignalList& list) {
    return !HasAny(list, {I::qc, I::qc_a});
}

bool Is_it_a_Magnetometer(const TSignalList& list) {
    return HasAny(list, {I::MagX});
}

bool Is_it_a_TVX_EC_meter(const TSignalList& list) {
    return HasAny(list, {I::EC_TVX_T});
}

bool Is_it_a_Gamma_meter(const TSignalList& list) {
    return HasAny(list, {I::Gamma_count});
}

// A serial that does not parse counts as 0 and so as low. For example, with area text 10, serial
// 61234 and a module sounding, the result is "P10-CFPTxy.61234".
std::string MakeConeTypeText(const TConeTypeTextParts& parts) {
    const std::string a = FloatToStrGeneral(parts.TipArea, parts.DecimalSeparator);
    const std::string& s = parts.ConeSerialnr;
    const bool low = StrToIntDef(s, 0) < 60000;

    if (parts.ModuleSounding) {
        if (!low)
            return "P" + a + "-CFPTxy." + s;
        switch (parts.ConeSignals) {
        case CFII_MAG:
            return "S" + a + "-CFII." + s;
        case CFIIP_MAG:
            return "S" + a + "-CFIIP." + s;
        case II_MAG:
            return "S" + a + "-II." + s;
        default:
            return "S" + a;
        }
    }

    std::string prefix;
    switch (parts.ConeType) {
    case TConeType::ctSubtraction:
        // A high serial returns a complete text here, without the type-string suffix added at the
        // end.
        if (!low)
            return "DP" + a + "-CFPTxy." + s;
        prefix = "S" + a;
        break;
    case TConeType::ctCompression:
        prefix = "C" + a;
        break;
    case TConeType::ctMechanical:
        prefix = "M" + a;
        break;
    case TConeType::ctDiscDouble:
    case TConeType::ctDiscTriple:
        prefix = "D" + a;
        break;
    case TConeType::ctDiscDoubleAuto:
    case TConeType::ctDiscFrictionAuto:
        prefix = "A" + a;
        break;
    case TConeType::ct_Magneto_module:
    case TConeType::ct_EC_Module:
    case TConeType::ct_Gamma_count_Module:
        // For other codes the prefix stays empty, so the text starts with "-".
        if (IsOneOf(parts.ConeSignals, {CFIIT, CFIIPT, CFII_MAG, CFIIP_MAG}))
            prefix = (low ? "S" : "P") + a;
        break;
    }
    // The suffix comes from SoundingConeSignals, not from ConeSignals, which only picks the prefix
    // above.
    return prefix + "-" + GetConeTypeStr(parts.SoundingConeSignals, parts.Use_U_if_pressent) + "." +
           s;
}

} // namespace terravox
