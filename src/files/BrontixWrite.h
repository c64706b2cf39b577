#pragma once

// The foreign data-file family (".BRX"): a raw file appended sample by
// sample while a test runs, and a processed file written once at the end.
// Writers throw TFileError; each leaves its file whole (the header and the
// processed file are replaced at once, every other part is one flushed
// append).

#include "model/CptTypes.h"
#include "model/SoundingFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

class TPPDTest;
struct TAppSettings;
struct TDispValue;

enum class TBrontixFileKind { ft_RAW, ft_MOD };

// "<base>_RAW.BRX" or "<base>_MOD.BRX" from a sounding's file name: the
// extension at the end is replaced. A name ending in "_RAW.BRX" (any case)
// gives itself for the raw kind and its "_MOD.BRX" twin for the processed one.
std::string GetBrontixFileName(std::string_view FileName, TBrontixFileKind kind);

// What the cone type code is made of.
struct TBrontixConeParts {
    TConeType ConeType = TConeType::ctCompression;
    double TipArea = 0.0; // cm²
    std::string ConeSerialnr;
    // The code stored in the cone information from its calibration.
    TTVXConeSignals CalibrationSet = TTVXConeSignals::NoSignals;
    // The code of the sounding as it is now.
    TTVXConeSignals Set = TTVXConeSignals::NoSignals;
    // The settings use the pore pressure.
    bool WithU = true;
};
TBrontixConeParts BrontixConeParts(const TCpt& ASounding, const TAppSettings& settings);
std::string BrontixConeText(const TBrontixConeParts& parts);
std::string BrontixConeTypeCode(const TBrontixConeParts& parts);

// The cone text: kind letter and tip area, "-", the signal set's short code.
std::string GetVirtualConeTypeStrRoutBrontix(const TCpt& ASounding, const TAppSettings& settings);
// The "cone type=" code the other system knows the cone by.
std::string GetBrontixConeTypeString(const TCpt& ASounding, const TAppSettings& settings);

// The texts of the file's parts, as lines without line ends.
std::vector<std::string> BrontixCptInfoLines(const TCpt& ASounding, const TAppSettings& settings);
// The live record of the newest sample at `PenetrationLength` metres.
std::string BrontixCPTdataLine(const TCpt& ASounding, double PenetrationLength);
std::string BrontixPPDInfoLine(const TPPDTest& APPD);
// Nothing for a sample less than a second after the start of the test.
std::optional<std::string> BrontixPPDdataLine(const TPPDTest& APPD, const TDispValue& sample);
std::vector<std::string> BrontixPPDEndLines();
std::vector<std::string> BrontixZeroValueEndLines(const TCpt& ASounding);
// The whole processed file.
std::vector<std::string> BrontixFileLines(const TCpt& ASounding, const TAppSettings& settings);

// A record is written only at depths (whole centimetres, rounded) that are a
// multiple of the data interval.
bool IsBrontixRecordDepth(double length_m, const TAppSettings& settings);

// The file operations; `kind` chooses the file named from the sounding.
void WriteBrontixCptInfo(const TCpt& ASounding, const TAppSettings& settings,
                         TBrontixFileKind kind);
void WriteBrontixCPTdataLine(const TCpt& ASounding, const TAppSettings& settings,
                             TBrontixFileKind kind, double PenetrationLength);
// One record per whole centimetre of a finished sounding, appended; the
// processed file is written by WriteBrontixFile instead.
void WriteBrontixCPTdataLineFromACPT(const TCpt& ASounding, TBrontixFileKind kind,
                                     std::int64_t Depth_cm);
// The parts of a dissipation block, appended to the raw file of the test's
// sounding (`FileName` is that sounding's file name).
void WriteBrontixPPDInfo(const TPPDTest& APPD, std::string_view FileName);
// The test's newest stored sample.
void WriteBrontixPPDdataLine(const TPPDTest& APPD, std::string_view FileName);
void WriteBrontixPPDEnd(const TPPDTest& APPD, std::string_view FileName);
void WriteBrontixZeroValueEnd(const TCpt& ASounding, TBrontixFileKind kind);
// The complete file of a finished sounding, replaced at once.
void WriteBrontixFile(const TCpt& ASounding, const TAppSettings& settings, TBrontixFileKind kind);

// The family as the procedure uses it: the raw file during a test, the raw
// file's end and the processed file at the end. The raw file's end goes in
// once per sounding, however often a failing end step is tried again.
class TBrxFiles final : public IBrxFiles {
public:
    // The settings must outlive the writer.
    explicit TBrxFiles(const TAppSettings& settings) : FSettings(settings) {}

    void WriteTestInformation(const TCpt& ASounding) override;
    void WriteBrontixCPTdataLine(const TCpt& ASounding, double PenetrationLength) override;
    void WriteEndOfTest(const TCpt& ASounding) override;
    void WritePPDInfo(const TCpt& ASounding, const TPPDTest& APPD) override {
        WriteBrontixPPDInfo(APPD, ASounding.FileName);
    }
    void WritePPDdataLine(const TCpt& ASounding, const TPPDTest& APPD) override {
        WriteBrontixPPDdataLine(APPD, ASounding.FileName);
    }
    void WritePPDEnd(const TCpt& ASounding, const TPPDTest& APPD) override {
        WriteBrontixPPDEnd(APPD, ASounding.FileName);
    }

private:
    const TAppSettings& FSettings;
    // The raw file whose after-test part is written.
    std::string FRawEndWritten;
};

} // namespace terravox
