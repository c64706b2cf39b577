/*
 * Sends a dissipation file to the reader that knows it. ListDissipationTests tries the format
 * checks in a fixed order and returns the kind of the first one that matches, together with labels
 * for its tests. ReadDissipationTest then switches on that kind and calls the matching importer,
 * so it must get the kind that the listing returned.
 */
#include "files/DissipationFileChain.h"

#include "base/NumberText.h"
#include "base/Translate.h"
#include "files/BrontixImport.h"
#include "files/GEF_Import.h"
#include "files/TVXDissipationFile.h"
#include "files/TVXLogFile_Import.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "model/AppSettings.h"

namespace terravox {

TDissipationTestList ListDissipationTests(const std::filesystem::path& FileName,
                                          char DecimalSeparator) {
    using enum TDissipationFileKind;
    // The first check that matches wins; the file is parsed as GEF only when none of the three
    // earlier checks match.
    if (IsItATVXLogfileFile(FileName))
        return {dfTvo, NumberOfPPDsTVXlogfile(FileName, DecimalSeparator), {}};
    if (IsItABrontixFile(FileName))
        return {dfBrx, NumberOfPPDsBrontix(FileName), {}};
    // A legacy dissipation file holds one test.
    if (IsItATVXPPDFileName(FileName) && GetTVX0FileNameFromPPD(FileName))
        return {dfTvxPPD, {"1 " + FileName.filename().string()}, {}};
    const TGefReadResult read = read_gef(FileName);
    // A file that cannot be read, or that lacks the GEF id flag, gives dfNone with no tests and no
    // refusal.
    if (read.Document == nullptr || !read.Document->get_gefid_flag())
        return {};
    if (!IsGefDissipationFile(*read.Document))
        return {dfNone,
                {},
                tr("This is a sounding file, not a dissipation test: open it with Open cpt.")};
    const TGefDocument& gef = *read.Document;
    // The depth is 0 without a parent flag; for example, 3.5 is listed as "3.50".
    const double depth = gef.get_parent_flag() ? gef.get_parent_value() : 0.0;
    return {dfGef,
            {"1 At depth " + FloatToStrF(depth, TFloatFormat::ffFixed, 15, 2, DecimalSeparator)},
            {}};
}

bool ReadDissipationTest(TDissipationFileKind kind, TPPDTest& APPD, TCpt& ASounding,
                         const std::filesystem::path& FileName, int k, TPPDStatusTexts* Status,
                         char DecimalSeparator) {
    switch (kind) {
    case TDissipationFileKind::dfTvo:
        return ImportPPDTVXLogfile(APPD, ASounding, FileName, k, Status, DecimalSeparator);
    case TDissipationFileKind::dfBrx:
        return ImportPPDBrontix(APPD, ASounding, FileName, k, Status, DecimalSeparator);
    case TDissipationFileKind::dfTvxPPD: {
        // Its zero file is looked for beside it only: the settings' projects
        // folder is left out.
        const TAppSettings beside;
        // For the one-test formats, any k other than 1 returns false without reading the file.
        return k == 1 && ImportPPDTVXChart(APPD, ASounding, FileName, beside, Status);
    }
    case TDissipationFileKind::dfGef:
        // A GEF dissipation file holds one test.
        return k == 1 &&
               ReadGEFFileAndMakeAPPD(APPD, ASounding, FileName, Status, nullptr, DecimalSeparator);
    // dfNone reads nothing and returns false.
    case TDissipationFileKind::dfNone:
        break;
    }
    return false;
}

} // namespace terravox
