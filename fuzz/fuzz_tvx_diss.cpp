// Arbitrary bytes as a legacy dissipation file: the reader must not crash,
// and gives at most one sample per line.
#include "FuzzScratchDir.h"
#include "base/TextFile.h"
#include "files/TVXDissipationFile.h"
#include "files/TVXLogFile_Import.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace terravox;
    // The scratch folder is made once per process. F.D01 is replaced for every input.
    static const fuzz::TScratchDir scratch("dnn", "F.D01");
    const std::string bytes(data, data + size);
    ReplaceFileAtomically(scratch.File(), bytes);

    // The returned name is not used. The call only has to survive any bytes.
    GetTVX0FileNameFromPPD(scratch.File());
    TProcessContext context;
    // The chart is loaded into a sounding that holds one u2 signal on ch3, with a single
    // calibration value of 0.01.
    TCpt sounding(context);
    auto u2 = std::make_unique<TSignal>(context);
    u2->SignalIdent = TSignalIdent::u2;
    u2->SignalSource = TSignalSource::ch3;
    auto calibration = std::make_unique<TChanCal>();
    calibration->ChannelCal.Get()->SingleCalValue = 0.01;
    u2->SetCalDataPoint(std::move(calibration));
    sounding.AddSignal(std::move(u2));
    TPPDTest test;
    TPPDStatusTexts status;
    if (LoadPPDTVXFileChart(test, sounding, scratch.File(), &status)) {
        // LF and CR are counted apart, so the bound is generous. For "a\r\nb" it gives 1 + 1 + 1 =
        // 3, while the text holds two lines.
        const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
                           static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r')) +
                           1;
        if (test.SampleCount() > lines)
            std::abort();
    }
    return 0;
}
