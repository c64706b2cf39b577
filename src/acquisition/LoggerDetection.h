#pragma once

#include "acquisition/DigitiserHiddenFrm.h"

#include <functional>
#include <memory>
#include <string>

namespace terravox {

// Finds the logger's baud rate (115200 or 9600) and resolution (counts per
// millivolt 1000 or 3) before a test. The procedure's main tick drives it one
// step per tick through the detection states.
class TLoggerDetection {
public:
    static constexpr int ProbeTimeoutMs = 1500;
    static constexpr int FullScaleTimeoutMs = 500;
    static constexpr long long ResolutionThreshold = 45000;

    // `startZeroReading` starts the zero reading before the test once the
    // logger is known; it sets sdZeroValues and starts the logger.
    TLoggerDetection(const TLoggerLinkSeams& seams, TDigitiserHiddenForm& link,
                     std::function<void()> startZeroReading);
    ~TLoggerDetection();
    TLoggerDetection(const TLoggerDetection&) = delete;
    TLoggerDetection& operator=(const TLoggerDetection&) = delete;

    // The start, when the operator leaves the information page: false (with
    // an error box, state unchanged) when the port cannot be opened.
    bool StartDetection();
    // One step; the main tick calls it in the detection states.
    void DetectionTick();

    const ITimer& GetFullscaleCountsTimeoutTimer() const { return *FFullScaleTimer; }

private:
    void ClassifyResolution();
    void EnterFullScaleStep();
    void Probe(int baudRate, ITimer& timer);
    void FullScaleTimeout();
    std::string PortText() const;

    TLoggerLinkSeams FSeams;
    TDigitiserHiddenForm& FLink;
    std::function<void()> FStartZeroReading;
    std::unique_ptr<ITimer> FFullScaleTimer;
    std::unique_ptr<ITimer> FProbe115200Timer;
    std::unique_ptr<ITimer> FProbe9600Timer;
};

} // namespace terravox
