#pragma once

// The zero page of the sounding window: live values of the unloaded cone,
// the zero readings before and after the test, their comparison with the
// calibration and the choice of zero values from an earlier file.

#include "acquisition/SoundingStates.h"
#include "model/CptTypes.h"
#include "model/QMRZeroValues.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terravox {

class IPrompts;
class IZeroValuesFileReader;
class TCpt;
class TDigitiserHiddenForm;
class TSignal;
class TZeroSampleStore;
struct TAppSettings;

// What the zero page shows; the sounding window implements it.
class IZeroPageView {
public:
    virtual ~IZeroPageView() = default;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetGroupCaption(const std::string& text) = 0;
    virtual void SetMessage(const std::string& text) = 0;
    virtual void ClearGrid() = 0;
    virtual void SetCell(int col, int row, const std::string& text) = 0;
    virtual void SetColumnWidth(int col, int pixels) = 0;
    // The end-of-test instructions, one entry per line.
    virtual void ShowInstructions(const std::vector<std::string>& lines, bool visible) = 0;
    virtual void SetProgress(int position, int maximum) = 0;
    virtual bool UsePrevZerosTicked() const = 0;
    virtual void SetUsePrevZerosTick(bool ticked) = 0;
    virtual void EnableZeroReadingButton(bool enabled) = 0;
    virtual void ShowBackButton(bool visible) = 0;
    virtual void ShowZeroPage() = 0;
    virtual void HideCableProblemWindow() = 0;
    // Back to the test information: "Start CPT" disabled, the information page
    // shown, "Instruments" enabled and the GPS port reopened where GPS is used.
    virtual void BackToInformationPage() = 0;
};

// The file dialog for zero values of an earlier test.
class IZeroFileChooser {
public:
    struct TFilter {
        std::string Description;
        std::string Pattern;
    };
    virtual ~IZeroFileChooser() = default;
    // The chosen file, or nothing when the operator cancels.
    virtual std::optional<std::filesystem::path>
    ChooseFile(const std::string& title, const std::filesystem::path& startDir,
               const std::vector<TFilter>& filters) = 0;
};

// What the zero page works with; all must outlive it. FileReader may be
// nullptr: sounding and GEF files then count as unreadable.
struct TZeroPageSeams {
    IZeroPageView& View;
    IPrompts& Prompts;
    IZeroFileChooser& FileChooser;
    TDigitiserHiddenForm& Link;
    TZeroSampleStore& Store;
    TSoundingStateDoor& SoundingStates;
    TAppSettings& Settings;
    IZeroValuesFileReader* FileReader = nullptr;
};

class TZeroPage {
public:
    static constexpr int ColumnCount = 14;
    static constexpr int FirstDataRow = 2;

    explicit TZeroPage(const TZeroPageSeams& seams) : FSeams(seams) {}

    // Opens the page before the test for the template record, which must
    // outlive the page's use of it (until "Back" or the next InitCone).
    void StartsdZeroValue(TCpt& ACpt, const std::string& stateDescription);
    // Empties the grid and fills the parameter names and calibration zeros.
    void InitCone(TCpt& ACpt, const std::string& stateDescription);
    // Shows the page after the test, with the instructions for the operator.
    void ShowZeroPageAfterTest();
    // Live display of one logger line.
    void ShowZeroValues(const std::string& AValue);

    // "Zero reading" (in sdZeroValues and sdWaitForPullingRots) and "Back"
    // (before the test only); other states ignore them.
    void CalibrateButtonClick();
    void BackZeroBeforeButtonClick();

    void StartCalibrationBefore();
    void StartCalibrationAfter();
    // One zero sample; lines beyond the tenth stop the logger.
    void HandleCalLine(const std::string& AValue);
    bool CalibrationReady() const;

    // The zero reading before the test may be accepted: ten samples are in,
    // or the values come from a file.
    bool ZeroReadingBeforeComplete() const;
    // Stores and shows the zero values before the test and, with
    // `zeroWarnings`, checks their drift. False when the operator stopped the
    // test; true after the operator was told to position the cone.
    bool AcceptZeroReadingBefore(bool zeroWarnings);
    // When ten samples are in after the test: stores and shows them, state
    // sdInfoAfter, and true.
    bool AcceptZeroReadingAfter(TCpt& ASounding);

    void ShowZeroStartValues(const TCpt& ACpt);
    void ShowZeroendValues(const TCpt& ACpt);

    // Drawn red: a deviation beyond the limits on the qc, fs or u row.
    bool CellIsRed(int col, int row) const;
    // Texts of the grid as last set; empty for cells never set.
    const std::string& Cell(int col, int row) const;

    // The zero values before the test come from an earlier file.
    bool UsePrevZeros = false;

    double Dev_qc_pr = 0.0;
    double Dev_fs_pr = 0.0;
    double Dev_U_pr = 0.0;
    double Dev_qc_during_pr = 0.0;
    double Dev_fs_during_pr = 0.0;
    double Dev_U_during_pr = 0.0;

private:
    void SetCell(int col, int row, const std::string& text);
    void ClearGrid();
    void SetHeaders();
    void FitColumnWidths();
    // The grid row of a signal; nothing for a signal the page does not show.
    std::optional<int> RowOf(const TSignal& signal) const;
    bool ReadZeroValuesFromFile();
    TQMRZeroStatus ReadTVXZeroValues(const std::filesystem::path& file);
    void ZeroValuesFileNotUsed(const std::string& reason, bool error = false);
    void StartLogger();

    TZeroPageSeams FSeams;
    TCpt* FCpt = nullptr;
    std::map<const TSignal*, int> FRows;
    std::map<std::pair<int, int>, std::string> FCells;
};

// Parameter name of a signal in the zero grid; empty for a signal the grid
// does not show on logger channels 1 to 8.
std::string ZeroGridParameterName(const TSignal& signal, TConeType coneType);

} // namespace terravox
