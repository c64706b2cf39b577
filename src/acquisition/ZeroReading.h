#pragma once

#include <array>
#include <string_view>

namespace terravox {

class TCpt;

// The zero reading of the unloaded cone: ten logger lines, fields 1 to 8
// kept per channel and averaged into every signal's zero values.
class TZeroSampleStore {
public:
    static constexpr int SampleCount = 10;
    static constexpr int ChannelCount = 8;

    void Clear() { FCount = 0; }
    // Takes fields 1 to 8 of the line as the next sample; false (line ignored)
    // when the reading is complete already, so the caller stops the logger.
    bool HandleCalLine(std::string_view line);
    bool CalibrationReady() const { return FCount >= SampleCount; }
    int Count() const { return FCount; }
    // Mean counts of channel 1 to 8 over the ten samples; 0 for any other channel.
    float GetZeroValue(int channel) const;

    // Into every signal of the sounding, in millivolts: value 1 from the
    // signal's own field, value 2 from the field before it.
    void StoreZeroValuesStart(TCpt& sounding) const;
    void StoreZeroValuesEnd(TCpt& sounding) const;

private:
    template <class Store> void StoreZeroValues(TCpt& sounding, Store store) const;

    std::array<std::array<float, SampleCount>, ChannelCount> FSamples{};
    int FCount = 0;
};

} // namespace terravox
