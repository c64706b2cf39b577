/*
 * Turns a GEF file into a sounding. read_gef parses the file. MakeCpt refuses files without a
 * GEFID line, dissipation files and files without columns, and it does so before it touches the
 * sounding. It then fills in the test information and cone type, makes one signal per column of a
 * listed quantity, and fills those signals row by row against the length column. It derives
 * resultant inclination and friction ratio when the file lacks them, then places every signal on
 * the charts by the cone's signals. Zero readings come separately, from MEASUREMENTVAR records.
 */
#include "files/GEF_Import.h"

#include "base/AsciiCase.h"
#include "base/DateTime.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "files/SignalCreators.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "model/CPTCalculations.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/ConeTypes.h"
#include "model/SignalClass.h"

#include <cmath>
#include <map>
#include <optional>

namespace terravox {

namespace {

using I = TSignalIdent;

// GEF quantity number -> the identity a column of it becomes. 123 is the
// lower conductivity sensor, as the program's own files mean it; 5, 7 and 11
// and every number not listed are not read.
constexpr std::pair<int, I> ColumnQuantities[] = {
    {2, I::qc},
    {3, I::fs},
    {4, I::Rf},
    {6, I::u2},
    {8, I::i_res},
    {9, I::i_x},
    {10, I::i_y},
    {12, I::SampleTime},
    {23, I::conducave},
    {123, I::conducLo},
    {124, I::conducLo},
    {127, I::Qst},
    {128, I::Qt},
    {129, I::Temperature},
    {130, I::ffd_signal1},
    {131, I::ffd_signal2},
    {132, I::Er_up},
    {133, I::Er_lo},
    {134, I::Er_ave},
    {200, I::Aux1},
    {229, I::Temperature_EC},
};

std::optional<I> IdentOfQuantity(int number) {
    // Both 123 and 124 give conducLo, so a file with both keeps the first such column and warns
    // about the second.
    for (const auto& [quantity, ident] : ColumnQuantities)
        if (quantity == number)
            return ident;
    return std::nullopt;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return AsciiUpper(text).find(AsciiUpper(part)) != std::string::npos;
}

// The report kind: REPORTCODE, else PROCEDURECODE (older files carry only
// that one).
std::string ReportCode(const TGefDocument& gef) {
    if (gef.get_reportcode_flag())
        return gef.get_reportcode_code();
    return gef.get_procedurecode_flag() ? gef.get_procedurecode_code() : std::string();
}

void CollectWarnings(const TGefReadResult& read, std::vector<std::string>& warnings) {
    for (const TGefMessage& warning : read.Warnings)
        warnings.push_back(warning.Describe());
}

// The column that holds the penetration length: quantity 1, else column 1.
int LengthColumn(const TGefDocument& gef) {
    // Columns are numbered from 1; without a column of quantity 1, column 1 is taken as the
    // length.
    for (int c = 1; c <= gef.get_column(); ++c)
        if (gef.get_columninfo_nummer(c) == 1)
            return c;
    return 1;
}

void ReadTestInformation(TCpt& s, const TGefDocument& gef) {
    s.Jobnumber = gef.get_projectid_type();
    s.ProjectName = gef.get_measurementtext_flag(2) ? gef.get_measurementtext_tekst(2) : "";
    // The client falls back to the project name. Location, predrill, start time and date change
    // only when the file holds a usable value.
    s.ClientName =
        gef.get_measurementtext_flag(1) ? gef.get_measurementtext_tekst(1) : s.ProjectName;
    s.SoundingNr = gef.get_testid();
    if (gef.get_measurementtext_flag(3))
        s.Location = gef.get_measurementtext_tekst(3);
    if (gef.get_measurementvar_flag(13))
        s.PreDrill_m = static_cast<float>(gef.get_measurementvar_waarde(13));
    TDateTime time = 0.0;
    if (gef.get_starttime_flag() &&
        TryEncodeTime(gef.get_starttime_uur(), gef.get_starttime_minuut(),
                      static_cast<int>(RoundHalfEven(gef.get_starttime_seconde())), 0, time))
        s.StartTime = time;
    TDateTime date = 0.0;
    // STARTDATE wins; FILEDATE is used when STARTDATE is missing or cannot be encoded.
    if (gef.get_startdate_flag() &&
        TryEncodeDate(gef.get_startdate_jaar(), gef.get_startdate_maand(), gef.get_startdate_dag(),
                      date))
        s.StartDate = date;
    else if (gef.get_filedate_flag() &&
             TryEncodeDate(gef.get_filedate_jaar(), gef.get_filedate_maand(),
                           gef.get_filedate_dag(), date))
        s.StartDate = date;
}

// MEASUREMENTTEXT 4: legacy type text before the first ".", serial after it.
// True when the type text names a cone code the program knows.
bool ReadConeType(TCpt& s, const TGefDocument& gef) {
    if (!gef.get_measurementtext_flag(4))
        return false;
    const std::string text = gef.get_measurementtext_tekst(4);
    TConeInfoObject& cone = s.ConeInformation();
    // "T1.77" gives type "T1" and serial "77"; without a dot the whole text is the type and the
    // serial is empty. Both are stored even when the code is unknown.
    const std::size_t dot = text.find('.');
    cone.TVXConeTypeStr = text.substr(0, dot);
    cone.ConeSerialnr = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    const TTVXConeSignals code = ExtractTVXConeSignalsFromTVX(cone.TVXConeTypeStr);
    // "C" is also the answer for a text with no code in it.
    if (code == TTVXConeSignals::C)
        return false;
    cone.SetConeSignals(code);
    return true;
}

struct TColumnSignal {
    int Column;
    TSignal* Signal;
};

std::vector<TColumnSignal> CreateColumnSignals(TCpt& s, const TGefDocument& gef, int lengthColumn,
                                               std::vector<std::string>& warnings) {
    std::vector<TColumnSignal> columns;
    for (int c = 1; c <= gef.get_column(); ++c) {
        if (c == lengthColumn)
            continue;
        const std::optional<I> ident = IdentOfQuantity(gef.get_columninfo_nummer(c));
        if (!ident)
            continue;
        // An identity the sounding already has, from an earlier column or from before, gets a
        // warning naming the column and the quantity, and that column is not read.
        if (s.getSignal(*ident) != nullptr) {
            warnings.push_back("column " + IntToStr(c) + ": a second column of quantity " +
                               IntToStr(gef.get_columninfo_nummer(c)) + ", not read");
            continue;
        }
        // SignalCreatorOf adds the signal to the sounding; the vector keeps only the column number
        // and a pointer to that signal.
        columns.push_back({c, &SignalCreatorOf(*ident)(s)});
    }
    return columns;
}

const TColumnSignal* ColumnOf(const std::vector<TColumnSignal>& columns, I ident) {
    // Returns the first column of that identity, or null; the pointer points into `columns`.
    for (const TColumnSignal& column : columns)
        if (column.Signal->SignalIdent == ident)
            return &column;
    return nullptr;
}

void AddSample(TSignal& signal, double value, double length) {
    signal.AddSignalValue(value, 0.0, length, 0.0, false);
}

void ReadRows(TCpt& s, const TGefDocument& gef, int lengthColumn,
              const std::vector<TColumnSignal>& columns, TGefCptReadResult& result) {
    const TColumnSignal* ix = ColumnOf(columns, I::i_x);
    const TColumnSignal* iy = ColumnOf(columns, I::i_y);
    const TColumnSignal* qc = ColumnOf(columns, I::qc);
    const TColumnSignal* fs = ColumnOf(columns, I::fs);
    TSignal* ires = nullptr;
    // The resultant inclination is derived only when both inclination columns exist and there is
    // no i_res column. The friction ratio likewise needs qc and fs and no Rf column.
    if (ix != nullptr && iy != nullptr && ColumnOf(columns, I::i_res) == nullptr) {
        ires = &Create_inc_res(s);
        ires->MinChart = 0.0f;
        ires->MaxChart = 15.0f;
        result.ResultantInclination = ires;
    }
    TSignal* rf = nullptr;
    if (qc != nullptr && fs != nullptr && ColumnOf(columns, I::Rf) == nullptr) {
        rf = &Create_rf(s);
        rf->MinChart = 0.0f;
        rf->MaxChart = 10.0f;
        result.FrictionRatio = rf;
    }
    // Computed values pair the cells of one row.
    const auto both = [&gef](const TColumnSignal* a, const TColumnSignal* b, int r) {
        return !gef.is_void(a->Column, r) && !gef.is_void(b->Column, r);
    };
    // A row with a void length is skipped whole. Otherwise only non-void cells become samples, so
    // signals can hold different counts.
    for (int r = 1; r <= gef.get_rows(); ++r) {
        if (gef.is_void(lengthColumn, r))
            continue;
        const double length = gef.get_data(lengthColumn, r);
        for (const TColumnSignal& column : columns)
            if (!gef.is_void(column.Column, r))
                AddSample(*column.Signal, gef.get_data(column.Column, r), length);
        // A derived value needs both cells of its row filled, e.g. inclinations 3 and 4 give 5.
        if (ires != nullptr && both(ix, iy, r))
            AddSample(*ires, std::hypot(gef.get_data(ix->Column, r), gef.get_data(iy->Column, r)),
                      length);
        if (rf != nullptr && both(qc, fs, r))
            AddSample(*rf,
                      CalcFrictionRatio(gef.get_data(fs->Column, r), gef.get_data(qc->Column, r)),
                      length);
    }
}

// Always returns false, so a refusal can be returned directly.
bool Refuse(TGefCptReadResult& result, TGefRefusal refusal, std::string reason) {
    result.Refusal = refusal;
    result.Reason = std::move(reason);
    return false;
}

bool MakeCpt(TCpt& s, const TGefDocument& gef, TGefCptReadResult& result) {
    // All three refusals come before ReadTestInformation, so a refused file leaves the sounding
    // unchanged.
    if (!gef.get_gefid_flag())
        return Refuse(result, TGefRefusal::grUnreadable, "no #GEFID= line");
    if (ContainsNoCase(ReportCode(gef), "DISS"))
        return Refuse(result, TGefRefusal::grDissipationFile, "a dissipation file, not a sounding");
    if (gef.get_column() < 1)
        return Refuse(result, TGefRefusal::grUnreadable, "no column information");
    ReadTestInformation(s, gef);
    const bool knownCone = ReadConeType(s, gef);
    const int lengthColumn = LengthColumn(gef);
    const std::vector<TColumnSignal> columns =
        CreateColumnSignals(s, gef, lengthColumn, result.Warnings);
    result.LengthColumn = lengthColumn;
    for (const TColumnSignal& column : columns)
        result.ColumnIdents.emplace_back(column.Column, column.Signal->SignalIdent);
    ReadRows(s, gef, lengthColumn, columns, result);
    if (!knownCone) {
        // The cone is what its columns show: the charts place them by that.
        s.ConeInformation().SetConeSignals(
            GetSoundingConeSignals(GetConeSignalFlags(s.SignalList())));
    }
    // Chart positions need the final cone signals, so this loop comes after the cone is settled.
    for (const auto& signal : s.SignalList()) {
        signal->GeoChartPosition =
            GetChartPos(s.ConeInformation().ConeSignals(), signal->SignalIdent);
        signal->SetSignalList(&s.SignalList());
    }
    return true;
}

} // namespace

bool IsGefDissipationFile(const TGefDocument& gef) {
    // Any report code containing "DIS" counts, letter case ignored.
    return ContainsNoCase(ReportCode(gef), "DIS");
}

bool ReadGEFFileAndMakeACPT(TCpt& ASounding, const std::filesystem::path& FileName,
                            TGefCptReadResult* Result) {
    TGefCptReadResult result;
    const TGefReadResult read = read_gef(FileName);
    // Parser warnings come before MakeCpt's column warnings; without a document, the parser's
    // reason becomes the refusal.
    CollectWarnings(read, result.Warnings);
    const bool ok = read.Document != nullptr
                        ? MakeCpt(ASounding, *read.Document, result)
                        : Refuse(result, TGefRefusal::grUnreadable, read.Reason.Describe());
    if (Result != nullptr)
        *Result = std::move(result);
    return ok;
}

bool ReadGEFSoundingFile(TCpt& ASounding, const std::filesystem::path& FileName) {
    return ReadGEFFileAndMakeACPT(ASounding, FileName);
}

bool GefZeroReadingOf(const std::string& description, double& mv) {
    // Takes the number between the first "[" and the next "]", with blanks trimmed. A comma in it
    // makes the comma the decimal separator: "[ 1,25 ]" gives 1.25. Infinite or NaN values fail.
    const std::size_t open = description.find('[');
    if (open == std::string::npos)
        return false;
    const std::size_t close = description.find(']', open + 1);
    if (close == std::string::npos)
        return false;
    const std::string_view number =
        TrimBlanks(std::string_view(description).substr(open + 1, close - open - 1));
    const bool comma = number.find(',') != std::string_view::npos;
    return TryStrToFloat(number, mv, comma ? ',' : '.') && std::isfinite(mv);
}

bool GetGEFZeroValuesFromFile(TCpt& ASounding, const std::filesystem::path& FileName) {
    const TGefReadResult read = read_gef(FileName);
    if (read.Document == nullptr)
        return false;
    const TGefDocument& gef = *read.Document;
    // The record of each zero reading the sounding needs.
    std::map<int, double> readings;
    const auto need = [&](int record) {
        double mv = 0.0;
        const TGefRecord* found = gef.FindRecord("MEASUREMENTVAR", record);
        if (found == nullptr || found->Fields.size() < 4)
            return false;
        // A "," in the millivolts of another writer split the description.
        std::string description = found->Fields[3];
        for (std::size_t i = 4; i < found->Fields.size(); ++i)
            description += "," + found->Fields[i];
        if (!GefZeroReadingOf(description, mv))
            return false;
        readings[record] = mv;
        return true;
    };
    TSignal* qc = ASounding.getSignal(I::qc);
    TSignal* fs = ASounding.getSignal(I::fs);
    TSignal* sub = ASounding.getSignal(I::fs_SubCone);
    TSignal* u2 = ASounding.getSignal(I::u2);
    // Record 20 is needed for qc or either sleeve signal, 22 for either sleeve and 26 for u2.
    // Every check runs before any assignment, so one failure leaves all zero values unchanged; a
    // sounding with none of these signals returns true.
    if ((qc != nullptr || fs != nullptr || sub != nullptr) && !need(20))
        return false;
    if ((fs != nullptr || sub != nullptr) && !need(22))
        return false;
    if (u2 != nullptr && !need(26))
        return false;
    if (qc != nullptr)
        qc->ZeroValue1Start_mv = static_cast<float>(readings[20]);
    // Each sleeve signal takes record 22 as its first zero value and record 20 as its second.
    for (TSignal* sleeve : {fs, sub}) {
        if (sleeve != nullptr) {
            sleeve->ZeroValue1Start_mv = static_cast<float>(readings[22]);
            sleeve->ZeroValue2Start_mv = static_cast<float>(readings[20]);
        }
    }
    if (u2 != nullptr)
        u2->ZeroValue1Start_mv = static_cast<float>(readings[26]);
    return true;
}

bool InitZeroValuesFromFile(TCpt& ASounding, const std::filesystem::path& FileName) {
    if (FileName.empty())
        return false;
    // ".GEF" may appear anywhere in the upper-cased path, not only as the extension; any other
    // path gives false.
    if (AsciiUpper(FileName.string()).find(".GEF") != std::string::npos)
        return GetGEFZeroValuesFromFile(ASounding, FileName);
    return false;
}

} // namespace terravox
