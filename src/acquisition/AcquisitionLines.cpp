/*
 * Routes the logger link's lines. The cable check and the zero page are optional and are skipped
 * while unset. A cal line goes to the zero page when one is set and otherwise to the zero sample
 * store; when the store refuses a line, communication with the logger is stopped. Digitiser lines
 * reach the depth bookkeeping together with the link's separator count.
 */
#include "acquisition/AcquisitionLines.h"

#include "acquisition/CableCheck.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/ZeroPage.h"
#include "acquisition/ZeroReading.h"

namespace terravox {

void TAcquisitionLineHandlers::CheckCableProblem(const std::string& line) {
    if (FCableCheck != nullptr)
        FCableCheck->CheckCableProblem(line);
}

void TAcquisitionLineHandlers::LoggerRestarted() {
    FDepth.LoggerRestarted();
}

void TAcquisitionLineHandlers::ShowZeroValues(const std::string& line) {
    if (FZeroPage != nullptr)
        FZeroPage->ShowZeroValues(line);
}

void TAcquisitionLineHandlers::HandleCalLine(const std::string& line) {
    if (FZeroPage != nullptr) {
        FZeroPage->HandleCalLine(line);
        return;
    }
    // Ten samples are all the zero reading takes; the logger may rest.
    if (!FZero.HandleCalLine(line))
        FLink.StopCommunication();
}

void TAcquisitionLineHandlers::HandleDigtiserLine(const std::string& line) {
    // The link's separator count goes with each line, so the depth code reads the fields with the
    // layout the link saw.
    FDepth.HandleDigtiserLine(line, FLink.SepperatorCharCount);
}

} // namespace terravox
