/*
 * Lists the calibration files of the instrument library and manages which cone and which module
 * the user has chosen. LoadInstrumentsForm walks the library tree and probes each file against a
 * scratch sounding. It then sorts the accepted files into cone rows and module rows and marks the
 * row whose path matches the stored choice. TInstrumentLibrary keeps those rows, two panel texts
 * and a channel table. It works through references to the application's settings, current sounding
 * and calibration device, so Choose, Clear and Close change application state directly. Close
 * saves the settings, empties the choice and reads the settings back.
 */
#include "calibration/InstruLibUnit.h"

#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "base/Translate.h"
#include "calibration/CalIniFile.h"
#include "model/AppFolders.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/ConeTypes.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalDisplayValues.h"

#include <algorithm>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

namespace {

bool HasCalExtension(const fs::path& file) {
    return EqualsNoCase(file.extension().string(), ".cal");
}

// A folder's own files first, then its subfolders, both in name order, so the
// file nearest the top wins among equal names.
void WalkCalFiles(const fs::path& dir, std::vector<fs::path>& files) {
    // Entries are classified without following links, so a link to a folder is not entered. Any
    // other entry ending in .cal is collected, and LoadInstrumentsForm filters it later. With
    // a.cal and sub/a.cal, the list is a.cal, then sub/a.cal.
    std::vector<fs::path> own;
    std::vector<fs::path> subfolders;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        if (fs::is_directory(status))
            subfolders.push_back(it->path());
        else if (HasCalExtension(it->path()))
            own.push_back(it->path());
    }
    std::sort(own.begin(), own.end());
    std::sort(subfolders.begin(), subfolders.end());
    files.insert(files.end(), own.begin(), own.end());
    for (const fs::path& sub : subfolders)
        WalkCalFiles(sub, files);
}

// Compares the two paths lexically after normalising both; the file system is not consulted. An
// empty stored path never matches.
bool SameFile(const std::string& stored, const fs::path& file) {
    if (stored.empty())
        return false;
    return fs::path(StoredPathToNative(stored)).lexically_normal() == file.lexically_normal();
}

// The file name of a stored path, whichever separator it was written with.
std::string NameOf(const std::string& stored) {
    return fs::path(StoredPathToNative(stored)).filename().string();
}

// Uses fixed notation with no decimals.
std::string WholeNumber(double value) {
    return FloatToStrF(value, TFloatFormat::ffFixed, 5, 0);
}

} // namespace

// These four devices go on the module page; every other device is listed as a cone.
bool IsModuleDevice(TDevice device) {
    return device == TDevice::dMagnetometer || device == TDevice::dMag_Analog ||
           device == TDevice::d_EC_meter || device == TDevice::d_Gamma_count;
}

std::optional<TAcceptedCalFile>
ProbeCalibrationFile(TProcessContext& context, const TAppSettings& settings, const fs::path& file) {
    // The reader may change the settings and fills the device and sounding it is given. All three
    // are therefore scratch copies, and the application's own objects are not passed in.
    TAppSettings scratchSettings = settings;
    TCpt scratch(context);
    std::unique_ptr<TCalDevice> device = std::make_unique<TCalDevice>();
    bool accepted = false;
    try {
        accepted =
            ReadCalibrationInfo(context, scratchSettings, device, &scratch, file.string(), "");
    } catch (const TCalDateError& error) {
        context.Diagnostics().Exception(TDiagnosticLevel::dlWarning, "A library file is not listed",
                                        error, file.string());
    }
    std::optional<TAcceptedCalFile> result;
    if (accepted)
        result = TAcceptedCalFile{device->Device, device->CalDateStr};
    // The scratch device points at the scratch sounding's signals.
    scratch.RemoveSignalsfromCalDevice(*device);
    return result;
}

TInstrumentLists LoadInstrumentsForm(TProcessContext& context, const TAppSettings& settings,
                                     const fs::path& libraryDir, const std::string& coneFile,
                                     const std::string& moduleFile) {
    TInstrumentLists lists;
    std::vector<fs::path> files;
    WalkCalFiles(libraryDir, files);
    for (const fs::path& file : files) {
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            continue; // vanished since the walk
        const std::optional<TAcceptedCalFile> accepted =
            ProbeCalibrationFile(context, settings, file);
        if (!accepted)
            continue;
        const bool module = IsModuleDevice(accepted->Device);
        // Within its own list, the first accepted file of a given name wins, so a cone and a
        // module may share a name.
        std::vector<TInstrumentRow>& rows = module ? lists.Modules : lists.Cones;
        const std::string name = file.filename().string();
        if (std::any_of(rows.begin(), rows.end(),
                        [&](const TInstrumentRow& row) { return row.Name == name; }))
            continue;
        // A row is chosen exactly when its path matches the stored file for that row's own page.
        rows.push_back(
            {name, accepted->Date, file, SameFile(module ? moduleFile : coneFile, file)});
    }
    return lists;
}

// The array is built once, and its order matches the fields of each TChannelTable row. N_ only
// marks the captions for translation.
const std::array<const char*, ChannelTableColumns>& ChannelTableColumnCaptions() {
    static const std::array<const char*, ChannelTableColumns> captions = {
        N_("Parameter"),
        N_("Measuring ranges"),
        N_("Unit"),
        N_("Area"),
        N_("FS  mV"),
        N_("zero value mV"),
        N_("Default alarm values"),
        N_("Modified alarm values")};
    return captions;
}

// Rows are 0-based, so row 0 reads "Graph channel 1:" once the prefix is translated.
std::string ChannelTableRowCaption(std::size_t row) {
    return tr("Graph channel") + " " + std::to_string(row + 1) + ":";
}

TChannelTable FillInstrInfo(const TCalDevice& ACalDevice) {
    TChannelTable table;
    for (const TSignal* signal : ACalDevice.SignalList()) {
        // The row index is the ordinal of the signal's source. Sources past the table are dropped,
        // a later signal with the same source overwrites an earlier one, and rows without a signal
        // stay empty. The last column is left empty for every signal.
        const auto source = static_cast<std::size_t>(Ord(signal->SignalSource));
        if (source >= ChannelTableRows)
            continue;
        table[source] = {GetSignalName(signal->SignalIdent),
                         WholeNumber(GetFullScaleValue(*signal)),
                         GetSignalEngUnitStr(signal->SignalIdent),
                         GetArea(*signal),
                         GetFullScaleValue_mV(*signal),
                         GetZeroValue_mV(*signal),
                         WholeNumber(signal->MaxValue),
                         std::string()};
    }
    return table;
}

// ---- TInstrumentLibrary ----

TInstrumentLibrary::TInstrumentLibrary(TProcessContext& context, TAppSettings& settings,
                                       std::unique_ptr<TCpt>& currentCpt,
                                       std::unique_ptr<TCalDevice>& calDevice)
    : FContext(context), FSettings(settings), FCurrentCpt(currentCpt), FCalDevice(calDevice) {
    // Both shared pointers are made non-null here, so no later member checks them.
    if (!FCalDevice)
        FCalDevice = std::make_unique<TCalDevice>();
    if (!FCurrentCpt)
        FCurrentCpt = std::make_unique<TCpt>(FContext);
}

// Every page other than Cones is treated as the module page.
std::vector<TInstrumentRow>& TInstrumentLibrary::RowsOf(TInstrumentPage page) {
    return page == TInstrumentPage::Cones ? FLists.Cones : FLists.Modules;
}

const std::vector<TInstrumentRow>& TInstrumentLibrary::Rows(TInstrumentPage page) const {
    return page == TInstrumentPage::Cones ? FLists.Cones : FLists.Modules;
}

// Returns the index of the first chosen row, or -1 when no row is chosen.
int TInstrumentLibrary::SelectedRow(TInstrumentPage page) const {
    const auto& rows = Rows(page);
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [](const TInstrumentRow& row) { return row.Chosen; });
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Panel 0 belongs to the cone page and panel 1 to the module page.
const std::string& TInstrumentLibrary::Panel(TInstrumentPage page) const {
    return FPanels[page == TInstrumentPage::Cones ? 0 : 1];
}

void TInstrumentLibrary::LoadInstrumentsForm() {
    const TConeInfoObject& info = FCurrentCpt->ConeInformation();
    FLists = terravox::LoadInstrumentsForm(FContext, FSettings,
                                           StoredPathToNative(FSettings.InstrumentDirStr),
                                           info.ConeFile, info.Modulefile);
    // The panels are cleared first, so a choice that has left the library leaves no stale text.
    FPanels = {};
    if (const int row = SelectedRow(TInstrumentPage::Cones); row >= 0)
        FPanels[0] =
            tr("Selected Instrument:") + " " + FLists.Cones[static_cast<std::size_t>(row)].Name;
    if (const int row = SelectedRow(TInstrumentPage::Module); row >= 0)
        FPanels[1] =
            tr("Selected Module:") + " " + FLists.Modules[static_cast<std::size_t>(row)].Name;
    // The table shows the application's device, which holds the chosen
    // instrument: the listing never loads into it.
    FTable =
        SelectedRow(TInstrumentPage::Cones) >= 0 ? FillInstrInfo(*FCalDevice) : TChannelTable{};
}

// Unchecking clears the page only when that exact row was the chosen one. Unchecking any other
// row, or an index out of range, changes nothing.
void TInstrumentLibrary::SetChecked(TInstrumentPage page, std::size_t row, bool checked) {
    if (checked)
        Choose(page, row);
    else if (row < Rows(page).size() && Rows(page)[row].Chosen)
        Clear(page);
}

void TInstrumentLibrary::Choose(TInstrumentPage page, std::size_t row) {
    std::vector<TInstrumentRow>& rows = RowsOf(page);
    if (row >= rows.size())
        return;
    // Afterwards, exactly one row of the page is chosen.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].Chosen = i == row;
    const std::string path = rows[row].Path.string();
    TConeInfoObject& info = FCurrentCpt->ConeInformation();
    if (page == TInstrumentPage::Cones) {
        info.ConeFile = path;
        FSettings.ConeFileNamePath = path;
        FPanels[0] = tr("Selected Instrument:") + " " + rows[row].Name;
    } else {
        info.Modulefile = path;
        FSettings.ModuleFileNamePath = path;
        // The module's row name serves as both its file name and its serial number on the device.
        FCalDevice->ModuleFilename = rows[row].Name;
        FCalDevice->ModuleSerialNumber = rows[row].Name;
        FPanels[1] = tr("Selected Module:") + " " + rows[row].Name;
    }
    // The cone file is read again after either kind of choice, but only a cone choice refreshes
    // the channel table.
    ReadConeIntoSounding(page == TInstrumentPage::Cones);
}

void TInstrumentLibrary::Clear(TInstrumentPage page) {
    for (TInstrumentRow& row : RowsOf(page))
        row.Chosen = false;
    TConeInfoObject& info = FCurrentCpt->ConeInformation();
    // Clearing the cone also clears the module serial number on the device. The module's path and
    // file name stay set.
    if (page == TInstrumentPage::Cones) {
        info.ConeFile.clear();
        FSettings.ConeFileNamePath.clear();
        FCalDevice->FileName.clear();
        FCalDevice->SerialNumber.clear();
        FCalDevice->ModuleSerialNumber.clear();
        FPanels[0].clear();
    } else {
        info.Modulefile.clear();
        FSettings.ModuleFileNamePath.clear();
        FCalDevice->ModuleFilename.clear();
        FCalDevice->ModuleSerialNumber.clear();
        FPanels[1].clear();
    }
}

void TInstrumentLibrary::ReadConeIntoSounding(bool coneChosen) {
    const std::string coneFile = FCurrentCpt->ConeInformation().ConeFile;
    bool read = false;
    try {
        // The current layout is tried first. The basic format is read only when
        // ReadCalibrationFile returns false.
        read = ReadCalibrationFile(FContext, FSettings, FCalDevice, FCurrentCpt, coneFile) ||
               ReadCalibrationInfoBasicFormat(FContext, FSettings, FCalDevice, FCurrentCpt.get(),
                                              coneFile);
    } catch (const TCalDateError& error) {
        FContext.Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                         "The chosen cone could not be read", error, coneFile);
    }
    // After a failed read, including one with a rejected date, neither the table nor the view
    // changes.
    if (!read)
        return;
    if (coneChosen)
        FTable = FillInstrInfo(*FCalDevice);
    // The view is optional; without one, only the table is updated.
    if (FView != nullptr) {
        FView->ShowInstrumentText(InstrumentText());
        FView->ShowPorePressureBox(UPressent(FCurrentCpt->SignalList()));
        FView->ShowStandardsFor(FCurrentCpt->ConeInformation().ConeType);
    }
}

// Uses file names only, joined by a space. An empty stored path contributes an empty name.
std::string TInstrumentLibrary::InstrumentText() const {
    return NameOf(FSettings.ConeFileNamePath) + " " + NameOf(FSettings.ModuleFileNamePath);
}

void TInstrumentLibrary::ShowPage(TInstrumentPage page) {
    // The module page never shows a channel table.
    FTable = page == TInstrumentPage::Module ? TChannelTable{} : FillInstrInfo(*FCalDevice);
}

bool TInstrumentLibrary::Close(const fs::path& settingsFile, const TSettingsFileSeams& seams,
                               IPrompts& prompts) {
    // The settings are saved first, while the chosen paths are still set. The result of the save
    // is what this method returns, after the reload.
    const bool saved = SaveSettings(settingsFile, seams, FSettings, *FCurrentCpt, prompts);
    if (FView != nullptr)
        FView->ShowInstrumentText(InstrumentText());
    TConeInfoObject& info = FCurrentCpt->ConeInformation();
    info.ConeFile.clear();
    info.Modulefile.clear();
    FSettings.ConeFileNamePath.clear();
    FSettings.ModuleFileNamePath.clear();
    // Signals are detached from the device before either list is cleared, because the device
    // points at the sounding's signals.
    FCurrentCpt->RemoveSignalsfromCalDevice(*FCalDevice);
    FCalDevice->ClearSignalList();
    FCurrentCpt->ClearSignalList();
    // The settings are read back from settingsFile into the emptied settings, sounding and device.
    ReadSettings(settingsFile, seams, FSettings, *FCurrentCpt, FCalDevice, LoadSelectedInstrument);
    return saved;
}

} // namespace terravox
