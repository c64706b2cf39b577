#include "files/DissipationFileChain.h"

#include "files/BrontixImport.h"
#include "files/TVXLogFile_Import.h"

namespace terravox {

TDissipationTestList ListDissipationTests(const std::filesystem::path& FileName,
                                          char DecimalSeparator) {
    using enum TDissipationFileKind;
    if (IsItATVXLogfileFile(FileName))
        return {dfTvo, NumberOfPPDsTVXlogfile(FileName, DecimalSeparator)};
    if (IsItABrontixFile(FileName))
        return {dfBrx, NumberOfPPDsBrontix(FileName)};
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
    case TDissipationFileKind::dfNone:
        break;
    }
    return false;
}

} // namespace terravox
