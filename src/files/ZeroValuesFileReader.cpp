/*
 * Implements the zero-value reader by passing each file to the matching sounding-log or GEF import
 * routine and reporting success.
 */
#include "files/ZeroValuesFileReader.h"

#include "files/GEF_Import.h"
#include "files/TVXLogFile_Import.h"

namespace terravox {

bool TZeroValuesFileReader::ReadTVOZeroValues(const std::filesystem::path& file, TCpt& ACpt) {
    // The && short-circuits, so a file that IsItATVXLogfileFile rejects never reaches
    // InitZeroValues_TVO_File.
    return IsItATVXLogfileFile(file) && InitZeroValues_TVO_File(ACpt, file);
}

bool TZeroValuesFileReader::ReadGEFZeroValues(const std::filesystem::path& file, TCpt& ACpt) {
    return GetGEFZeroValuesFromFile(ACpt, file);
}

} // namespace terravox
