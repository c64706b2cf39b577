#pragma once

#include "model/SoundingFiles.h"

namespace terravox {

// The zero readings before the test of an earlier sounding, for the zero page:
// from a sounding file (".TVO") or a GEF file, all of them or none.
class TZeroValuesFileReader final : public IZeroValuesFileReader {
public:
    bool ReadTVOZeroValues(const std::filesystem::path& file, TCpt& ACpt) override;
    bool ReadGEFZeroValues(const std::filesystem::path& file, TCpt& ACpt) override;
};

} // namespace terravox
