#pragma once

// Reading a sounding from the legacy zero and data files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace terravox {

class TCpt;
struct TAppSettings;

// The chosen file with the first character of its extension replaced by "0"
// (zero file) or "1" (data file); nothing without an extension.
std::optional<std::filesystem::path> GetNulFileName(const std::filesystem::path& FileName);
std::optional<std::filesystem::path> GetOneFileName(const std::filesystem::path& FileName);

// The zero file, then the data file, into an empty sounding. False, with the
// sounding to be thrown away, when either cannot be read. Only names whose
// extension starts with "0" or "1" are legacy files. Opening a file never
// changes the settings; the sounding's FileName stays as it was.
bool ImportTVX(TCpt& ASounding, const std::filesystem::path& FileName,
               const TAppSettings& settings);
// The header part of the zero file and the signals it implies; a zero file
// that is not beside the chosen file is looked for in the projects folder.
bool LoadTVXZeroFile(const std::filesystem::path& FileName, TCpt& ASounding,
                     const TAppSettings& settings);
// Every line of the data file as one sample; an empty file gives one sample
// of zeros. A last line cut short (no line end, no closing "|") is skipped.
bool LoadTVXOneFile(const std::filesystem::path& FileName, TCpt& ASounding);

// One line of the zero file's list of dissipation files.
struct TTVXDissipationEntry {
    // As written (the name the test had when it was made).
    std::string FileName;
    // The file itself: the last part of the name, in the zero file's
    // folder; empty for a name that names no file there.
    std::filesystem::path File;
    std::int64_t Depth_cm = 0;
    std::string StartTime;
};
// The dissipation files the zero file of `FileName` lists, in their order;
// lines that are not "name,depth,time" are passed over. Nothing when the
// zero file cannot be read.
std::vector<TTVXDissipationEntry> ReadTVXDissipationList(const std::filesystem::path& FileName,
                                                         const TAppSettings& settings);

// Largest legacy file read; a sounding of hundreds of metres is far smaller.
inline constexpr std::uintmax_t MaxTVXFileBytes = 64u * 1024u * 1024u;

} // namespace terravox
