#pragma once

// The own sounding file (".TVO"): the header at the start and, complete, at
// the end; one data record per stored sample; the dissipation sections.

#include "acquisition/SoundingStates.h"
#include "model/CPTclass.h"

#include <memory>
#include <string>
#include <string_view>

namespace terravox {

class TCalDevice;
class TProcessContext;
struct TAppSettings;

// What the writer works with; all must outlive it.
struct TTvoWriterSeams {
    TProcessContext& Context;
    const TAppSettings& Settings;
    // "N.A." for the zero values after the test while the state is sdZeroCal.
    const TSoundingStates& SoundingStates;
    // The calibration device of the selected instrument; its sections go into
    // the header. May be nullptr (no calibration sections).
    TCalDevice* CalDevice = nullptr;
};

// Writes the sounding file of one sounding, named from its FileName. Every
// call leaves a complete, readable file on disk; a failure throws TFileError
// and leaves the file as it was before the call.
class TTvoFileWriter final : public ICptSoundingFileWriter {
public:
    explicit TTvoFileWriter(const TTvoWriterSeams& seams);
    ~TTvoFileWriter() override;
    TTvoFileWriter(const TTvoFileWriter&) = delete;
    TTvoFileWriter& operator=(const TTvoFileWriter&) = delete;

    // All header entries, the calibration sections, "conestats", the zero
    // shifts and the data format; `BeforeStart` writes "N.A." for the times
    // at the end and "Samples" = 0.
    void WriteCPT_TALVO_LOGFile_header(const TCpt& ASounding, bool BeforeStart);
    // One data record (WriteCPT_TALVO_LOGFile_dataline).
    void WriteDataRecord(const TCpt& ASounding, std::string_view RawDigString, double Depth,
                         double PenetrationLength) override;
    // Nothing when the sounding has no dissipation test.
    void WritePPDT_header(const TCpt& ASounding, double Depth_cm);
    void WritePPDT_Data_log(const TCpt& ASounding);

private:
    struct TState;
    TTvoWriterSeams FSeams;
    std::unique_ptr<TState> FState;
};

} // namespace terravox
