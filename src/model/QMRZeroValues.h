#pragma once

// The zero reading of one channel from a legacy zero file, for a new test that
// reuses the zero values of an earlier one.

#include "model/CptTypes.h"

#include <filesystem>
#include <optional>
#include <string>

namespace terravox {

enum class TQMRZeroStatus {
    zsOk,
    // No zero file beside the data file, and none (or more than one, so the
    // right one cannot be told) in the projects folder tree.
    zsNoZeroFile,
    // The zero file holds no zero reading for that source.
    zsNoChannel,
    // The zero file cannot be read or its line is not a zero reading.
    zsUnreadable,
};

struct TQMRZeroValue {
    TQMRZeroStatus Status = TQMRZeroStatus::zsNoZeroFile;
    double Value_mV = 0.0; // 0 unless Status is zsOk
};

// The zero reading before the test of `source` (ch1 ... ch5) in the zero file
// that belongs to the legacy data file `dataFileName` (extension "1xx" gives
// "0xx"). The file is looked for beside the data file; elsewhere in
// `projectsDir` (subfolders included) only when exactly one file of that name
// is there.
TQMRZeroValue GetQMRZeroValuesFromFile(TSignalSource source,
                                       const std::filesystem::path& dataFileName,
                                       const std::filesystem::path& projectsDir);

// The zero file of a legacy file: the extension's first character becomes
// "0" (B.105 belongs to B.005). Looked for beside the file, else the only
// file of that name in `projectsDir` (subfolders included); nothing when
// there is none, or more than one, or the name has no extension.
std::optional<std::filesystem::path> FindTVXZeroFile(const std::filesystem::path& fileName,
                                                     const std::filesystem::path& projectsDir);

// The message for zsNoZeroFile, translated.
std::string QMRZeroFileMissingText();

} // namespace terravox
