// Arbitrary bytes from the logger: the receiver must cut the same lines
// whatever the chunking, never keep more than its cap, and the link must route
// only data lines (every line in the full-scale step), whatever the state.
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/DigitiserRoutines.h"
#include "acquisition/SerialPort.h"
#include "acquisition/SoundingStates.h"
#include "base/ManualTimeSource.h"
#include "base/Prompts.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace terravox;

// Aborting makes any broken property show up to the fuzzer as a crash, with the input that caused
// it.
void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// An in-memory port: it keeps the open flag, baud rate and framing as they were set, and stores
// every accepted byte in Written. The callbacks the link registers stay public, so the test feeds
// bytes through Data and reports an empty output through Drained itself.
class TPort final : public ISerialPort {
public:
    bool Open() override { return FOpen = true; }
    void Close() override { FOpen = false; }
    bool IsOpen() const override { return FOpen; }
    void SetBaudRate(int baudRate) override { FBaud = baudRate; }
    int BaudRate() const override { return FBaud; }
    void SetFraming(const TSerialFraming& framing) override { FFraming = framing; }
    TSerialFraming Framing() const override { return FFraming; }
    std::size_t Write(std::string_view bytes) override {
        // A small buffer, so commands have to wait now and then.
        const std::size_t accepted = bytes.size() < 3 ? bytes.size() : 3;
        Written += bytes.substr(0, accepted);
        return accepted;
    }
    // This stays at 3 to match the cap in Write, so the link never sees more room than a write
    // will take.
    std::size_t OutputFree() const override { return 3; }
    void SetDataCallback(TDataCallback callback) override { Data = std::move(callback); }
    void SetErrorCallback(TErrorCallback callback) override { Error = std::move(callback); }
    void SetDrainedCallback(TDrainedCallback callback) override { Drained = std::move(callback); }
    std::string DeviceName() const override { return "fuzz"; }

    TDataCallback Data;
    TErrorCallback Error;
    TDrainedCallback Drained;
    std::string Written;

private:
    bool FOpen = false;
    int FBaud = 9600;
    TSerialFraming FFraming;
};

// Every prompt is answered with Ok, so no prompt can block the run.
class TPrompts final : public IPrompts {
public:
    TPromptButton Show(TPromptKind, const std::string&, TPromptButtons) override {
        return TPromptButton::pbOk;
    }
};

// Shown keeps each line the link displays, for the count and separator checks at the end. A
// zero-reading line must hold an '='.
class TView final : public ILoggerLinkView {
public:
    void ShowLoggerText(const std::string& line) override { Shown.push_back(line); }
    void AppendZeroReadingText(const std::string& line) override {
        Check(line.find('=') != std::string::npos);
    }
    void ShowDetectionLabels(const std::string&, const std::string&, const std::string&) override {}
    std::vector<std::string> Shown;
};

// Each handler the link routes a data line to checks that line. A cable check only parses it,
// since any line may reach that handler.
class THandlers final : public ILoggerLineHandlers {
public:
    explicit THandlers(const TDigitiserHiddenForm& link) : FLink(link) {}
    void CheckCableProblem(const std::string& line) override { Read(line); }
    void LoggerRestarted() override {}
    void ShowZeroValues(const std::string& line) override { DataLine(line); }
    void HandleCalLine(const std::string& line) override { DataLine(line); }
    void HandleDigtiserLine(const std::string& line) override { DataLine(line); }
    void HandlePPDigtiserLine(const std::string& line) override { DataLine(line); }

private:
    void Read(const std::string& line) {
        // The range -1 to 31 reaches positions below the first field and past the last field of a
        // 29-separator line, so out-of-range lookups run too.
        for (int position = -1; position <= 31; ++position)
            (void)GetValueFromDigitiserLine(line, position);
    }
    // A routed line must have 12 or 29 separators and must not be a version line. Its count must
    // also equal the separator count the link has recorded.
    void DataLine(const std::string& line) {
        const int separators = CountSeparators(line);
        Check(separators == 12 || separators == 29);
        Check(line.find("Version") == std::string::npos);
        Check(FLink.SepperatorCharCount == separators);
        Read(line);
    }
    const TDigitiserHiddenForm& FLink;
};

// The receiver's buffer is checked after every chunk, not only at the end, so the cap must hold at
// each step.
std::vector<std::string> Frame(std::string_view bytes, std::size_t chunk) {
    TLineReceiver receiver;
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t n = chunk < bytes.size() ? chunk : bytes.size();
        receiver.Receive(bytes.substr(0, n),
                         [&](const std::string& line) { lines.push_back(line); });
        bytes.remove_prefix(n);
        Check(receiver.RecBuffer.size() <= TLineReceiver::MaxLineLength);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const auto state = static_cast<TSoundingStates>(data[0] % EnumCount<TSoundingStates>);
    // Chunk sizes run from 1 to 64. If data[1] is 200, then 200 % 64 = 8, which gives chunks of 9
    // bytes.
    const std::size_t chunk = 1 + data[1] % 64u;
    // Bit 0 sets InvertDepthPuls, bit 1 sets HighSpeedSampling, and flags % 30 picks the pulse
    // field.
    const std::uint8_t flags = data[2];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);

    // A chunk one byte longer than the input means a single Receive call. That result is the
    // reference for the chunked cut.
    const std::vector<std::string> whole = Frame(bytes, bytes.size() + 1);
    Check(Frame(bytes, chunk) == whole);
    for (const std::string& line : whole) {
        Check(line.size() <= TLineReceiver::MaxLineLength);
        Check(line.find('\r') == std::string::npos);
        (void)ContainsNumberAboveThreshold(line, 45000);
        // If flags is 47, then 47 % 30 = 17, which gives position 18. The position always lies
        // from 1 to 30.
        const int position = 1 + static_cast<int>(flags % 30u);
        const std::string inverted = InvertPulseField(line, position);
        Check(CountSeparators(inverted) == CountSeparators(line));
    }

    TPort port;
    TManualTimeSource time;
    TPrompts prompts;
    TView view;
    TSoundingStateDoor states{state};
    TProcessContext context;
    TAppSettings settings;
    settings.InvertDepthPuls = (flags & 1u) != 0;
    settings.HighSpeedSampling = (flags & 2u) != 0;
    TDigitiserHiddenForm link({port, time, prompts, view, states, context, settings});
    THandlers handlers(link);
    link.SetLineHandlers(&handlers);
    port.Open();
    // The link is started before any data arrives, so the lines are read in the chosen state.
    link.DigitiserStart100or50ms();

    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t n = chunk < rest.size() ? chunk : rest.size();
        port.Data(rest.substr(0, n));
        rest.remove_prefix(n);
        // The clock moves 100 units per byte fed, so a 9-byte chunk moves it by 900.
        time.Advance(static_cast<std::int64_t>(n) * 100);
        // After each chunk the link is told the output has drained, so commands held back by the
        // 3-byte writes can go on.
        if (port.Drained)
            port.Drained();
    }
    // Only the full-scale step shows lines that are no data lines.
    Check(view.Shown.size() <= whole.size());
    if (state != TSoundingStates::sdGetFullScaleCounts)
        for (const std::string& line : view.Shown) {
            const int separators = CountSeparators(line);
            Check(separators == 12 || separators == 29);
        }
    return 0;
}
