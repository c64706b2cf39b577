#pragma once

#include "FakeSerialPort.h"
#include "ScriptedPrompts.h"
#include "TestDiagnostics.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/LoggerLink.h"
#include "base/ManualTimeSource.h"
#include "model/ProcessContext.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace terravox::testing {

// Records what the link shows.
class TRecordingLinkView final : public ILoggerLinkView {
public:
    void ShowLoggerText(const std::string& line) override { LoggerText.push_back(line); }
    void AppendZeroReadingText(const std::string& line) override {
        ZeroReadingText.push_back(line);
    }
    void ShowDetectionLabels(const std::string& baudrate, const std::string& fullScale,
                             const std::string& comPort) override {
        Labels = {baudrate, fullScale, comPort};
    }

    std::vector<std::string> LoggerText;
    std::vector<std::string> ZeroReadingText;
    std::vector<std::string> Labels;
};

// Records every line a procedure step was given, as "<step>:<line>".
class TRecordingLineHandlers final : public ILoggerLineHandlers {
public:
    void CheckCableProblem(const std::string& line) override { Record("cable", line); }
    void LoggerRestarted() override { Record("restarted", ""); }
    void ShowZeroValues(const std::string& line) override { Record("zero display", line); }
    void HandleCalLine(const std::string& line) override { Record("zero sample", line); }
    void HandleDigtiserLine(const std::string& line) override { Record("sounding", line); }
    void HandlePPDigtiserLine(const std::string& line) override { Record("dissipation", line); }

    std::vector<std::string> Calls;
    // A step given this line fails, as a step with a broken file would.
    std::string FailOn = "\x01never";

private:
    void Record(const char* step, const std::string& line) {
        Calls.push_back(std::string(step) + ":" + line);
        if (line == FailOn)
            throw std::runtime_error("step failed");
    }
};

// One independent world around a logger link: fake port (open), manual
// clock, scripted prompts, recording view and handlers.
struct TLoggerLinkWorld {
    TLoggerLinkWorld() {
        Context.SetDiagnostics(&Diagnostics);
        Port.Open();
        Link.SetLineHandlers(&Handlers);
    }

    TFakeSerialPort Port;
    TManualTimeSource Time;
    TScriptedPrompts Prompts;
    TRecordingLinkView View;
    TRecordingLineHandlers Handlers;
    TSoundingStateDoor State{TSoundingStates::sdIdle};
    TTestDiagnostics Diagnostics;
    TProcessContext Context;
    TAppSettings Settings;
    TLoggerLinkSeams Seams{Port, Time, Prompts, View, State, Context, Settings};
    TDigitiserHiddenForm Link{Seams};
};

// A valid 8-channel line: fields 1 to 8, pulses, 0, seconds and hundredths.
inline const std::string DataLine12 = "1|2|3|4|5|6|7|8|1234|0|56|7|";

} // namespace terravox::testing
