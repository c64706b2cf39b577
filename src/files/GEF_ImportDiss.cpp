// Dissipation GEF files: the test, and the sounding its PARENT names.

#include "files/GEF_Import.h"

#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "files/TVXLogFile_Import.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/PPDTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace terravox {

namespace {

// The columns of a dissipation file, by quantity number; by position (time
// 1, pore pressure 2, cone 3) only where no column has a number that fits.
struct TDissColumns {
    // Column numbers count from 1 as the document does; 0 means the file has no such column.
    int Time = 0;
    int PorePressure = 0;
    int Cone = 0;
};

// Numbers are tried in the order given, and for each one the columns from left to right. So for
// {5, 6, 7} a column numbered 5 wins even when a 6 stands before it; the result is 0 when no
// column matches.
int FirstColumnOf(const TGefDocument& gef, std::initializer_list<int> numbers) {
    for (const int number : numbers)
        for (int c = 1; c <= gef.get_column(); ++c)
            if (gef.get_columninfo_nummer(c) == number)
                return c;
    return 0;
}

TDissColumns DissColumns(const TGefDocument& gef) {
    TDissColumns columns;
    columns.Time = FirstColumnOf(gef, {12});
    // Older files wrote time as 21 in the first column.
    if (columns.Time == 0 && gef.get_columninfo_nummer(1) == 21)
        columns.Time = 1;
    columns.PorePressure = FirstColumnOf(gef, {5, 6, 7});
    columns.Cone = FirstColumnOf(gef, {2});
    // A position already claimed by a numbered column is not used again. Example: time numbered 12
    // in column 1, pore pressure numbered 6 in column 3 and no 2 anywhere; Cone falls back to
    // column 3, finds it taken, and stays 0.
    const auto taken = [&columns](int c) {
        return c == columns.Time || c == columns.PorePressure || c == columns.Cone;
    };
    const auto byPosition = [&](int& column, int position) {
        if (column == 0 && position <= gef.get_column() && !taken(position))
            column = position;
    };
    // The order matters: Time claims position 1 before pore pressure and cone try 2 and 3, and a
    // position beyond get_column() is never assigned.
    byPosition(columns.Time, 1);
    byPosition(columns.PorePressure, 2);
    byPosition(columns.Cone, 3);
    return columns;
}

// Records the refusal and always returns false, so a caller can return its result directly.
bool Refuse(TGefPpdReadResult& result, TGefRefusal refusal, std::string reason) {
    result.Refusal = refusal;
    result.Reason = std::move(reason);
    return false;
}

// A missing column (0) or a void cell reads as 0.0, so a file without a cone column gives samples
// whose QcValue is 0.
double Cell(const TGefDocument& gef, int column, int row) {
    return column == 0 || gef.is_void(column, row) ? 0.0 : gef.get_data(column, row);
}

void ReadSamples(TPPDTest& test, const TGefDocument& gef, const TDissColumns& columns) {
    // Whole seconds that fit the millisecond counter.
    constexpr double MaxSeconds = std::numeric_limits<std::uint32_t>::max() / 1000.0 - 1.0;
    for (int r = 1; r <= gef.get_rows(); ++r) {
        // A row with a void time is dropped; without any time column every row is kept, all at 0
        // s.
        if (columns.Time != 0 && gef.is_void(columns.Time, r))
            continue;
        TDispValue sample;
        sample.Value = Cell(gef, columns.PorePressure, r);
        sample.QcValue = Cell(gef, columns.Cone, r);
        // Negative times become 0. The tick count takes whole seconds times 1000 and Time takes
        // the same seconds as a fraction of a day: 30 s gives StartTickCount + 30000 and StartTime
        // + 30/86400.
        const double seconds =
            std::clamp(RoundHalfEven(Cell(gef, columns.Time, r)), 0.0, MaxSeconds);
        sample.TickCount = test.StartTickCount + static_cast<std::uint32_t>(seconds) * 1000U;
        sample.Time = test.StartTime + seconds / 86400.0;
        // Once a sample is refused, reading stops and the later rows are not added.
        if (!test.AddPPRec(sample))
            break;
    }
}

bool MakePpd(TPPDTest& test, TCpt& sounding, const std::filesystem::path& file,
             const TGefDocument& gef, TPPDStatusTexts* status, TGefPpdReadResult& result,
             char decimalSeparator) {
    // The checks run in this order, so a file with no GEFID is reported unreadable before its
    // report code is looked at.
    if (!gef.get_gefid_flag())
        return Refuse(result, TGefRefusal::grUnreadable, "no #GEFID= line");
    if (gef.get_column() < 1)
        return Refuse(result, TGefRefusal::grUnreadable, "no column information");
    if (!IsGefDissipationFile(gef))
        return Refuse(result, TGefRefusal::grNotDissipationFile,
                      "not a dissipation file (no dissipation report code)");
    // The test points at the caller's sounding whether or not a parent file is found.
    test.Sounding = &sounding;
    if (gef.get_parent_flag()) {
        result.ParentReference = gef.get_parent_reference();
        const std::filesystem::path parent =
            FindGefParentFile(file.parent_path(), result.ParentReference);
        TGefCptReadResult parentRead;
        // A parent that is missing, or not readable as a sounding, leaves ParentFile empty; the
        // test depth is still taken from the PARENT record.
        if (!parent.empty() && ReadGEFFileAndMakeACPT(sounding, parent, &parentRead))
            result.ParentFile = parent;
        // The PARENT value in metres becomes the depth in centimetres: 12.35 gives 1235, the
        // inverse of the writer's division by 100.
        test.Depth = static_cast<float>(gef.get_parent_value() * 100.0);
    }
    int number = 0;
    // A TESTID that is not an integer after trimming, or no TESTID at all, gives test number 0.
    if (gef.get_testid_flag() && !TryStrToInt(TrimBlanks(gef.get_testid()), number))
        number = 0;
    test.Number = number;
    std::string projectId;
    if (gef.get_projectid_flag()) {
        projectId = gef.get_projectid_nummer();
        if (projectId.empty())
            projectId = gef.get_projectid_type();
    }
    result.ProjectId = projectId;
    if (status != nullptr) {
        const TConeInfoObject& cone = sounding.ConeInformation();
        status->Cone = tr("Cone:") + " " + cone.TVXConeTypeStr + "." + cone.ConeSerialnr;
        status->PPD = tr("PPD:") + " " + IntToStr(number);
        status->ProjectNumber = tr("Project number:") + " " + projectId;
        status->Depth.clear();
        // The depth text has two decimals and uses the caller's separator; the parent's file name
        // is appended only when that file was found and read.
        if (gef.get_parent_flag()) {
            status->Depth =
                tr("Depth:") + " " +
                FloatToStrF(gef.get_parent_value(), TFloatFormat::ffFixed, 15, 2, decimalSeparator);
            if (!result.ParentFile.empty())
                status->Depth += ": " + result.ParentFile.filename().string();
        }
    }
    // Samples are read last, after Sounding and Depth are set on the test.
    ReadSamples(test, gef, DissColumns(gef));
    return true;
}

} // namespace

std::filesystem::path FindGefParentFile(const std::filesystem::path& folder,
                                        const std::string& reference) {
    // The name alone, whichever separator the writer used: the parent lies
    // beside the dissipation file, never elsewhere.
    const std::size_t slash = reference.find_last_of("/\\:");
    const std::string name = std::string(
        TrimBlanks(slash == std::string::npos ? reference : reference.substr(slash + 1)));
    if (name.empty() || name == "." || name == "..")
        return {};
    std::error_code error;
    const std::filesystem::path exact = folder / name;
    // The exact name is tried first; only then is the folder listed and compared without case, so
    // with both S01.GEF and s01.gef present the exact one wins.
    if (std::filesystem::is_regular_file(exact, error))
        return exact;
    // An empty folder, as when the reader was given a bare file name, means the current directory.
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    // A listing error ends the search with an empty path instead of throwing.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error)) {
        if (EqualsNoCase(it->path().filename().string(), name) && it->is_regular_file(error))
            return it->path();
    }
    return {};
}

bool ReadGEFFileAndMakeAPPD(TPPDTest& APPD, TCpt& ASounding, const std::filesystem::path& FileName,
                            TPPDStatusTexts* Status, TGefPpdReadResult* Result,
                            char DecimalSeparator) {
    TGefPpdReadResult result;
    const TGefReadResult read = read_gef(FileName);
    // The reader's warnings are kept even when the file is then refused.
    for (const TGefMessage& warning : read.Warnings)
        result.Warnings.push_back(warning.Describe());
    const bool ok =
        read.Document != nullptr
            ? MakePpd(APPD, ASounding, FileName, *read.Document, Status, result, DecimalSeparator)
            : Refuse(result, TGefRefusal::grUnreadable, read.Reason.Describe());
    // The caller's result is filled whether the file was taken or not; with a null Result, only
    // the return value reports the outcome.
    if (Result != nullptr)
        *Result = std::move(result);
    return ok;
}

} // namespace terravox
