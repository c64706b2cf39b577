/*
 * Turns ten logger lines of the unloaded cone into zero values for every signal. HandleCalLine
 * fills one slot per channel of the 8-by-10 sample table until CalibrationReady. GetZeroValue
 * averages a channel's slots. StoreZeroValuesStart and StoreZeroValuesEnd share one loop that
 * turns those means into millivolts and writes them into the start or end fields of each signal.
 */
#include "acquisition/ZeroReading.h"

#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <cstddef>

namespace terravox {

bool TZeroSampleStore::HandleCalLine(std::string_view line) {
    if (CalibrationReady())
        return false;
    const auto sample = static_cast<std::size_t>(FCount);
    for (int channel = 1; channel <= ChannelCount; ++channel)
        FSamples[static_cast<std::size_t>(channel - 1)][sample] =
            static_cast<float>(GetValueFromDigitiserLine(line, channel));
    ++FCount;
    return true;
}

float TZeroSampleStore::GetZeroValue(int channel) const {
    if (channel < 1 || channel > ChannelCount)
        return 0.0f;
    double sum = 0.0;
    for (float counts : FSamples[static_cast<std::size_t>(channel - 1)])
        sum += counts;
    // Sums all ten slots and divides by SampleCount rather than by FCount; ten readings of 500
    // counts give 5000 / 10 = 500.
    return static_cast<float>(sum / SampleCount);
}

template <class Store> void TZeroSampleStore::StoreZeroValues(TCpt& sounding, Store store) const {
    const double countsPerMv = sounding.Context().CountsTo_mV;
    for (const auto& signal : sounding.SignalList()) {
        // Value 2 reads the field before p, so a signal on field 1 asks for channel 0, which
        // GetZeroValue answers with 0.
        const int p = ChannelIDToDataStringPos(signal->SignalSource);
        store(*signal, static_cast<float>(GetZeroValue(p) / countsPerMv),
              static_cast<float>(GetZeroValue(p - 1) / countsPerMv));
    }
}

void TZeroSampleStore::StoreZeroValuesStart(TCpt& sounding) const {
    StoreZeroValues(sounding, [](TSignal& s, float value1, float value2) {
        s.ZeroValue1Start_mv = value1;
        s.ZeroValue2Start_mv = value2;
    });
}

void TZeroSampleStore::StoreZeroValuesEnd(TCpt& sounding) const {
    StoreZeroValues(sounding, [](TSignal& s, float value1, float value2) {
        s.ZeroValue1End_mv = value1;
        s.ZeroValue2End_mv = value2;
    });
}

} // namespace terravox
