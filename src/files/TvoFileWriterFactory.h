#pragma once

// The sounding procedure's own sounding file: a TVO writer for each sounding.

#include "acquisition/SoundingProcedureSeams.h"
#include "acquisition/SoundingStates.h"

#include <memory>

namespace terravox {

class IFileMedium;
class TCalDevice;
class TProcessContext;
struct TAppSettings;

// The header at the start names the zero values after the test "N.A." while
// the procedure is still accepting the zero reading, so the factory reads the
// procedure's state: make the procedure first, then this factory with its
// SoundingStates, and hand it over with SetSoundingFileFactory.
class TTvoFileWriterFactory final : public ISoundingFileWriterFactory {
public:
    // All must outlive the factory and its writers; CalDevice may be nullptr.
    // `medium` nullptr writes to this machine's disk.
    TTvoFileWriterFactory(TProcessContext& context, const TAppSettings& settings,
                          const TSoundingStates& SoundingStates, TCalDevice* CalDevice,
                          IFileMedium* medium = nullptr)
        : FContext(context), FSettings(settings), FSoundingStates(SoundingStates),
          FCalDevice(CalDevice), FMedium(medium) {}

    std::unique_ptr<ISoundingFileWriter> CreateSoundingFileWriter() override;

private:
    TProcessContext& FContext;
    const TAppSettings& FSettings;
    const TSoundingStates& FSoundingStates;
    TCalDevice* FCalDevice;
    IFileMedium* FMedium;
};

} // namespace terravox
