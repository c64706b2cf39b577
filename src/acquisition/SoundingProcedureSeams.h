#pragma once

// What the sounding procedure works with: the device, time and prompt seams,
// the views, the settings file, the own sounding file, and the outputs and
// devices whose steps are optional (a null pointer passes the step on).

#include "model/CPTclass.h"
#include "model/CptTypes.h"
#include "model/SettingsFile.h"
#include "model/SoundingFiles.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace terravox {

class IBeeper;
class ICableProblemView;
class ICommentsDialog;
class ICptInfoPageView;
class IDiscConeDepth;
class IModuleSamples;
class ILoggerLinkView;
class IMainWindowView;
class IPrompts;
class ISerialPort;
class ISoundingWindow;
class ISoundingWindowFactory;
class ITimeSource;
class TDigitiserDepth;
class TDigitiserHiddenForm;
class TPPDTest;
class TProcessContext;
struct TAppSettings;

// ---- Optional steps: each may be absent, and its step then does nothing ----
// Writers throw on failure; the procedure shows "Mainloop error! " and tries
// the step again on the next tick, so each call must leave its files whole.

// GEF export of a finished sounding.
class IGefExport {
public:
    virtual ~IGefExport() = default;
    // The GEF file of a copy of the sounding, then those of its dissipation tests.
    virtual void WriteGefFiles(const TCpt& ASounding) = 0;
};

// The today log, work log and daily report. Each call appends one sounding;
// the procedure makes it once per sounding.
class IWorkLogs {
public:
    virtual ~IWorkLogs() = default;
    virtual void WriteCptInTodayLog(const TCpt& ASounding) = 0;
    virtual void WriteDailyReport(const TCpt& ASounding) = 0;
    // A dissipation test started in the sounding.
    virtual void WritePPDInToDayLog(const TCpt& ASounding, const TPPDTest& APPD) = 0;
};

// Copy of the results to removable media, and e-mail.
class IResultsTransfer {
public:
    virtual ~IResultsTransfer() = default;
    virtual void CopyToMedia(const TCpt& ASounding, bool compress, bool clearTodayLog) = 0;
    virtual void SendEMail(const TCpt& ASounding) = 0;
};

// The borehole plan of the site.
class IBoreholePlan {
public:
    virtual ~IBoreholePlan() = default;
    // When a borehole of the plan was chosen for this test: mark it measured,
    // give it the sounding file name and save the plan.
    virtual void SoundingFinished(const std::string& soundingFileName) = 0;
};

// The GPS receiver's port.
class IGpsPort {
public:
    virtual ~IGpsPort() = default;
    // "Start CPT": the sentences and heading of the last test are forgotten.
    virtual void StartNewTest() = 0;
    // Sentences go to `page` while the port is open.
    virtual void OpenPort(ICptInfoPageView& page) = 0;
    virtual void ClosePort() = 0;
};

// The conductivity and permittivity module of a cone that carries it.
class IConductivityModule {
public:
    virtual ~IConductivityModule() = default;
    // Module object and port for this sounding; the module's signals are
    // created when the sounding has none.
    virtual void SetUpForSounding(TCpt& ASounding) = 0;
    // A module object exists.
    virtual bool Exists() const = 0;
    virtual void ClosePort() = 0;
    // Frees the module object; afterwards none exists.
    virtual void FreeModule() = 0;
    // What each stored sample takes from the module.
    virtual IModuleSamples* Samples() = 0;
};

// The machines of the automated discontinuous cones.
class IDiscConeMachines {
public:
    virtual ~IDiscConeMachines() = default;
    // A sounding with mmAutoDisc or mmAutoFrictionDisc starts.
    virtual void InitDiscStateMachine(TMeasuringMethod method) = 0;
    // The spreadsheet check file of an mmAutoDisc sounding.
    virtual void WriteCheckFile(const TCpt& ASounding) = 0;
    // The step rules the depth bookkeeping runs for these cones.
    virtual IDiscConeDepth& DepthSteps() = 0;
    // The logger restarted while an mmAutoDisc sounding records.
    virtual void DigitiserReset(const TDigitiserDepth& depth) = 0;
};

// What a dissipation test works with in the running sounding; all outlive
// the sounding.
struct TDissipationStart {
    ISoundingWindow& Window;
    TDigitiserDepth& Depth;
    // The logger link, for the line layout.
    const TDigitiserHiddenForm& Link;
    // The sounding file, when it is selected; else nullptr.
    ISoundingFileWriter* SoundingFile = nullptr;
};

// Pore pressure dissipation tests during a sounding.
class IDissipationTests {
public:
    virtual ~IDissipationTests() = default;
    // "Start diss" while recording: asks the operator and starts the test;
    // true when it started (the procedure then stops the logger and enters
    // sdStartPP).
    virtual bool StartDissButtonClick(const TDissipationStart& start) = 0;
    // "Stop diss": true when the operator ended the test (the procedure then
    // goes back to recording).
    virtual bool StopDissButtonClick(TCpt& ASounding) = 0;
    // One logger line during the test (sdPP).
    virtual void HandlePPDigtiserLine(const std::string& line) = 0;
    // An output of the test that failed, once per test and output; the line
    // handling cannot show a box, the main tick does.
    virtual std::optional<std::string> TakeWriteWarning() = 0;
    // The sounding's window goes: nothing of it may be used any more.
    virtual void SoundingEnded() = 0;
};

// Removable drives: checks once for calibration files and offers them. Called
// on every tick between tests; the implementation decides when a drive is new.
class IRemovableDriveCheck {
public:
    virtual ~IRemovableDriveCheck() = default;
    virtual void CheckRemovableDrives() = 0;
};

struct TOptionalSteps {
    IGefExport* Gef = nullptr;
    ILegacyTvxFiles* LegacyTvx = nullptr;
    IBrxFiles* Brx = nullptr;
    IWorkLogs* Logs = nullptr;
    IResultsTransfer* Transfer = nullptr;
    IBoreholePlan* BoreholePlan = nullptr;
    IGpsPort* Gps = nullptr;
    IConductivityModule* Module = nullptr;
    IDiscConeMachines* DiscCones = nullptr;
    IBackupFile* Backup = nullptr;
    IDissipationTests* Dissipation = nullptr;
    IRemovableDriveCheck* Drives = nullptr;
};

// Everything the procedure works with; all must outlive it.
struct TSoundingProcedureSeams {
    // The logger's serial port.
    ISerialPort& LoggerPort;
    ITimeSource& Time;
    IPrompts& Prompts;
    IBeeper& Beeper;
    // The logger-text panel and the zero-page labels of the detection.
    ILoggerLinkView& LinkView;
    IMainWindowView& MainView;
    // The large cable warning; it outlives every sounding window.
    ICableProblemView& CableProblemView;
    ISoundingWindowFactory& WindowFactory;
    // "Comments on this CPT test".
    ICommentsDialog& CommentsDialog;
    TProcessContext& Context;
    TAppSettings& Settings;
    // The template record that carries the test information from test to test.
    TCpt& CurrentCPT;
    // Where the settings are saved at the end of every test.
    std::filesystem::path SettingsFileName;
    TSettingsFileSeams SettingsSeams;
    // The own sounding file; nullptr writes none.
    ISoundingFileWriterFactory* SoundingFileFactory = nullptr;
    // Zero values from an earlier sounding or GEF file; nullptr refuses those files.
    IZeroValuesFileReader* ZeroValuesReader = nullptr;
    TOptionalSteps Optional{};
};

} // namespace terravox
