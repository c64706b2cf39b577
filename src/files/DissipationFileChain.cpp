#include "files/DissipationFileChain.h"

#include "files/BrontixImport.h"
#include "files/TVXDissipationFile.h"
#include "files/TVXLogFile_Import.h"
#include "model/AppSettings.h"

namespace terravox {

TDissipationTestList ListDissipationTests(const std::filesystem::path& FileName,
                                          char DecimalSeparator) {
    using enum TDissipationFileKind;
    if (IsItATVXLogfileFile(FileName))
        return {dfTvo, NumberOfPPDsTVXlogfile(FileName, DecimalSeparator)};
    if (IsItABrontixFile(FileName))
        return {dfBrx, NumberOfPPDsBrontix(FileName)};
    // A legacy dissipation file holds one test.
    if (IsItATVXPPDFileName(FileName) && GetTVX0FileNameFromPPD(FileName))
        return {dfTvxPPD, {"1 " + FileName.filename().string()}};
    return {};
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
        return k == 1 && ImportPPDTVXChart(APPD, ASounding, FileName, beside, Status);
    }
    case TDissipationFileKind::dfNone:
        break;
    }
    return false;
}

} // namespace terravox
