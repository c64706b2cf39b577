#include "acquisition/AcquisitionBuilder.h"

#include "acquisition/SoundingProcedure.h"
#include "files/TvoFileWriterFactory.h"
#include "files/ZeroValuesFileReader.h"

#include <stdexcept>

namespace terravox {

TAcquisition::TAcquisition(TAcquisitionSetup setup) {
    TSoundingProcedureSeams& seams = setup.Seams;
    if (seams.SoundingFileFactory || seams.ZeroValuesReader)
        throw std::logic_error("the sounding file and zero values readers are the builder's own");
    FSoundingFiles = std::make_unique<TTvoFileWriterFactory>(seams.Context, seams.Settings,
                                                             setup.CalDevice, setup.Medium);
    FZeroValues = std::make_unique<TZeroValuesFileReader>();
    seams.SoundingFileFactory = FSoundingFiles.get();
    seams.ZeroValuesReader = FZeroValues.get();
    FProcedure = std::make_unique<TSoundingProcedure>(seams);
}

TAcquisition::~TAcquisition() = default;

std::unique_ptr<TAcquisition> BuildAcquisition(TAcquisitionSetup setup) {
    return std::make_unique<TAcquisition>(std::move(setup));
}

} // namespace terravox
