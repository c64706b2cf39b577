#pragma once

// The legacy zero (".000") and data (".100") files of a sounding.

#include "model/SoundingFiles.h"

#include <memory>
#include <string>
#include <vector>

namespace terravox {

class IFileMedium;
class TProcessContext;
struct TAppSettings;

// The exponent form of the zero file's scale factors: a blank or "-", seven
// significant digits and a four-digit exponent (" 2.500000E-0002").
std::string TVXExponentText(double value);
// One data line: eight channel counts, the sample number twice, the seconds
// and hundredths, each followed by "|" (WriteTVXOneFileLine).
std::string WriteTVXOneFileLine(const TTVXDataLine& line);
// The channel mask of the zero file for a signal-set code ("X X X X - - - -").
std::string TVXChannelMask(TTVXConeSignals code);

// The zero file as far as it is known when the test starts, and the part
// added when it ends. Single-line fields never carry a line break.
std::vector<std::string> TVXZeroFileStartLines(TCpt& ASounding, const TProcessContext& context,
                                               const TAppSettings& settings);
std::vector<std::string> TVXZeroFileEndLines(const TCpt& ASounding, const TProcessContext& context);

// Writes both files. The zero file is replaced whole at the start and again
// at the end (start part and end part together), so a step that is tried
// again never doubles a part and a lost file comes back whole. Each data line
// is one append, flushed; a line that cannot be written is taken out again,
// so the file never holds half a line.
class TTvxLegacyFiles final : public ILegacyTvxFiles {
public:
    // All must outlive the writer; `medium` nullptr writes to this machine's disk.
    TTvxLegacyFiles(TProcessContext& context, const TAppSettings& settings,
                    IFileMedium* medium = nullptr);
    ~TTvxLegacyFiles() override;
    TTvxLegacyFiles(const TTvxLegacyFiles&) = delete;
    TTvxLegacyFiles& operator=(const TTvxLegacyFiles&) = delete;

    // The cone's total metres are taken as the sounding holds them, not
    // reloaded from the calibration file: a file converted later has them
    // from its own cone statistics.
    void KeepTotalMeters() { FReloadTotalMeters = false; }

    void WriteTVXZeroFileStart(TCpt& ASounding) override;
    // Writes nothing: the sounding puts the predrilling lines in the data file
    // itself (TCpt::AddZeroLines), exactly when it holds those rows.
    void AddZeroLinesToOneFile(TCpt& ASounding) override;
    // Reloads the cone's total metres from its calibration file first.
    void WriteTVXZeroFileEnd(TCpt& ASounding) override;
    void WriteTVXOneFileLineAndClose(const TCpt& sounding, const std::string& FileName) override;

private:
    IFileMedium& Medium();

    TProcessContext& FContext;
    const TAppSettings& FSettings;
    std::unique_ptr<IFileMedium> FLocalDisk;
    IFileMedium* FMedium;
    bool FReloadTotalMeters = true;
};

} // namespace terravox
