#include "files/SoundingFileChain.h"

#include "files/TVXLogFile_Import.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace terravox {

TSoundingFileReaders AvailableSoundingFileReaders() {
    // GEF, the legacy files and the foreign family have no reader yet.
    return TSoundingFileReaders{};
}

bool ReadSoundingFile(TCpt& ASounding, const std::filesystem::path& FileName,
                      const TAppSettings& settings, const TSoundingFileReaders& readers) {
    std::string extension = FileName.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension == ".GEF")
        return readers.Gef != nullptr && readers.Gef(ASounding, FileName);
    if (readers.LegacyTvx != nullptr && readers.LegacyTvx(ASounding, FileName))
        return true;
    if (readers.Brx != nullptr && readers.Brx(ASounding, FileName))
        return true;
    return ReadCPT_TALVO_LOGFile(ASounding, FileName, settings);
}

} // namespace terravox
