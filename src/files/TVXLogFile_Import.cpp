/*
 * Reads an own sounding file (INI-formatted) back into a TCpt, and offers smaller readers for its
 * header, its dissipation tests, its zero readings and single record fields. ReadCPT_TALVO_LOGFile
 * runs in a fixed order. It reads the header, replaces the sounding's signals with those of the
 * calibration embedded in the same file, and adds the magnetometer difference signals. It then
 * fills every signal from the "C"+n records through the column lookup of GetTVOColomnPos, and last
 * links each signal to the sounding's list. Samples need the calibration's signals in place before
 * them, and the computed signals (resultant inclination, friction ratio, magnetometer differences)
 * need the read samples.
 */
#include "files/TVXLogFile_Import.h"

#include "base/AsciiCase.h"
#include "base/IniFile.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "calibration/CalIniFile.h"
#include "files/DecimalSeparatorScope.h"
#include "files/DissipationFileRead.h"
#include "files/SignalCreators.h"
#include "files/TvoKeys.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeTypes.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace terravox {
namespace {

using I = TSignalIdent;

constexpr const char* General = tvo::General;
constexpr const char* TestInfo = tvo::TestInfo;
constexpr const char* Project = tvo::Project;
constexpr const char* ZeroBefore = tvo::ZeroBefore;

// Number text as the file's readers take it: blanks around allowed, the first
// "," or "." is the decimal mark.
bool TryTvoNumber(std::string_view text, double& value) {
    // Only the first mark is replaced, so " 3,25 " becomes "3.25" and reads as 3.25.
    std::string t(TrimBlanks(text));
    if (const auto mark = t.find_first_of(",."); mark != std::string::npos) {
        t[mark] = '.';
    }
    return TryStrToFloat(t, value, '.');
}

// Gives defaultValue whenever TryTvoNumber rejects the text, so callers choose what a missing or
// typed-over entry means.
double TvoNumber(std::string_view text, double defaultValue) {
    double value = 0.0;
    return TryTvoNumber(text, value) ? value : defaultValue;
}

// The texts between the separators.
std::vector<std::string_view> SplitOn(std::string_view line, char separator) {
    // Always yields at least one field: "a;b;" gives "a", "b" and an empty last field, and an
    // empty line gives one empty field. The views point into `line`, which must outlive them.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t at = line.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
}

// The fields of a record.
std::vector<std::string_view> SplitFields(std::string_view line) {
    return SplitOn(line, ';');
}

// Position is 1-based: for "12.5;3;x", position 2 gives 3. Position 0, a position past the last
// field, or a field that is no number gives 0.0.
double FieldValue(const std::vector<std::string_view>& fields, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > fields.size()) {
        return 0.0;
    }
    return TvoNumber(fields[static_cast<std::size_t>(position) - 1], 0.0);
}

// "hh:nn:ss" (or "hh:nn"), the time form of the file.
std::optional<TDateTime> ParseTime(std::string_view text) {
    // Every part must be one or two digits, so "8.05" or "N.A." gives nullopt and the caller keeps
    // the value it had. "8:05" encodes as 08:05:00.
    std::vector<int> parts;
    for (const std::string_view part : SplitOn(TrimBlanks(text), ':')) {
        int value = 0;
        const bool digits =
            !part.empty() && part.size() <= 2 &&
            std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || !TryStrToInt(part, value)) {
            return std::nullopt;
        }
        parts.push_back(value);
    }
    TDateTime time = 0.0;
    // Two or three parts only; missing seconds count as 0. Values TryEncodeTime refuses also give
    // nullopt.
    if (parts.size() < 2 || parts.size() > 3 ||
        !TryEncodeTime(parts[0], parts[1], parts.size() == 3 ? parts[2] : 0, 0, time)) {
        return std::nullopt;
    }
    return time;
}

// The default covers both an absent key and text that is not an integer.
int IntegerEntry(const TIniFile& ini, std::string_view section, std::string_view key,
                 int defaultValue) {
    int value = 0;
    return TryStrToInt(ini.ReadString(section, key, ""), value) ? value : defaultValue;
}

TDateTime DateEntry(const TIniFile& ini, std::string_view section, std::string_view key,
                    const TCpt& sounding) {
    // The context clock's current time is handed to ExtractDateTime together with the entry's
    // text.
    return ExtractDateTime(ini.ReadString(section, key, ""), sounding.Context().Clock().Now());
}

// Returns false, with `s` untouched, when "SoftwareVersion" is absent or empty; that entry is what
// marks a sounding file here. Otherwise every listed text is overwritten (with "" when its key is
// missing), while date and times are only set when the file holds a usable value.
bool ReadHeader(TCpt& s, const TIniFile& ini) {
    if (ini.ReadString(General, tvo::SoftwareVersion, "").empty()) {
        return false;
    }
    // Texts taken as written.
    static const struct {
        const char* Section;
        const char* Key;
        std::string TCpt::*Field;
    } texts[] = {
        {General, tvo::CPTUnitName, &TCpt::CPT_Unit_name},
        {General, tvo::CompanyExecutingTheTest, &TCpt::Company_executing},
        {TestInfo, tvo::Operator, &TCpt::CPTOperator},
        {Project, tvo::ProjectName, &TCpt::ProjectName},
        {Project, tvo::ProjectNumber, &TCpt::Jobnumber},
        {TestInfo, tvo::TestNumber, &TCpt::SoundingNr},
        {TestInfo, tvo::ClientTestNumber, &TCpt::CPTNumberClient},
        {TestInfo, tvo::Client, &TCpt::ClientName},
        {TestInfo, tvo::ClientRepresentative, &TCpt::Client_representative},
        {TestInfo, tvo::StartDepthRelativeToGroundSurface,
         &TCpt::Start_depth_relative_to_ground_surface},
        {TestInfo, tvo::SaturationFluid, &TCpt::Saturation_fluit},
        {TestInfo, tvo::Location, &TCpt::Location},
        {TestInfo, tvo::CoorNS, &TCpt::Coor_N_S},
        {TestInfo, tvo::CoorEW, &TCpt::Coor_E_W},
        {TestInfo, tvo::CoorSystem, &TCpt::Coor_system},
        {Project, tvo::Standard, &TCpt::Standard},
        {Project, tvo::ParticularsOrDeviationsFromTheStandard, &TCpt::Deviations_from_standard},
        {TestInfo, tvo::TestType, &TCpt::Test_type},
    };
    // Each entry assigns through its pointer-to-member, so the table alone decides which TCpt
    // string takes which key.
    for (const auto& text : texts) {
        s.*text.Field = ini.ReadString(text.Section, text.Key, "");
    }
    // Both capacities fall back to 100 when missing or not integers.
    s.CapacityTest = IntegerEntry(ini, TestInfo, tvo::CapacityOfTheTest, 100);
    s.CapacityOfTheRig = IntegerEntry(ini, General, tvo::CapacityOfTheRig, 100);
    if (!ini.ReadString(TestInfo, tvo::Date, "").empty()) {
        s.StartDate = DateEntry(ini, TestInfo, tvo::Date, s);
    }
    if (const auto time = ParseTime(ini.ReadString(TestInfo, tvo::StartTime, ""))) {
        s.StartTime = *time;
    }
    if (const auto time = ParseTime(ini.ReadString(TestInfo, tvo::TimeAtPenetrationDepth, ""))) {
        s.EndDepthTimeData = *time;
    }
    if (const auto time = ParseTime(ini.ReadString(TestInfo, tvo::EndOfTestTime, ""))) {
        s.EndOfTestTime = *time;
    }
    // A ground level someone typed as text must not make the sounding unreadable.
    s.GroundLevel =
        static_cast<float>(TvoNumber(ini.ReadString(TestInfo, tvo::GroundLevel, ""), 0.0));
    s.Ref_level = ini.ReadString(TestInfo, tvo::RefLevel, "0");
    // "1 plus" is not an integer and comes back as class 3, as it always did.
    const int appClass = IntegerEntry(ini, TestInfo, tvo::ApplicationClass, 3);
    // A number outside the enum's range also becomes class 3, so the cast never yields an
    // undefined enumerator.
    s.Application_class = appClass >= 0 && appClass < static_cast<int>(EnumCount<TApplicationclass>)
                              ? static_cast<TApplicationclass>(appClass)
                              : TApplicationclass::Application_class_3;
    return true;
}

// Channel 1 of the cone information stands for the tip's calibration, as
// after an instrument load: the cone type text takes the tip area from there.
void ReferChannel1ToTip(TCpt& s) {
    // qc_a is consulted only when the sounding has no qc. The first of the two that exists ends
    // the search, even when its calibration point is not a TChanCal.
    for (const I ident : {I::qc, I::qc_a}) {
        if (const TSignal* tip = s.getSignal(ident)) {
            if (const auto* chanCal = dynamic_cast<const TChanCal*>(tip->CalDataPoint())) {
                s.ConeInformation().ReferChannel1Cal(chanCal->ChannelCal.Get());
            }
            return;
        }
    }
}

// The signals of the embedded calibration, with the cone information, moved
// into the sounding. The program's settings stay as they are.
bool ReadEmbeddedCalibration(TCpt& s, const std::filesystem::path& file,
                             const TAppSettings& settings) {
    // ReadCalibrationFile may change the settings it is given; the copy keeps those changes away
    // from the caller's settings.
    TAppSettings scratchSettings = settings;
    std::unique_ptr<TCalDevice> device;
    std::unique_ptr<TCpt> read = std::make_unique<TCpt>(s.Context());
    const bool ok = ReadCalibrationFile(s.Context(), scratchSettings, device, read, file.string());
    // The sounding's signals are dropped before `ok` is checked, so a failed read leaves the
    // sounding with no signals at all.
    s.ClearSignalList();
    if (!ok) {
        return false;
    }
    device->ClearSignalList();
    // The pointers are collected first because Extract removes each signal from read's list, and
    // extracting while iterating that same list would break the loop.
    std::vector<const TSignal*> signals;
    for (const auto& signal : read->SignalList()) {
        signals.push_back(signal.get());
    }
    for (const TSignal* signal : signals) {
        s.AddSignal(read->SignalList().Extract(signal));
    }
    // Cone information is copied before channel 1 is referred and before the cone signal codes are
    // set from the signals now in `s`.
    read->ConeInformation().AssignTo(s.ConeInformation());
    ReferChannel1ToTip(s);
    for (const TTVXConeSignals code :
         GetCalibrationConeSignalRules(GetConeSignalFlags(s.SignalList()))) {
        s.ConeInformation().SetConeSignals(code);
    }
    return true;
}

// The identities whose samples the file has always given back.
bool IsRestoredIdentity(TSignalIdent ident) {
    constexpr TSignalIdent others[] = {I::qc,       I::fs_SubCone, I::Rf, I::Qst, I::EC_TVX_EC,
                                       I::EC_TVX_T, I::u1,         I::u2, I::u3};
    return IsMagnetometerAxis(ident) ||
           std::find(std::begin(others), std::end(others), ident) != std::end(others);
}

bool IsPorePressure(TSignalIdent ident) {
    return ident == I::u1 || ident == I::u2 || ident == I::u3;
}

// The signal has no hardware channel (chNA) and uses calcm10, like the read signals. The returned
// reference is owned by `s`.
TSignal& AddComputedSignal(TCpt& s, TSignalIdent ident, std::string title, TFormatId format,
                           TColor color) {
    auto signal = std::make_unique<TSignal>(s.Context());
    signal->SignalIdent = ident;
    signal->SignalSource = TSignalSource::chNA;
    signal->CalcMethod = TCalcMethod::calcm10;
    signal->Store = false;
    signal->FormatId = format;
    signal->Color = color;
    signal->SignalUnitStr = std::move(title);
    return s.AddSignal(std::move(signal));
}

struct TRecord {
    std::uint64_t Number = 0;
    std::string Text;
};

// The "C"+n records of the "Data" section in number order. Records past
// "Samples" were written by a program that may have been killed while it
// wrote the last one: those that lack fields are left out. A complete record
// has the fields of those "Samples" counts; when it counts none, those of the
// Format line and, for an inclinometer cone, the depth.
std::vector<TRecord> ReadRecords(const TIniFile& ini, std::size_t formatFields, bool inclinometer) {
    // Stays -1 when no count is read, which puts every record among the uncommitted ones.
    std::int64_t committed = -1;
    TryStrToInt64(ini.ReadString(tvo::Data, tvo::Samples, ""), committed);
    std::vector<TRecord> records;
    std::vector<TRecord> uncommitted;
    std::size_t completeFields = 0;
    for (std::string& entry : ini.ReadSectionValues("Data")) {
        const std::size_t eq = entry.find('=');
        // Keys need at least one character after the "C" (or "c"); anything else in the section,
        // such as "Format" or "Samples", is skipped.
        if (eq < 2 || (entry[0] != 'C' && entry[0] != 'c')) {
            continue;
        }
        const std::string_view digits = std::string_view(entry).substr(1, eq - 1);
        // At most 18 digits, so std::stoull always fits and never throws for range.
        if (!std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; }) ||
            digits.size() > 18) {
            continue;
        }
        TRecord record;
        record.Number = std::stoull(std::string(digits));
        record.Text = entry.substr(eq + 1);
        // Example: with "Samples"=3, C1 to C3 are kept whatever their length, and their widest
        // field count becomes the measure for C4 and later.
        if (committed < 0 || record.Number > static_cast<std::uint64_t>(committed)) {
            uncommitted.push_back(std::move(record));
            continue;
        }
        completeFields = std::max(completeFields, SplitFields(record.Text).size());
        records.push_back(std::move(record));
    }
    // No committed record to measure by: the Format's field count is used, plus one for the depth
    // field of an inclinometer cone.
    if (completeFields == 0) {
        completeFields = formatFields + (inclinometer ? 1 : 0);
    }
    // Example: committed records of 8 fields and a C4 of 5 fields leave C4 out as a record cut
    // short.
    for (TRecord& record : uncommitted) {
        if (SplitFields(record.Text).size() >= completeFields) {
            records.push_back(std::move(record));
        }
    }
    // INI order is not number order, so records are sorted before they become samples.
    std::sort(records.begin(), records.end(),
              [](const TRecord& a, const TRecord& b) { return a.Number < b.Number; });
    return records;
}

// A record's field at a column of the Format line; the depth field of an
// inclinometer sounding, which the Format does not list, stands after the
// length.
double ColumnValue(const std::vector<std::string_view>& fields, int column, int depthField) {
    // Columns 1 and 2 are never shifted. With depthField 1, Format column 5 reads record field 6.
    // Column 0 reads as 0.0 through FieldValue.
    return FieldValue(fields, column >= 3 ? column + depthField : column);
}

// The column of a signal: by its search text, or, when the Format holds
// none, the one that carries the signal's own title as the writer put it
// there (the conductivity's title holds no "Ec [S/m]").
int SignalColumn(std::string_view format, const TSignal& signal) {
    // GetTVOColomnPos returns 1 when its search text is not found, so only a result of 1 is looked
    // at again by title.
    const int column = GetTVOColomnPos(format, signal.SignalIdent);
    const std::string title = AsciiUpper(TrimBlanks(signal.SignalUnitStr));
    if (column != 1 || title.empty()) {
        return column;
    }
    // The last field, after the last ";", is the raw line's and no column.
    const std::vector<std::string_view> fields = SplitFields(format);
    // Comparison is on trimmed, upper-cased text and gives the 1-based column; the last field is
    // excluded by the loop bound.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        if (AsciiUpper(TrimBlanks(fields[i])) == title) {
            return static_cast<int>(i) + 1;
        }
    }
    return column;
}

struct TFilledSignal {
    TSignal* Signal;
    int Column;
    double Scale;
};

// Each signal gets calcm10. Pore pressures are only filled when `result.PorePressure` is set, and
// the others only when restored by identity or found at column 2 or later.
void ReadSamples(TCpt& s, const TIniFile& ini, TTvoReadResult& result) {
    const std::string format = ini.ReadString(tvo::Data, tvo::Format, "");
    const std::size_t formatFields = SplitFields(format).size();

    std::vector<TFilledSignal> filled;
    for (const auto& signal : s.SignalList()) {
        signal->CalcMethod = TCalcMethod::calcm10;
        const I ident = signal->SignalIdent;
        const int column = SignalColumn(format, *signal);
        if (IsPorePressure(ident) && !result.PorePressure) {
            continue;
        }
        // Signals the file has a column for get their samples too (a
        // compression cone's fs, temperature, inclinations).
        if (IsRestoredIdentity(ident) || column >= 2) {
            // Each field is divided by GetSoundingFileFactor of the signal's identity.
            filled.push_back({signal.get(), column, 1.0 / GetSoundingFileFactor(ident)});
        }
    }

    // The resultant inclination and friction ratio are added after the loop above, so they are not
    // in `filled` and are computed per record instead of read.
    const TSignal* ix = s.getSignal(I::i_x);
    const TSignal* iy = s.getSignal(I::i_y);
    TSignal* ires = nullptr;
    // An existing i_res in the sounding is left as it is and gets no computed samples.
    if (ix != nullptr && iy != nullptr && s.getSignal(I::i_res) == nullptr) {
        ires = &AddComputedSignal(s, I::i_res, tr("Inclination [°]"), TFormatId::fi6_1,
                                  colors::Fuchsia);
        result.ResultantInclination = ires;
    }
    const bool hasFs = s.getSignal(I::fs) != nullptr;
    TSignal* rf = nullptr;
    if (s.getSignal(I::Rf) == nullptr && s.getSignal(I::qc) != nullptr &&
        (hasFs || s.getSignal(I::fs_SubCone) != nullptr)) {
        rf = &Create_rf(s);
        rf->Store = false;
        rf->MinChart = 0.0f;
        rf->MaxChart = 10.0f;
        result.FrictionRatio = rf;
    }
    // Looked up once for the computed signals. fs_SubCone's column stands in when the sounding has
    // no fs.
    const int ixColumn = GetTVOColomnPos(format, I::i_x);
    const int iyColumn = GetTVOColomnPos(format, I::i_y);
    const int qcColumn = GetTVOColomnPos(format, I::qc);
    const int fsColumn = GetTVOColomnPos(format, hasFs ? I::fs : I::fs_SubCone);

    const TConeSignalFlags cone = GetConeSignalFlags(s.SignalList());
    // Decides the expected record width in ReadRecords when no committed record gives one.
    const bool inclinometer = cone.I || (cone.X && cone.Y);
    for (const TRecord& record : ReadRecords(ini, formatFields, inclinometer)) {
        const std::vector<std::string_view> fields = SplitFields(record.Text);
        // Decided per record: a record with one field more than the Format line carries a depth
        // after the length. Example: a Format of 7 fields and a record of 8 fields gives
        // depthField 1.
        const int depthField = fields.size() == formatFields + 1 ? 1 : 0;
        // Every sample of the record is placed at this length, read from field 2.
        const double length = FieldValue(fields, 2);
        const auto add = [length](TSignal& signal, double value) {
            signal.AddSignalValue(value, 0.0, length, length, false);
        };
        for (const TFilledSignal& f : filled) {
            add(*f.Signal, ColumnValue(fields, f.Column, depthField) * f.Scale);
        }
        if (ires != nullptr) {
            // Example: x = 3 and y = 4 give a resultant of 5.
            add(*ires, std::hypot(ColumnValue(fields, ixColumn, depthField),
                                  ColumnValue(fields, iyColumn, depthField)));
        }
        if (rf != nullptr) {
            const double qc = ColumnValue(fields, qcColumn, depthField);
            const double fs = ColumnValue(fields, fsColumn, depthField);
            // Example: qc 10 and fs 0.15 give 1.5. Either value at or below zero gives 0, which
            // also keeps a zero qc from dividing.
            add(*rf, qc > 0.0 && fs > 0.0 ? fs / qc * 100.0 : 0.0);
        }
    }
}

// Pairs samples by index up to the shorter list. Each difference takes the first signal's length.
// Nothing is added when either signal is missing.
void FillMagnetometerDifference(TCpt& s, TSignalIdent first, TSignalIdent second,
                                TSignal& difference) {
    const TSignal* a = s.getSignal(first);
    const TSignal* b = s.getSignal(second);
    if (a == nullptr || b == nullptr) {
        return;
    }
    const std::size_t count = std::min(a->ValueList().size(), b->ValueList().size());
    for (std::size_t i = 0; i < count; ++i) {
        const double length = a->ValueList()[i].Length;
        difference.AddSignalValue(a->ValueList()[i].Value - b->ValueList()[i].Value, 0.0, length,
                                  length, false);
    }
}

// The numbers of the samples of a dissipation section, in order. A number
// "Samples" counts but with none of its entries is a sample whose write
// failed; past "Samples" (all, when it is missing) a write cut short may have
// left the last sample incomplete: only complete ones count there.
std::vector<std::int64_t> DissipationSampleNumbers(const TIniFile& ini,
                                                   const std::string& section) {
    std::int64_t counted = 0;
    // A missing count leaves 0, so every sample must then be complete to count.
    TryStrToInt64(ini.ReadString(section, tvo::Samples, ""), counted);
    // Number -> how many of its entries "U", "qc" and "T" the section holds.
    std::map<std::int64_t, int> entries;
    for (const std::string& key : ini.ReadSection(section)) {
        const std::string upper = AsciiUpper(key);
        const std::size_t end = upper.find_first_not_of("0123456789", 1);
        // Only keys "S", digits, then a suffix qualify. A key of all digits has no suffix (npos)
        // and is skipped. More than 18 digits are skipped too, so std::stoll fits.
        if (upper.empty() || upper[0] != 'S' || end == 1 || end == std::string::npos || end > 19) {
            continue;
        }
        const std::string_view suffix = std::string_view(upper).substr(end);
        // The key is upper-cased, so "qc" in the file matches "QC".
        if (suffix == "U" || suffix == "QC" || suffix == "T") {
            ++entries[std::stoll(upper.substr(1, end - 1))];
        }
    }
    std::vector<std::int64_t> numbers;
    for (const auto& [number, count] : entries) {
        // Example: "Samples"=2 with S1U, S1qc, S1T, S2U, S3U and S3qc gives 1 and 2. S3, past the
        // count with two of its three entries, is left out. The map keeps the numbers ascending.
        if (number >= 1 && (number <= counted || count == 3)) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

// "Instrument"/"SerialNumber" of a sounding file: legacy type text, a dot and
// the serial number.
void ReadConeIdentification(TCpt& s, const std::string& serial) {
    // Example: "A.B.7" gives the type text "A" and the serial number ".7", the dot included.
    // Without a dot the whole text is the type and the serial number is empty.
    TConeInfoObject& cone = s.ConeInformation();
    const std::size_t dot = serial.find('.');
    cone.TVXConeTypeStr = serial.substr(0, dot);
    cone.SetConeSignals(ExtractTVXConeSignalsFromTVX(cone.TVXConeTypeStr));
    const std::size_t lastDot = serial.rfind('.');
    cone.ConeSerialnr = lastDot == std::string::npos ? std::string() : serial.substr(lastDot);
}

} // namespace

double TvoFileNumber(std::string_view text, double defaultValue) {
    return TvoNumber(text, defaultValue);
}

bool ReadCPT_TALVO_LOGFile(TCpt& ASounding, const std::filesystem::path& FileName,
                           const TAppSettings& settings, TTvoReadResult* Result) {
    // The scope holds '.' as the context's decimal separator until the function returns, on every
    // path.
    const TDecimalSeparatorScope separator(ASounding.Context(), '.');
    const TIniFile ini(FileName, TIniMode::imBuffered);
    if (!ReadHeader(ASounding, ini)) {
        return false;
    }
    // Copied to *Result only on the final return; an early false leaves *Result untouched.
    TTvoReadResult result;
    // A false return here comes after ReadHeader has already filled the header fields of
    // ASounding.
    if (!ReadEmbeddedCalibration(ASounding, FileName, settings)) {
        return false;
    }
    // The difference signals are added before the samples are read and filled only after, from
    // MagX/MagX2 and the other axis pairs.
    if (ASounding.getSignal(I::MagX2) != nullptr) {
        for (TSignal* dif :
             {&AddMagX_Dif(ASounding), &AddMagY_Dif(ASounding), &AddMagZ_Dif(ASounding)}) {
            dif->FormatId = TFormatId::fi6_1;
            dif->Color = colors::Fuchsia;
        }
    }
    // A missing or non-numeric zero reading of channel 3 (such as "N.A.") gives this value and so
    // no pore pressure. A reading of exactly this number counts as missing too.
    constexpr double Absent = -1000000.0;
    result.PorePressure = TvoNumber(ini.ReadString(ZeroBefore, tvo::Ch3, ""), Absent) != Absent;

    ReadSamples(ASounding, ini, result);
    if (ASounding.getSignal(I::MagX2) != nullptr) {
        FillMagnetometerDifference(ASounding, I::MagX, I::MagX2, *ASounding.getSignal(I::MagX_dif));
        FillMagnetometerDifference(ASounding, I::MagY, I::MagY2, *ASounding.getSignal(I::MagY_dif));
        FillMagnetometerDifference(ASounding, I::MagZ, I::MagZ2, *ASounding.getSignal(I::MagZ_Dif));
    }
    // Runs after every signal, computed ones included, has been added, so each one refers to the
    // complete list.
    for (const auto& signal : ASounding.SignalList()) {
        signal->SetSignalList(&ASounding.SignalList());
    }
    if (Result != nullptr) {
        *Result = result;
    }
    // An automated cone's file (qc_a, no records) is a sounding too.
    return ASounding.getSignal(I::qc) != nullptr || ASounding.getSignal(I::qc_a) != nullptr ||
           ASounding.getSignal(I::EC_TVX_EC) != nullptr ||
           ASounding.getSignal(I::EC_TVX_T) != nullptr || ASounding.getSignal(I::MagX) != nullptr;
}

// Header fields only; signals and samples of ASounding are left as they are.
bool ReadCPT_TALVO_LOGFile_header(TCpt& ASounding, const std::filesystem::path& FileName) {
    const TDecimalSeparatorScope separator(ASounding.Context(), '.');
    return ReadHeader(ASounding, TIniFile(FileName, TIniMode::imBuffered));
}

bool IsItATVXLogfileFile(const std::filesystem::path& FileName) {
    // Tests "Instrument"/"SerialNumber", not the "SoftwareVersion" entry that ReadHeader requires.
    return !TIniFile(FileName, TIniMode::imBuffered)
                .ReadString(tvo::Instrument, tvo::SerialNumber, "")
                .empty();
}

std::vector<std::string> NumberOfPPDsTVXlogfile(const std::filesystem::path& FileName,
                                                char DecimalSeparator) {
    const TIniFile ini(FileName, TIniMode::imBuffered);
    // A damaged count lists no more tests than the file has sections.
    const int count = std::min(IntegerEntry(ini, tvo::Ppdt, tvo::Count, 0),
                               static_cast<int>(ini.ReadSections().size()));
    std::vector<std::string> tests;
    // Example: a count of 50 in a file of 12 sections lists 12 tests, and a negative count lists
    // none. A test without a "Length" entry is listed at depth 0.
    for (int k = 1; k <= count; ++k) {
        const double length = TvoNumber(ini.ReadString("PPDT" + IntToStr(k), "Length", ""), 0.0);
        tests.push_back(IntToStr(k) + " At depth " +
                        FloatToStrF(length, TFloatFormat::ffFixed, 15, 2, DecimalSeparator));
    }
    return tests;
}

bool ImportPPDTVXLogfile(TPPDTest& APPD, TCpt& ASounding, const std::filesystem::path& FileName,
                         int TestNumber, TPPDStatusTexts* Status, char DecimalSeparator) {
    const TDecimalSeparatorScope separator(ASounding.Context(), '.');
    // The file name and the test's sounding are set before the file is checked, so they stay set
    // when the function returns false.
    ASounding.FileName = FileName.string();
    APPD.Sounding = &ASounding;
    const TIniFile ini(FileName, TIniMode::imBuffered);
    if (ini.ReadString(General, tvo::SoftwareVersion, "").empty()) {
        return false;
    }
    ASounding.Jobnumber = ini.ReadString(Project, tvo::ProjectNumber, "");
    ASounding.ProjectName = ini.ReadString(Project, tvo::ProjectName, "");
    ASounding.SoundingNr = ini.ReadString(TestInfo, tvo::TestNumber, "");
    ASounding.StartDate = DateEntry(ini, TestInfo, tvo::Date, ASounding);
    if (const auto time = ParseTime(ini.ReadString(TestInfo, tvo::StartTime, ""))) {
        ASounding.StartTime = *time;
    }
    ReadConeIdentification(ASounding, ini.ReadString(tvo::Instrument, tvo::SerialNumber, ""));

    const std::string section = "PPDT" + IntToStr(TestNumber);
    APPD.Number = TestNumber;
    const double length_m = TvoNumber(ini.ReadString(section, tvo::Length, ""), 0.0);
    // Metres to centimetres: a length of 1.25 gives 125.
    APPD.Depth = static_cast<float>(length_m * 100.0);
    const std::string date = ini.ReadString(section, tvo::Date, "");
    const auto start = ParseTime(ini.ReadString(section, tvo::StartTime, ""));
    // A start time is only set when the section has a date; a missing or unreadable time puts it
    // at the start of that date.
    if (!date.empty()) {
        APPD.StartTime =
            CombineDateTime(DateEntry(ini, section, tvo::Date, ASounding), start.value_or(0.0));
    }
    if (Status != nullptr)
        FillPPDStatusTexts(*Status, ASounding, TestNumber, length_m, DecimalSeparator);

    // Missing T, U or qc entries read as 0. The first sample AddPPDSampleAt refuses ends the
    // import, still with true.
    for (const std::int64_t i : DissipationSampleNumbers(ini, section)) {
        const std::string prefix = "S" + IntToStr(i);
        if (!AddPPDSampleAt(APPD, TvoNumber(ini.ReadString(section, prefix + "T", ""), 0.0),
                            TvoNumber(ini.ReadString(section, prefix + "U", ""), 0.0),
                            TvoNumber(ini.ReadString(section, prefix + "qc", ""), 0.0)))
            break;
    }
    return true;
}

bool InitZeroValues_TVO_File(TCpt& ASounding, const std::filesystem::path& FileName) {
    const TDecimalSeparatorScope separator(ASounding.Context(), '.');
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; it gives false.
    if (!std::filesystem::is_regular_file(FileName, error)) {
        return false;
    }
    const TIniFile ini(FileName, TIniMode::imBuffered);
    const auto zero = [&ini](const char* key) {
        return static_cast<float>(TvoNumber(ini.ReadString(ZeroBefore, key, "0"), 0.0));
    };
    if (TSignal* qc = ASounding.getSignal(I::qc)) {
        qc->ZeroValue1Start_mv = zero("ch1");
    }
    // Both friction identities take channel 2 as their first zero value and channel 1 as their
    // second.
    for (const I ident : {I::fs, I::fs_SubCone}) {
        if (TSignal* fs = ASounding.getSignal(ident)) {
            fs->ZeroValue1Start_mv = zero("ch2");
            fs->ZeroValue2Start_mv = zero("ch1");
        }
    }
    if (TSignal* u2 = ASounding.getSignal(I::u2)) {
        u2->ZeroValue1Start_mv = zero("ch3");
    }
    return true;
}

// Position is 1-based, as in FieldValue.
double GetValueFromTvoDataline(std::string_view Line, int Position) {
    return FieldValue(SplitFields(Line), Position);
}

// Returns 0 for an identity the table lacks or an empty Format. Otherwise it returns the 1-based
// field whose text contains the search text, ignoring case, and 1 when none does and there is no
// fallback.
int GetTVOColomnPos(std::string_view Format, TSignalIdent ident) {
    struct TColumnTitle {
        TSignalIdent Ident;
        const char* Search;
        // The n-th field that holds the text; the first when there is no
        // n-th and FallBackToFirst, else none.
        int Occurrence = 1;
        bool FallBackToFirst = false;
    };
    static constexpr TColumnTitle titles[] = {
        {I::qc, "QC"},
        {I::Qt_a, "QT A"},
        {I::Qt_Hydr, "QT HYDR"},
        {I::fs, "FS"},
        {I::fs_SubCone, "FS"},
        {I::u1, "U1"},
        {I::u2, "U2"},
        {I::u3, "U3"},
        {I::Temperature, "TEMP."},
        {I::Qst, "QST"},
        {I::Qt, "QT"},
        {I::i_res, "RES"},
        {I::i_x, "X"},
        {I::i_y, "Y"},
        {I::Depth_signal, "Depth [m]"},
        {I::SampleTime, "Sample time"},
        {I::EC_TVX_EC, "Ec [S/m]"},
        {I::Gamma_count, "Gamma"},
        {I::MagX, "MAGX"},
        {I::MagY, "MAGY"},
        {I::MagZ, "MAGZ"},
        {I::MagX2, "MAGX", 2},
        {I::MagY2, "MAGY", 2},
        {I::MagZ2, "MAGZ", 2},
        {I::EC_TVX_T, "TEMP.", 2, true},
    };
    // The first entry with the identity wins; fs and fs_SubCone search the same text.
    const auto title = std::find_if(std::begin(titles), std::end(titles),
                                    [ident](const TColumnTitle& t) { return t.Ident == ident; });
    if (title == std::end(titles)) {
        return 0;
    }
    const char* search = title->Search;
    const int occurrence = title->Occurrence;
    const bool fallBackToFirst = title->FallBackToFirst;
    if (Format.empty()) {
        return 0;
    }
    const std::string format = AsciiUpper(Format);
    const std::string wanted = AsciiUpper(search);
    // Every field the Format closes with ";" (the raw line after the last
    // one has no column of its own).
    int field = 0;
    int first = 0;
    int seen = 0;
    // A field is only counted once its closing ";" is found, so text after the last ";" never
    // matches.
    for (std::size_t start = 0;;) {
        const std::size_t semicolon = format.find(';', start);
        if (semicolon == std::string::npos) {
            break;
        }
        ++field;
        // Matching is by containment, so "MAGX" is found in any field whose title holds it.
        if (std::string_view(format).substr(start, semicolon - start).find(wanted) !=
            std::string_view::npos) {
            if (++seen == 1) {
                first = field;
            }
            if (seen == occurrence) {
                return field;
            }
        }
        start = semicolon + 1;
    }
    // Example: for "Time;Temp. [C];raw", Temperature gives 2, and EC_TVX_T, finding no second
    // "TEMP.", falls back to 2. MagX2 in "A;MAGX;raw" gives 1.
    return fallBackToFirst && first > 0 ? first : 1;
}

} // namespace terravox
