#pragma once

#include "acquisition/LoggerLink.h"

namespace terravox {

class TCableCheck;
class TDigitiserDepth;
class TDigitiserHiddenForm;
class TZeroPage;
class TZeroSampleStore;

// Where the logger link's routed lines go: the depth bookkeeping and the zero
// reading, and the cable check and the zero page once they are set.
// Dissipation lines are not handled yet; their step plugs in here when it
// exists.
class TAcquisitionLineHandlers final : public ILoggerLineHandlers {
public:
    // All three must outlive the handlers.
    TAcquisitionLineHandlers(TDigitiserHiddenForm& link, TDigitiserDepth& depth,
                             TZeroSampleStore& zero)
        : FLink(link), FDepth(depth), FZero(zero) {}

    // Not owned; nullptr (the start) checks nothing.
    void SetCableCheck(TCableCheck* cableCheck) { FCableCheck = cableCheck; }
    // Not owned; nullptr shows no live zero values and takes zero samples
    // without moving a progress bar.
    void SetZeroPage(TZeroPage* zeroPage) { FZeroPage = zeroPage; }

    void CheckCableProblem(const std::string& line) override;
    void LoggerRestarted() override;
    void ShowZeroValues(const std::string& line) override;
    void HandleCalLine(const std::string& line) override;
    void HandleDigtiserLine(const std::string& line) override;
    void HandlePPDigtiserLine(const std::string& /*line*/) override {}

private:
    TDigitiserHiddenForm& FLink;
    TDigitiserDepth& FDepth;
    TZeroSampleStore& FZero;
    TCableCheck* FCableCheck = nullptr;
    TZeroPage* FZeroPage = nullptr;
};

} // namespace terravox
