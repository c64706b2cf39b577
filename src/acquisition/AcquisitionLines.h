#pragma once

#include "acquisition/LoggerLink.h"

namespace terravox {

class TCableCheck;
class TDigitiserDepth;
class TDigitiserHiddenForm;
class TZeroSampleStore;

// Where the logger link's routed lines go: the depth bookkeeping and the zero
// reading, and the cable check once one is set. The live zero display and
// dissipation lines are not handled yet; their steps plug in here when they
// exist.
class TAcquisitionLineHandlers final : public ILoggerLineHandlers {
public:
    // All three must outlive the handlers.
    TAcquisitionLineHandlers(TDigitiserHiddenForm& link, TDigitiserDepth& depth,
                             TZeroSampleStore& zero)
        : FLink(link), FDepth(depth), FZero(zero) {}

    // Not owned; nullptr (the start) checks nothing.
    void SetCableCheck(TCableCheck* cableCheck) { FCableCheck = cableCheck; }

    void CheckCableProblem(const std::string& line) override;
    void LoggerRestarted() override;
    void ShowZeroValues(const std::string& /*line*/) override {}
    void HandleCalLine(const std::string& line) override;
    void HandleDigtiserLine(const std::string& line) override;
    void HandlePPDigtiserLine(const std::string& /*line*/) override {}

private:
    TDigitiserHiddenForm& FLink;
    TDigitiserDepth& FDepth;
    TZeroSampleStore& FZero;
    TCableCheck* FCableCheck = nullptr;
};

} // namespace terravox
