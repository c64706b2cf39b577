/*
 * Drives the zero-reading page of a test. It builds a grid with one row per measured signal and
 * fills it live from each logger line. It takes the zero readings before and after the test
 * through the sample store, then shows the stored zeros and their drift. Rows are keyed in FRows
 * by the addresses of the page sounding's signals, and cells are mirrored in FCells so that column
 * widths can be fitted from their text. The Dev_ fields hold the percentages that CellIsRed
 * compares with the 2 % and 1 % limits. The button handlers check the procedure state first and
 * move it on through the state door.
 */
#include "acquisition/ZeroPage.h"

#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/ZeroDriftRoutines.h"
#include "acquisition/ZeroReading.h"
#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/DigitiserLine.h"
#include "model/ProcessContext.h"
#include "model/QMRZeroValues.h"
#include "model/SignalClass.h"
#include "model/SignalDisplayValues.h"
#include "model/SoundingFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace terravox {

namespace {

using I = TSignalIdent;
using S = TSoundingStates;

// Estimated pixels per character when sizing columns; e.g. a cell of 12 characters makes its
// column 84 px wide.
constexpr int CharWidthPx = 7;
// Channels 9 to 25 get rows after the rows of the fixed channels, in signal-list order, and only
// when the signal is stored.
constexpr int FirstExtraChannel = 9;
constexpr int LastExtraChannel = 25;

std::string Fixed(const TSignal& s, double value, int decimals) {
    return FloatToStrF(value, TFloatFormat::ffFixed, 15, decimals, s.Context().DecimalSeparator);
}

// Characters of a UTF-8 text ("°" is one).
std::size_t CharacterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting only the other bytes counts
        // code points; e.g. "°C", three bytes, counts as 2.
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

int ChannelOf(const TSignal& s) {
    return ChannelIDToDataStringPos(s.SignalSource);
}

// The unit after a deviation in engineering units.
std::string DeviationUnit(const TSignal& s) {
    switch (s.SignalIdent) {
    case I::qc:
    case I::qc_a:
    case I::fs:
    case I::fs_SubCone:
    case I::u1:
    case I::u2:
    case I::u3:
        return " MPa";
    case I::Qt_a:
    case I::Qt_Hydr:
    case I::Qst:
    case I::Qt:
        return " kN";
    case I::Temperature:
        return " \u00B0C";
    case I::i_res:
    case I::i_x:
    case I::i_y:
        return " \u00B0";
    case I::Aux1:
    case I::Aux2:
    case I::MagX:
    case I::MagY:
    case I::MagZ:
        // Auxiliary and magnetometer signals take the engineering unit of their signal identity.
        return " " + GetSignalEngUnitStr(s.SignalIdent);
    case I::ffd_signal1:
    case I::ffd_signal2:
        return " mV";
    default:
        return {};
    }
}

std::string EngText(const TSignal& s, double value) {
    return MyFormatFloatToStr(s.FormatId, value, s.Context().DecimalSeparator) + DeviationUnit(s);
}

// Per cent of the calibration's full scale; 100 when there is none.
double PercentOfFullScale(const TSignal& s, double mV) {
    const double fullScale = s.GetFullScaleValue();
    // A zero or non-finite full scale returns 100 instead of dividing by it; otherwise e.g. 0.5 mV
    // on a 25 mV full scale gives 2 %.
    if (fullScale == 0.0 || !std::isfinite(fullScale))
        return 100.0;
    const double percent = std::fabs(mV) / fullScale * 100.0;
    return std::isfinite(percent) ? percent : 100.0;
}

std::string UnloadedConeMessage() {
    return tr("Make sure the cone / measuring head is unloaded when taking the zero-reading.");
}

bool IsPorePressure(I id) {
    return id == I::u1 || id == I::u2 || id == I::u3;
}

} // namespace

std::string ZeroGridParameterName(const TSignal& signal, TConeType coneType) {
    const int channel = ChannelOf(signal);
    const I id = signal.SignalIdent;
    // On a disc-friction auto cone the channel-1 signal is named for both qc and fs.
    if (coneType == TConeType::ctDiscFrictionAuto && channel == 1 &&
        (id == I::qc || id == I::qc_a || id == I::fs_a))
        return tr("qc/fs");
    switch (id) {
    case I::qc:
    case I::qc_a:
        return tr("qc");
    case I::fs:
    case I::fs_SubCone:
        return tr("fs");
    case I::Qst:
        return tr("Qst");
    case I::Qt_a:
    case I::Qt:
        return tr("Qt Mech.");
    case I::u2:
        return tr("U");
    case I::Qt_Hydr:
        return tr("Qt Hydr.");
    case I::i_res:
        return tr("Inc.");
    case I::i_x:
        return tr("Inc. X");
    case I::i_y:
        return tr("Inc. Y");
    case I::ffd_signal1:
        return tr("FFD1");
    case I::ffd_signal2:
        return tr("FFD2");
    case I::Temperature:
        // Temperature on channel 3 is named "Temp.", on any other channel "T".
        return channel == 3 ? tr("Temp.") : tr("T");
    case I::Aux1:
        return tr("Aux1");
    case I::MagX:
        return tr("Mag. X");
    case I::MagY:
        return tr("Mag. Y");
    case I::MagZ:
        return tr("Mag. Z");
    default:
        // An empty name makes InitCone leave a signal of channels 1 to ChannelCount out of the
        // grid.
        return {};
    }
}

// ---- The grid ----

void TZeroPage::SetCell(int col, int row, const std::string& text) {
    // Cells are kept here as well as in the view, because FitColumnWidths reads their text back.
    FCells[{col, row}] = text;
    FSeams.View.SetCell(col, row, text);
}

const std::string& TZeroPage::Cell(int col, int row) const {
    // A static empty string lets a cell that was never set be returned by reference.
    static const std::string empty;
    const auto it = FCells.find({col, row});
    return it != FCells.end() ? it->second : empty;
}

void TZeroPage::ClearGrid() {
    FCells.clear();
    FRows.clear();
    FSeams.View.ClearGrid();
    // Headers are rewritten after every clear, so header rows 0 and 1 are always filled.
    SetHeaders();
}

void TZeroPage::SetHeaders() {
    const std::string mV = " [mV]";
    SetCell(0, 0, tr("Parameter"));
    SetCell(1, 0, tr("Current value"));
    SetCell(2, 0, tr("Calibration"));
    SetCell(3, 0, tr("Deviation from"));
    SetCell(3, 1, tr("calibration") + mV);
    SetCell(4, 0, tr("Deviation from"));
    SetCell(4, 1, tr("calibration"));
    SetCell(5, 0, tr("Deviation [%]"));
    SetCell(7, 0, tr("Start"));
    SetCell(9, 0, tr("End"));
    SetCell(10, 0, tr("Deviation during"));
    SetCell(10, 1, tr("test") + mV);
    SetCell(12, 0, tr("Deviation during"));
    SetCell(12, 1, tr("test"));
}

void TZeroPage::FitColumnWidths() {
    std::array<std::size_t, ColumnCount> longest{};
    for (const auto& [cell, text] : FCells) {
        const auto col = static_cast<std::size_t>(cell.first);
        // Cells beyond ColumnCount do not count for the widths.
        if (col < longest.size())
            longest[col] = std::max(longest[col], CharacterCount(text));
    }
    for (std::size_t col = 0; col < longest.size(); ++col)
        FSeams.View.SetColumnWidth(static_cast<int>(col),
                                   static_cast<int>(longest[col]) * CharWidthPx);
}

std::optional<int> TZeroPage::RowOf(const TSignal& signal) const {
    // Rows are found by the signal object's address, not by its identity, so only the signals of
    // the sounding given to InitCone have rows.
    const auto it = FRows.find(&signal);
    if (it == FRows.end())
        return std::nullopt;
    return it->second;
}

bool TZeroPage::CellIsRed(int col, int row) const {
    const bool porePressureUsed = FSeams.Settings.Use_U_if_pressent;
    // Rows 2, 3 and 4 belong to channels 1, 2 and 3 (row = channel + 1), whose percentages are
    // kept in the Dev_ fields; pore pressure turns red only when the setting to use it is on.
    if (col == 5 || (col == 7 && !Cell(col, row).empty())) {
        switch (row) {
        case 2:
            return Dev_qc_pr > 2.0;
        case 3:
            return Dev_fs_pr > 2.0;
        case 4:
            return Dev_U_pr > 2.0 && porePressureUsed;
        default:
            return false;
        }
    }
    // Column 10 holds the drift during the test, held against the tighter 1 % limit.
    if (col == 10) {
        switch (row) {
        case 2:
            return Dev_qc_during_pr > 1.0;
        case 3:
            return Dev_fs_during_pr > 1.0;
        case 4:
            return Dev_U_during_pr > 1.0 && porePressureUsed;
        default:
            return false;
        }
    }
    return false;
}

// ---- Opening the page ----

void TZeroPage::StartLogger() {
    FSeams.Link.DigitiserStart100or50ms();
}

void TZeroPage::InitCone(TCpt& ACpt, const std::string& stateDescription) {
    FCpt = &ACpt;
    ClearGrid();
    FSeams.View.SetCaption(tr("Zero values ") + ACpt.ConeInformation().ConeFile + " " +
                           stateDescription);
    const TConeType coneType = ACpt.ConeInformation().ConeType;
    // The fixed channels 1 to ChannelCount take rows 2 to ChannelCount + 1, so the extra rows
    // start right after them.
    int nextExtraRow = FirstDataRow + TZeroSampleStore::ChannelCount;
    for (const auto& signal : ACpt.SignalList()) {
        const double calZero = GetzeroCalValue(*signal);
        // The calibration zero is stored on the signal, so that each live line can subtract it.
        signal->ZeroValueCal_mV = calZero;
        const int channel = ChannelOf(*signal);
        int row = 0;
        std::string name;
        if (channel >= 1 && channel <= TZeroSampleStore::ChannelCount) {
            name = ZeroGridParameterName(*signal, coneType);
            if (name.empty())
                continue;
            // e.g. channel 1 lands on row 2, just below the two header rows.
            row = channel + 1;
        } else if (channel >= FirstExtraChannel && channel <= LastExtraChannel && signal->Store) {
            name = GetSignalName(signal->SignalIdent);
            row = nextExtraRow++;
        } else {
            continue;
        }
        FRows[signal.get()] = row;
        SetCell(0, row, name);
        SetCell(2, row, Fixed(*signal, calZero, 0) + " mV");
    }
    FitColumnWidths();
}

void TZeroPage::StartsdZeroValue(TCpt& ACpt, const std::string& stateDescription) {
    // The state changes first, so observers see sdZeroValues before the logger starts and the page
    // fills.
    FSeams.SoundingStates.SetSoundingState(S::sdZeroValues);
    StartLogger();
    InitCone(ACpt, stateDescription);
    FSeams.View.SetMessage(UnloadedConeMessage());
    FSeams.View.SetGroupCaption(ACpt.ConeInformation().ConeFile + " " +
                                ACpt.ConeInformation().Modulefile + " " + tr("Project number") +
                                ": " + ACpt.Jobnumber + " " + tr("CPT test no.") + ": " +
                                ACpt.SoundingNr);
    FSeams.View.ShowInstructions({}, false);
    FSeams.View.SetUsePrevZerosTick(false);
    FSeams.View.ShowBackButton(true);
    FSeams.View.EnableZeroReadingButton(true);
    FSeams.View.ShowZeroPage();
    // The progress starts at 0 of the store's sample count.
    FSeams.View.SetProgress(0, TZeroSampleStore::SampleCount);
}

void TZeroPage::ShowZeroPageAfterTest() {
    // The grid and the caption stay as the test left them; only the message, the instructions and
    // the buttons change.
    FSeams.View.SetProgress(0, TZeroSampleStore::SampleCount);
    FSeams.View.SetMessage(UnloadedConeMessage());
    FSeams.View.ShowInstructions(
        {tr("You have ended the CPT test. Now pull up all the tubes until the cone hangs freely"),
         tr("and unloaded in the CPT pusher. Is this the case, then press \u00AB Zero reading "
            "\u00BB to"),
         tr("do the \"end-of-test\" zero reading.")},
        true);
    FSeams.View.SetUsePrevZerosTick(false);
    FSeams.View.ShowBackButton(false);
    FSeams.View.EnableZeroReadingButton(true);
    FSeams.View.ShowZeroPage();
}

// ---- Live display ----

void TZeroPage::ShowZeroValues(const std::string& AValue) {
    // No sounding is set up (none yet, or the page was backed out of), so there are no rows to
    // fill.
    if (FCpt == nullptr)
        return;
    const S state = FSeams.SoundingStates.State();
    const bool beforeTest =
        state == S::sdZeroValues || state == S::sdZeroCalStart || state == S::sdZeroCal;
    const bool afterTest = state == S::sdWaitForPullingRots || state == S::sdZeroValuesEnd;
    const double countsPerMv = FCpt->Context().CountsTo_mV;
    // A zero conversion factor would divide by zero, so the line is dropped.
    if (countsPerMv == 0.0)
        return;
    for (const auto& signalPtr : FCpt->SignalList()) {
        const TSignal& signal = *signalPtr;
        const std::optional<int> row = RowOf(signal);
        if (!row)
            continue;
        const int channel = ChannelOf(signal);
        // e.g. 2500 counts at 5 counts per mV show as 500.00 mV on channel 1; channels 2 to 4 show
        // one decimal.
        const double v =
            static_cast<double>(GetValueFromDigitiserLine(AValue, channel)) / countsPerMv;
        SetCell(1, *row, Fixed(signal, v, channel >= 2 && channel <= 4 ? 1 : 2) + " mV");

        const double d = v - signal.ZeroValueCal_mV;
        // Percentages are kept only during the zero reading before the test, and only for channels
        // 1 to 3, whose rows 2 to 4 CellIsRed judges.
        if (beforeTest && channel >= 1 && channel <= 3) {
            const double percent = PercentOfFullScale(signal, d);
            (channel == 1 ? Dev_qc_pr : channel == 2 ? Dev_fs_pr : Dev_U_pr) = percent;
        }
        const std::string e = EngText(signal, GetDifZeroToCalVal(signal, v));
        const bool temperature = signal.SignalIdent == I::Temperature;
        if (channel >= 1 && channel <= 5) {
            // For channels 1 to 5, temperature and every line after the test leave the deviation
            // columns as they were.
            if (temperature || afterTest)
                continue;
            SetCell(3, *row, Fixed(signal, d, 2) + " mV ");
            SetCell(4, *row, e);
            if (channel <= 3)
                SetCell(5, *row, Fixed(signal, PercentOfFullScale(signal, d), 1) + "%");
        } else if (channel == 7 || channel == 8) {
            if (channel == 7 && temperature)
                continue;
            // Channels 7 and 8 show the mV deviation and the engineering one together in column 3.
            SetCell(3, *row, Fixed(signal, d, 2) + " mV (" + e + " )");
        } else if (channel >= FirstExtraChannel) {
            // Extra channels show only the deviation in engineering units.
            SetCell(3, *row, e);
        }
    }
    FitColumnWidths();
}

// ---- Zero reading ----

void TZeroPage::CalibrateButtonClick() {
    // A second click while the samples come in would restart the reading as
    // the one after the test.
    if (FSeams.SoundingStates.State() != S::sdZeroValues &&
        FSeams.SoundingStates.State() != S::sdWaitForPullingRots)
        return;
    // The tick box is read at the click, so a later change has no effect on this reading.
    UsePrevZeros = FSeams.View.UsePrevZerosTicked();
    FSeams.View.HideCableProblemWindow();
    // In sdWaitForPullingRots this is the reading after the test: the state goes back to
    // sdZeroValues, the logger starts, and StartCalibrationAfter moves on to sdZeroValuesEnd at
    // once; the button is then disabled.
    if (FSeams.SoundingStates.State() != S::sdZeroValues) {
        FSeams.SoundingStates.SetSoundingState(S::sdZeroValues);
        StartLogger();
        StartCalibrationAfter();
        FSeams.View.EnableZeroReadingButton(false);
        return;
    }
    // When the earlier file is not read, a new zero reading is taken instead.
    if (UsePrevZeros && !ReadZeroValuesFromFile())
        UsePrevZeros = false;
    FSeams.View.ShowBackButton(false);
    FSeams.SoundingStates.SetSoundingState(S::sdZeroCalStart);
    // The state passes through sdZeroCalStart to sdZeroCal, so observers see both steps.
    StartCalibrationBefore();
}

void TZeroPage::StartCalibrationBefore() {
    // The store is cleared before the state moves on, so no sample of an earlier reading counts
    // toward this one.
    FSeams.Store.Clear();
    FSeams.SoundingStates.SetSoundingState(S::sdZeroCal);
    StartLogger();
}

void TZeroPage::StartCalibrationAfter() {
    FSeams.Store.Clear();
    FSeams.SoundingStates.SetSoundingState(S::sdZeroValuesEnd);
    StartLogger();
}

void TZeroPage::HandleCalLine(const std::string& AValue) {
    // Ten samples are all the zero reading takes; the logger may rest.
    if (!FSeams.Store.HandleCalLine(AValue)) {
        FSeams.Link.StopCommunication();
        return;
    }
    // The progress bar follows the store's count toward SampleCount.
    FSeams.View.SetProgress(FSeams.Store.Count(), TZeroSampleStore::SampleCount);
}

bool TZeroPage::CalibrationReady() const {
    return FSeams.Store.CalibrationReady();
}

bool TZeroPage::ZeroReadingBeforeComplete() const {
    // With earlier zeros chosen, the reading before the test is complete without any samples.
    return CalibrationReady() || UsePrevZeros;
}

bool TZeroPage::AcceptZeroReadingBefore(bool zeroWarnings) {
    if (FCpt == nullptr)
        return false;
    // With earlier zeros, the values read from the file stay in place of sampled ones.
    if (!UsePrevZeros)
        FSeams.Store.StoreZeroValuesStart(*FCpt);
    ShowZeroStartValues(*FCpt);
    // With zeroWarnings false the drift check is skipped; choosing Abort returns false before the
    // ground-level message.
    if (zeroWarnings && !CheckZeroDrift(*FCpt, FSeams.Prompts))
        return false;
    FSeams.Prompts.Information(tr("Position the cone to ground level and press Ok."));
    return true;
}

bool TZeroPage::AcceptZeroReadingAfter(TCpt& ASounding) {
    if (!CalibrationReady())
        return false;
    // The state moves to sdInfoAfter before the end zeros are stored and shown.
    FSeams.SoundingStates.SetSoundingState(S::sdInfoAfter);
    FSeams.Store.StoreZeroValuesEnd(ASounding);
    ShowZeroendValues(ASounding);
    return true;
}

// The page's rows belong to the template's signals; a sounding copied from
// it is matched by identity and source.
namespace {
const TSignal* FindTemplateTwin(const TCpt* templ, const TSignal& s) {
    if (templ == nullptr)
        return nullptr;
    // A twin is the first signal of the page's sounding with the same identity and source.
    for (const auto& t : templ->SignalList())
        if (t->SignalIdent == s.SignalIdent && t->SignalSource == s.SignalSource)
            return t.get();
    return nullptr;
}
} // namespace

void TZeroPage::ShowZeroStartValues(const TCpt& ACpt) {
    for (const auto& signal : ACpt.SignalList()) {
        const TSignal* twin = FindTemplateTwin(FCpt, *signal);
        // A signal is skipped when it is not stored, has no twin in the page's sounding, or its
        // twin has no row.
        const std::optional<int> row = twin != nullptr ? RowOf(*twin) : std::nullopt;
        if (!signal->Store || !row)
            continue;
        SetCell(7, *row,
                Fixed(*signal, static_cast<double>(signal->ZeroValue1Start_mv), 1) + " mV");
    }
    FitColumnWidths();
}

void TZeroPage::ShowZeroendValues(const TCpt& ACpt) {
    for (const auto& signal : ACpt.SignalList()) {
        const TSignal* twin = FindTemplateTwin(FCpt, *signal);
        const std::optional<int> row = twin != nullptr ? RowOf(*twin) : std::nullopt;
        if (!signal->Store || !row)
            continue;
        const double end = static_cast<double>(signal->ZeroValue1End_mv);
        // e.g. a start of 1.2 mV and an end of 1.8 mV show 0.6 mV in column 10; on a 30 mV full
        // scale that is 2 %, over the 1 % limit.
        const double drift = end - static_cast<double>(signal->ZeroValue1Start_mv);
        SetCell(9, *row, Fixed(*signal, end, 1) + " mV");
        SetCell(10, *row, Fixed(*signal, drift, 1) + " mV");
        SetCell(12, *row, EngText(*signal, GetDriftDuringTestVal(*signal, drift)));
        const I id = signal->SignalIdent;
        const double percent = PercentOfFullScale(*signal, drift);
        // Qt_a shares the qc percentage and fs_a the fs one, so the limits of rows 2 and 3 in
        // CellIsRed cover them too.
        if (id == I::qc || id == I::qc_a || id == I::Qt_a)
            Dev_qc_during_pr = percent;
        else if (id == I::fs_a || id == I::fs || id == I::fs_SubCone)
            Dev_fs_during_pr = percent;
        else if (IsPorePressure(id))
            Dev_U_during_pr = percent;
    }
    FitColumnWidths();
}

// ---- Back ----

void TZeroPage::BackZeroBeforeButtonClick() {
    // After the test the recorded sounding must not be dropped this way.
    if (FSeams.SoundingStates.State() != S::sdZeroValues)
        return;
    // The view goes back first, then the logger stops, its port closes and the state returns to
    // sdInfo.
    FSeams.View.BackToInformationPage();
    FSeams.Link.StopCommunication();
    FSeams.Link.LoggerPort().Close();
    FSeams.SoundingStates.SetSoundingState(S::sdInfo);
    ClearGrid();
    FitColumnWidths();
    // FCpt is cleared so that ShowZeroValues ignores lines still arriving.
    FCpt = nullptr;
}

// ---- Zero values from an earlier file ----

bool TZeroPage::ReadZeroValuesFromFile() {
    const std::optional<std::filesystem::path> file = FSeams.FileChooser.ChooseFile(
        tr("Open a cpt to get the zero values"), FSeams.Settings.ProjectDirStr,
        {{tr("TVO CPT-file"), "*.TVO"}, {tr("TVX xxxxxxxx.1xx file"), "*.1*"}});
    if (!file) {
        ZeroValuesFileNotUsed(tr("No file with zero values was chosen."));
        return false;
    }
    const std::string upper = AsciiUpper(file->filename().string());
    bool read = false;
    IZeroValuesFileReader* reader = FSeams.FileReader;
    // Only a name ending in ".TVO" is read as TVO, a name holding ".GEF" anywhere as GEF, and any
    // other name as TVX; without a reader, TVO and GEF files count as unread.
    if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".TVO") == 0)
        read = reader != nullptr && reader->ReadTVOZeroValues(*file, *FCpt);
    else if (upper.find(".GEF") != std::string::npos)
        read = reader != nullptr && reader->ReadGEFZeroValues(*file, *FCpt);
    else {
        const TQMRZeroStatus status = ReadTVXZeroValues(*file);
        if (status == TQMRZeroStatus::zsNoZeroFile) {
            // A missing zero file is shown as an error rather than as a warning.
            ZeroValuesFileNotUsed(QMRZeroFileMissingText() + "\n" + file->string(), true);
            return false;
        }
        read = status == TQMRZeroStatus::zsOk;
    }
    if (!read)
        ZeroValuesFileNotUsed(tr("The zero values could not be read from this file:") + "\n" +
                              file->string());
    return read;
}

TQMRZeroStatus TZeroPage::ReadTVXZeroValues(const std::filesystem::path& file) {
    // All or none: a half-read file must not mix zeros of two tests, and a
    // signal the file has no zero for would keep a stale one.
    struct TZero {
        TSignal* Signal;
        double Value;
        // The friction's second channel is the tip's (channel 1), as a
        // sounding file gives it too.
        std::optional<double> Second;
    };
    std::vector<TZero> values;
    const std::string& projects = FSeams.Settings.ProjectDirStr;
    // For each of qc, fs, fs_SubCone and u2 present on the sounding, the zero of its source
    // channel is read; the first failed read returns its status before any signal is written.
    for (const I id : {I::qc, I::fs, I::fs_SubCone, I::u2}) {
        TSignal* signal = FCpt->getSignal(id);
        if (signal == nullptr)
            continue;
        const TQMRZeroValue zero = GetQMRZeroValuesFromFile(signal->SignalSource, file, projects);
        if (zero.Status != TQMRZeroStatus::zsOk)
            return zero.Status;
        TZero entry{signal, zero.Value_mV, std::nullopt};
        if (id == I::fs || id == I::fs_SubCone) {
            const TQMRZeroValue tip = GetQMRZeroValuesFromFile(TSignalSource::ch1, file, projects);
            if (tip.Status != TQMRZeroStatus::zsOk)
                return tip.Status;
            entry.Second = tip.Value_mV;
        }
        values.push_back(entry);
    }
    // A sounding with none of these signals has nothing to take zeros for.
    if (values.empty())
        return TQMRZeroStatus::zsNoChannel;
    for (const TZero& zero : values) {
        // Reached only when every read succeeded, so all the zeros are written together.
        zero.Signal->ZeroValue1Start_mv = static_cast<float>(zero.Value);
        if (zero.Second)
            zero.Signal->ZeroValue2Start_mv = static_cast<float>(*zero.Second);
    }
    return TQMRZeroStatus::zsOk;
}

void TZeroPage::ZeroValuesFileNotUsed(const std::string& reason, bool error) {
    // The tick box is cleared, so that the page shows a new reading will be taken.
    FSeams.View.SetUsePrevZerosTick(false);
    const std::string text = reason + "\n" + tr("A new zero reading is taken instead.");
    if (error)
        FSeams.Prompts.Error(text);
    else
        FSeams.Prompts.Warning(text);
}

} // namespace terravox
