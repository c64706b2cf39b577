/*
 * Opens a sounding file with the first reader that accepts it. A ".GEF" extension in any ASCII
 * case goes to the GEF reader alone. Any other file is offered in turn to the legacy,
 * foreign-family and own log-file readers.
 */
#include "files/SoundingFileChain.h"

#include "base/AsciiCase.h"
#include "files/BrontixImport.h"
#include "files/GEF_Import.h"
#include "files/TVXLogFile_Import.h"
#include "files/TVXimport.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace terravox {

// Fills all three reader slots. A caller can pass a struct with some slots left nullptr to skip
// those formats.
TSoundingFileReaders AvailableSoundingFileReaders() {
    TSoundingFileReaders readers;
    readers.Gef = ReadGEFSoundingFile;
    readers.LegacyTvx = &ImportTVX;
    readers.Brx = &ImportBrontix;
    return readers;
}

TSoundingFileKind ReadSoundingFile(TCpt& ASounding, const std::filesystem::path& FileName,
                                   const TAppSettings& settings, TTvoReadResult* tvo,
                                   const TSoundingFileReaders& readers) {
    using enum TSoundingFileKind;
    const std::string extension = AsciiUpper(FileName.extension().string());
    if (extension == ".GEF")
        return readers.Gef != nullptr && readers.Gef(ASounding, FileName) ? sfGef : sfNone;
    // The order matters because the first reader that returns true wins and the later ones are
    // never called.
    if (readers.LegacyTvx != nullptr && readers.LegacyTvx(ASounding, FileName, settings))
        return sfLegacyTvx;
    if (readers.Brx != nullptr && readers.Brx(ASounding, FileName))
        return sfBrx;
    // The log-file reader is called directly rather than through `readers`, so it is tried last
    // whenever the others decline.
    return ReadCPT_TALVO_LOGFile(ASounding, FileName, settings, tvo) ? sfTvo : sfNone;
}

} // namespace terravox
