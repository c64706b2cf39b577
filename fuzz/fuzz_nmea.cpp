// Arbitrary bytes from a GPS receiver: the receiver must cut the same lines
// whatever the chunking and never hold more than its cap, and the handling
// must never crash nor put a position on the page without a checked sentence.
#include "acquisition/CptInfoPage.h"
#include "acquisition/GpsPosition.h"
#include "acquisition/NmeaReceiver.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace terravox;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::vector<TNmeaLine> Cut(std::string_view bytes, std::size_t chunk) {
    TNmeaReceiver receiver;
    std::vector<TNmeaLine> lines;
    const auto keep = [&](const TNmeaLine& line) {
        Check(line.Text.size() <= TNmeaReceiver::MaxLineLength);
        lines.push_back(line);
    };
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        receiver.Receive(bytes.substr(at, chunk), keep);
    receiver.Flush(keep);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the chunk size and the settings.
    const std::size_t chunk = data[0] % 17 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<TNmeaLine> whole = Cut(bytes, bytes.size() + 1);
    const std::vector<TNmeaLine> chunked = Cut(bytes, chunk);
    Check(whole.size() == chunked.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        Check(whole[i].Text == chunked[i].Text && whole[i].Check == chunked[i].Check &&
              whole[i].LineNumber == chunked[i].LineNumber);

    TAppSettings settings;
    settings.GPS_Use_POS_Str_bool = (data[0] & 0x80) != 0;
    settings.DistanceTowerGPSAntenna = data[0] & 0x40 ? 2.0 : 1e308;
    settings.AngleBetweenGPS = data[0] & 0x20 ? 45.0 : 0.0;
    TProcessContext context;
    TInfoFieldsPage page;
    TGpsReceiver receiver(settings, context);
    bool checkedPosition = false;
    receiver.SetObserver([&](const TNmeaLine& line, TGpsOutcome outcome) {
        if (outcome == TGpsOutcome::goPosition) {
            Check(line.Check == TNmeaCheck::ncOk ||
                  (settings.GPS_Use_POS_Str_bool && line.Check == TNmeaCheck::ncMissing));
            checkedPosition = true;
        }
    });
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        receiver.ApdGPSComPortTriggerAvail(bytes.substr(at, chunk), &page);
    receiver.EndOfInput(&page);
    if (!checkedPosition)
        Check(page.Shown.CoorNorthSouth == TCptInfoFields{}.CoorNorthSouth);
    return 0;
}
