#pragma once

// Opening a sounding from disk: the readers are tried in a fixed order, and a
// file that names itself GEF is read as GEF only.

#include <filesystem>

namespace terravox {

class TCpt;
struct TAppSettings;
struct TTvoReadResult;

// Which reader took a file.
enum class TSoundingFileKind { sfNone, sfGef, sfLegacyTvx, sfBrx, sfTvo };

// The readers of the formats that have one; each later format adds its
// reader here. A reader that fails leaves the sounding to the next one.
struct TSoundingFileReaders {
    bool (*Gef)(TCpt& ASounding, const std::filesystem::path& FileName) = nullptr;
    bool (*LegacyTvx)(TCpt& ASounding, const std::filesystem::path& FileName,
                      const TAppSettings& settings) = nullptr;
    bool (*Brx)(TCpt& ASounding, const std::filesystem::path& FileName) = nullptr;
};

// The readers this build has.
TSoundingFileReaders AvailableSoundingFileReaders();

// Reads `FileName` into an empty sounding: ".GEF" (any case) with the GEF
// reader alone; anything else with the legacy reader, then the foreign
// family's, then the own sounding file's (which fills `tvo` when given).
// sfNone when no reader took it.
TSoundingFileKind
ReadSoundingFile(TCpt& ASounding, const std::filesystem::path& FileName,
                 const TAppSettings& settings, TTvoReadResult* tvo = nullptr,
                 const TSoundingFileReaders& readers = AvailableSoundingFileReaders());

} // namespace terravox
