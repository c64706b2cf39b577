#pragma once

#include <string>

namespace terravox {

// What the link shows on screen.
class ILoggerLinkView {
public:
    virtual ~ILoggerLinkView() = default;
    // The (normally hidden) logger-text panel of the main window: every line
    // that passed the receiver, as received.
    virtual void ShowLoggerText(const std::string& line) = 0;
    // The zero-reading text box of the running test's sounding window.
    virtual void AppendZeroReadingText(const std::string& line) = 0;
    // The three labels of the zero page written when the logger was found.
    virtual void ShowDetectionLabels(const std::string& baudrate, const std::string& fullScale,
                                     const std::string& comPort) = 0;
};

// The steps of the procedure that take a logger line, plugged in by the owner
// of the link. Lines arrive after the pulse field was inverted where the
// settings ask for it, except for the cable check, which sees them as received.
class ILoggerLineHandlers {
public:
    virtual ~ILoggerLineHandlers() = default;
    // Cable check of every line that passed the receiver.
    virtual void CheckCableProblem(const std::string& line) = 0;
    // The logger sent its start banner: it restarted its pulse counter, so
    // the depth logic drops its pulse reference.
    virtual void LoggerRestarted() = 0;
    // Live zero display (sdZeroValues, sdWaitForPullingRots).
    virtual void ShowZeroValues(const std::string& line) = 0;
    // One zero sample (sdZeroCal, sdZeroValuesEnd).
    virtual void HandleCalLine(const std::string& line) = 0;
    // One sounding data line (sdStarted, sdDepthReached).
    virtual void HandleDigtiserLine(const std::string& line) = 0;
    // One dissipation line (sdPP).
    virtual void HandlePPDigtiserLine(const std::string& line) = 0;
};

} // namespace terravox
