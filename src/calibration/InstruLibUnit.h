#pragma once

// The instrument library: the certified calibration files of the rig's cones
// and modules in one folder, the choice of the next sounding's instrument,
// and the import of calibration files from removable drives.

#include "model/AppSettings.h"
#include "model/CptTypes.h"
#include "model/SettingsFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace terravox {

class IPrompts;
class TCalDevice;
class TCpt;
class TProcessContext;

enum class TInstrumentPage { Cones, Module };

// True for the device kinds listed on the "Module" page.
bool IsModuleDevice(TDevice device);

struct TInstrumentRow {
    std::string Name; // the file name without folder
    std::string Date; // the calibration date as written in the file
    std::filesystem::path Path;
    bool Chosen = false;
};

struct TInstrumentLists {
    std::vector<TInstrumentRow> Cones;
    std::vector<TInstrumentRow> Modules;
};

// What a calibration file is, when the library's loaders accept it
// (certificate, or an older-layout date before 1 July 2018).
struct TAcceptedCalFile {
    TDevice Device = TDevice::dUnknown;
    std::string Date;
};
// The file is read into a scratch sounding and device, so nothing the caller
// holds changes.
std::optional<TAcceptedCalFile> ProbeCalibrationFile(TProcessContext& context,
                                                     const TAppSettings& settings,
                                                     const std::filesystem::path& file);

// Every "*.cal" file under the folder and its subfolders that the loaders
// accept, each name once: the first of a walk that takes a folder's own files
// before its subfolders, both in name order. Rows equal to the sounding's
// cone or module file are chosen.
TInstrumentLists LoadInstrumentsForm(TProcessContext& context, const TAppSettings& settings,
                                     const std::filesystem::path& libraryDir,
                                     const std::string& coneFile, const std::string& moduleFile);

// ---- The channel table ----
inline constexpr std::size_t ChannelTableRows = 8;
inline constexpr std::size_t ChannelTableColumns = 8;
using TChannelTable = std::array<std::array<std::string, ChannelTableColumns>, ChannelTableRows>;
// Untranslated captions.
const std::array<const char*, ChannelTableColumns>& ChannelTableColumnCaptions();
std::string ChannelTableRowCaption(std::size_t row); // translated, row 0 is channel 1
// Row n holds the device's last signal on channel n + 1; other sources are
// not shown.
TChannelTable FillInstrInfo(const TCalDevice& ACalDevice);

// ---- The open sounding window, as far as the choice touches it ----
class IInstrumentChoiceView {
public:
    virtual ~IInstrumentChoiceView() = default;
    // The instrument label and the caption of the zero-value box.
    virtual void ShowInstrumentText(const std::string& text) = 0;
    virtual void ShowPorePressureBox(bool visible) = 0;
    // The mechanical or the electrical standards of the test information.
    virtual void ShowStandardsFor(TConeType coneType) = 0;
};

// The window's state and its choices, on the application's sounding and
// calibration device.
class TInstrumentLibrary {
public:
    TInstrumentLibrary(TProcessContext& context, TAppSettings& settings,
                       std::unique_ptr<TCpt>& currentCpt, std::unique_ptr<TCalDevice>& calDevice);

    void SetSoundingView(IInstrumentChoiceView* view) { FView = view; }

    // The folder as the settings name it.
    const std::string& LibraryFolder() const { return FSettings.InstrumentDirStr; }
    // Rebuilds both lists from the library folder.
    void LoadInstrumentsForm();
    const TInstrumentLists& Lists() const { return FLists; }
    const std::vector<TInstrumentRow>& Rows(TInstrumentPage page) const;
    // Index of the chosen row, or -1.
    int SelectedRow(TInstrumentPage page) const;

    // Checking a row chooses it (and clears the page's other rows);
    // unchecking it clears the choice.
    void Choose(TInstrumentPage page, std::size_t row);
    void Clear(TInstrumentPage page);
    void SetChecked(TInstrumentPage page, std::size_t row, bool checked);

    // "Selected Instrument: name" / "Selected Module: name"; empty when none.
    const std::string& Panel(TInstrumentPage page) const;
    // The channel table as last shown.
    const TChannelTable& Table() const { return FTable; }
    // Switching pages: the module page shows an empty table, the cone page
    // the application's device.
    void ShowPage(TInstrumentPage page);

    // Closing: the settings are saved with the choice, the sounding window
    // names it, and the sounding is rebuilt from the settings. False when
    // the settings could not be written (the prompts said why).
    bool Close(const std::filesystem::path& settingsFile, const TSettingsFileSeams& seams,
               IPrompts& prompts);

private:
    std::vector<TInstrumentRow>& RowsOf(TInstrumentPage page);
    void ReadConeIntoSounding(bool coneChosen);
    std::string InstrumentText() const;

    TProcessContext& FContext;
    TAppSettings& FSettings;
    std::unique_ptr<TCpt>& FCurrentCpt;
    std::unique_ptr<TCalDevice>& FCalDevice;
    IInstrumentChoiceView* FView = nullptr;
    TInstrumentLists FLists;
    std::array<std::string, 2> FPanels;
    TChannelTable FTable;
};

// ---- Calibration files on removable drives ----
inline constexpr int UsbSearchDepth = 3;
inline constexpr std::uintmax_t MaxCalFileSize = 1024 * 1024;

// The "*.cal" files under the roots, at most three folder levels down,
// symbolic links not followed, larger files skipped, that have a non-empty
// "Instrument"/"CalDate" or "General"/"Extra". Sorted.
std::vector<std::filesystem::path>
FindCalFilesOnDrives(const std::vector<std::filesystem::path>& roots);

enum class TImportOutcome { Imported, Identical, Refused };
struct TImportResult {
    std::filesystem::path Source;
    TImportOutcome Outcome = TImportOutcome::Refused;
    std::string Reason; // untranslated, for a refused file
};
// Asked before a library file of the same name but other contents is
// replaced; true replaces it.
using TReplaceQuestion = std::function<bool(const std::string& name)>;

// Copies each file into the library folder under its own name, when it is a
// regular file (no symbolic link) of at most 1 MiB that the loaders accept.
// A differing file of that name is replaced only when `askReplace` agrees and
// stays beside it as "<name>.bak"; an identical one is left alone. The copy
// is written to a temporary file and renamed. Every refusal is recorded.
std::vector<TImportResult> ImportCalibrationFiles(TProcessContext& context,
                                                  const TAppSettings& settings,
                                                  const std::filesystem::path& libraryDir,
                                                  const std::vector<std::filesystem::path>& files,
                                                  const TReplaceQuestion& askReplace);
// One message naming the files not imported with their reasons; empty when
// every file was imported or identical.
std::string ImportRefusalMessage(const std::vector<TImportResult>& results);

} // namespace terravox
