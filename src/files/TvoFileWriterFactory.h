#pragma once

// The sounding procedure's own sounding file: a TVO writer for each sounding.

#include "model/SoundingFiles.h"

#include <memory>

namespace terravox {

class IFileMedium;
class TCalDevice;
class TProcessContext;
struct TAppSettings;

class TTvoFileWriterFactory final : public ISoundingFileWriterFactory {
public:
    // All must outlive the factory and its writers; CalDevice may be nullptr.
    // `medium` nullptr writes to this machine's disk.
    TTvoFileWriterFactory(TProcessContext& context, const TAppSettings& settings,
                          TCalDevice* CalDevice, IFileMedium* medium = nullptr)
        : FContext(context), FSettings(settings), FCalDevice(CalDevice), FMedium(medium) {}

    std::unique_ptr<ISoundingFileWriter> CreateSoundingFileWriter() override;

private:
    TProcessContext& FContext;
    const TAppSettings& FSettings;
    TCalDevice* FCalDevice;
    IFileMedium* FMedium;
};

} // namespace terravox
