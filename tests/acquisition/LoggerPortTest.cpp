/*
 * Tests TLoggerPort, which writes command strings to the serial port and opens the port on demand.
 * What the output buffer cannot take is queued in order and written as the port drains. Commands
 * that make no progress for SendTimeoutMs, or that closing cuts off, are dropped and reported in
 * one box. Serial errors get one box per burst, and a burst ends only after ErrorQuietMs without
 * errors.
 */
#include "acquisition/LoggerPort.h"
#include "FakeSerialPort.h"
#include "ScriptedPrompts.h"
#include "base/ManualTimeSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace terravox {
namespace {

using testing::TFakeSerialPort;
using testing::TScriptedPrompts;

const char* const NotSent = "Commands could not be sent to the CPT-Logger";

struct TPortWorld {
    TFakeSerialPort Port;
    TManualTimeSource Time;
    TScriptedPrompts Prompts;
    TLoggerPort Logger{Port, Time, Prompts};
};

// The world never opens the port, so the first command opens it.
TEST(LoggerPort, OpensOnDemandAndReportsAPortThatIsMissing) {
    TPortWorld w;
    w.Logger.SendString("Q");
    EXPECT_TRUE(w.Port.IsOpen());
    EXPECT_EQ(w.Port.Written, "Q");

    w.Port.Close();
    w.Port.CanOpen = false;
    w.Prompts.Expect(TPromptKind::pkError, "Can not find the selected com port for CPT-Logger");
    w.Logger.SendString("G");
    EXPECT_TRUE(w.Prompts.Done());
    EXPECT_FALSE(w.Port.IsOpen());
    EXPECT_EQ(w.Port.Written, "Q");
    // A command that could not reach the port is not queued.
    EXPECT_EQ(w.Logger.PendingBytes(), 0u);
}

TEST(LoggerPort, WhatTheBufferCannotTakeWaitsInOrderUntilThePortDrains) {
    TPortWorld w;
    w.Port.Open();
    w.Port.OutputFreeBytes = 2;
    w.Logger.SendString("T010");
    w.Logger.SendString("G");
    // Two free bytes take "T0"; "10" and "G" wait, three bytes in all.
    EXPECT_EQ(w.Port.Written, "T0");
    EXPECT_EQ(w.Logger.PendingBytes(), 3u);
    w.Port.Drain(1);
    EXPECT_EQ(w.Port.Written, "T01");
    // Progress keeps the commands alive past the first timeout.
    w.Time.Advance(1500);
    w.Port.Drain(1);
    w.Time.Advance(1500);
    w.Port.Drain();
    EXPECT_EQ(w.Port.Written, "T010G");
    EXPECT_EQ(w.Logger.PendingBytes(), 0u);
    w.Time.Advance(10000); // nothing left to report
}

TEST(LoggerPort, CommandsStuckOrCutOffByClosingAreReportedOnce) {
    {
        TPortWorld w;
        w.Port.Open();
        w.Port.OutputFreeBytes = 0;
        w.Logger.SendString("T010");
        w.Logger.SendString("G");
        // With no free buffer nothing is written, and one millisecond before the timeout there is
        // no box yet.
        w.Time.Advance(TLoggerPort::SendTimeoutMs - 1);
        w.Prompts.Expect(TPromptKind::pkError, NotSent);
        w.Time.Advance(1);
        EXPECT_TRUE(w.Prompts.Done());
        EXPECT_EQ(w.Logger.PendingBytes(), 0u);
        // Dropped commands are not written when room appears later, and the next command goes out
        // at once.
        w.Port.Drain();
        EXPECT_EQ(w.Port.Written, "");
        w.Logger.SendString("C");
        EXPECT_EQ(w.Port.Written, "C");
    }
    {
        TPortWorld w;
        w.Port.Open();
        w.Port.OutputFreeBytes = 0;
        w.Logger.SendString("Q");
        w.Prompts.Expect(TPromptKind::pkError, NotSent);
        // Closing with commands still queued reports them immediately, and nothing is reported
        // later.
        w.Logger.Close();
        EXPECT_TRUE(w.Prompts.Done());
        w.Time.Advance(10000);
        w.Port.Drain();
        EXPECT_EQ(w.Port.Written, "");
    }
    {
        // The owner closed the port itself: the next command finds the rest.
        TPortWorld w;
        w.Port.Open();
        w.Port.OutputFreeBytes = 1;
        w.Logger.SendString("X1");
        w.Port.Close();
        w.Port.OutputFreeBytes = 100;
        w.Prompts.Expect(TPromptKind::pkError, NotSent);
        w.Logger.SendString("G");
        EXPECT_TRUE(w.Prompts.Done());
        // One free byte let "X" out; "1" was still waiting when the port closed, so the next
        // command reports it, reopens the port and sends only "G".
        EXPECT_EQ(w.Port.Written, "XG");
    }
}

// Answers every box at once, running `WhileShown` as the modal loop would
// run port events meanwhile.
class TReentrantPrompts final : public IPrompts {
public:
    TPromptButton Show(TPromptKind, const std::string& text, TPromptButtons) override {
        Texts.push_back(text);
        // Runs the caller's events inside Show, as a modal box would.
        if (WhileShown)
            WhileShown();
        return TPromptButton::pbOk;
    }
    std::vector<std::string> Texts;
    std::function<void()> WhileShown;
};

TEST(LoggerPort, ABurstOfSerialErrorsShowsOneBox) {
    TFakeSerialPort port;
    TManualTimeSource time;
    TReentrantPrompts prompts;
    TLoggerPort logger(port, time, prompts);
    const TSerialError overrun{TSerialError::TKind::LineError, 2};
    const TSerialError status{TSerialError::TKind::StatusTrigger, 0};

    prompts.WhileShown = [&] {
        port.ReportError(overrun);
        port.ReportError(status);
    };
    port.ReportError({TSerialError::TKind::LineError, 8});
    // Only the first error shows a box, carrying its number 8; the errors raised while that box is
    // open add none.
    EXPECT_EQ(prompts.Texts, std::vector<std::string>{"O O SERIAL PORT ERROR!8"});
    prompts.WhileShown = nullptr;

    // Errors keep coming after the box closed: each restarts the quiet second.
    time.Advance(900);
    port.ReportError(overrun);
    time.Advance(900);
    port.ReportError(overrun);
    // Errors 900 ms apart keep the burst open.
    EXPECT_EQ(prompts.Texts.size(), 1u);
    time.Advance(TLoggerPort::ErrorQuietMs);
    // After ErrorQuietMs of quiet a new box appears; a status trigger's text carries no number.
    port.ReportError(status);
    EXPECT_EQ(prompts.Texts,
              (std::vector<std::string>{"O O SERIAL PORT ERROR!8", "O O SERIAL PORT ERROR!"}));
}

} // namespace
} // namespace terravox
