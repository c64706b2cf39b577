#pragma once

// The program's main window: it frames the sounding windows, owns the
// settings, the ports and the sounding procedure, forwards commands, keys,
// timer and port events to the procedure and shows what it asks.

#include "acquisition/LoggerLink.h"
#include "acquisition/SoundingProcedureViews.h"
#include "app/LoggerPortFactory.h"

#include "acquisition/SwitchableSerialPort.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"
#include "model/SettingsFile.h"

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;

namespace terravox {

class IBeeper;
class ICommentsDialog;
class IDiagnostics;
class IPrompts;
class IRemovableDrives;
class ISerialPort;
class ITimeSource;
class TCableProblemWindow;
class TCalibrationProgressForm;
class TUSBDriveCheck;
class TUsbDriveForm;
class TCalDevice;
class TChartFrm;
class TCommentsDialog;
class TCpt;
class TInstrumentsForm;
class TSettingsHambForm;
class TSimulatedRigPanel;
class TSoundingProcedure;
class TAcquisition;

// How the sounding windows are arranged.
enum class TWindowShowState { wstCascade, wstTileVert, wstTileHori };

// What the program's start gives the main window.
struct TMainAppFormSeams {
    std::filesystem::path SettingsFileName;
    TSettingsFileSeams SettingsSeams;
    std::string CertificatePassPhrase;
    ITimeSource& Time;
    // Makes the logger's port once the settings are read.
    std::function<TLoggerPortChoice(const TAppSettings&)> LoggerPort;
    // nullptr: message boxes over the window, the window's own comments
    // dialog, the sound card.
    IPrompts* Prompts = nullptr;
    ICommentsDialog* CommentsDialog = nullptr;
    IBeeper* Beeper = nullptr;
    // Where failures are recorded; nullptr: standard error.
    IDiagnostics* Diagnostics = nullptr;
    // The USB drives; nullptr: this machine's.
    IRemovableDrives* Drives = nullptr;
};

class TMainAppForm : public QMainWindow,
                     public IMainWindowView,
                     public ILoggerLinkView,
                     public ISoundingWindowFactory {
    Q_OBJECT

public:
    // FormCreate: reads the settings, opens what the settings ask for and
    // starts the procedure's tick.
    explicit TMainAppForm(TMainAppFormSeams seams, QWidget* parent = nullptr);
    ~TMainAppForm() override;

    // Names the logger's port in the status bar; a simulated logger is said
    // plainly, so nobody takes its values for a real sounding.
    void ShowLoggerPort(const std::string& deviceName, bool simulated);
    QString LoggerPortText() const;

    // The logo picture of the settings, kept for printed output; no window
    // shows it. A file that is missing or not a picture is ignored (false).
    bool LoadLogo(const QString& fileName);
    const QImage& Logo() const { return FLogo; }

    // ---- Commands ----
    QAction& Command(TMainCommand command) const;
    QAction& InformationAction() const { return *FInformationAction; }
    QMenu& ProjectsMenu() const { return *FProjectsMenu; }
    // "Open cpt" with the files already chosen; the first file no reader
    // takes ends the command with "Unknown file type." and the file's name.
    void OpenCptFiles(const QStringList& fileNames);
    // One file into a new window; nullptr when no reader took it.
    TChartFrm* OpenCptFile(const QString& FileName);
    void ArrangeWindows();
    TWindowShowState WindowShowState = TWindowShowState::wstCascade;

    // ---- Dissipation tests from files ----
    // Picks one of a file's dissipation tests (1-based), nothing to give up.
    using TPpdChooser = std::function<std::optional<int>(const std::vector<std::string>&)>;
    // "Open diss": the file dialog, then OpenDissFiles with the "PPD test
    // selection" dialog as the chooser.
    void ChartPpdOpenMenuItemClick();
    // One sounding window per file on its dissipation page, outside
    // ChartFormList. A file whose test cannot be read, or a choice given up,
    // ends the command with that file's window left open and empty.
    void OpenDissFiles(const QStringList& files, const TPpdChooser& choose);

    // The information box, modal.
    void ShowInformationBox();
    // "Instruments": the library window, modal; its closing saves the choice
    // and reloads the instrument from the settings.
    void InstrumentsButtonClick();
    // The library window while it is open, else nullptr.
    TInstrumentsForm* InstrumentsForm() const { return FInstrumentsForm; }
    // "Settings": the settings dialog, modal, then the settings file.
    void SettingsButtonClick();
    TSettingsHambForm* SettingsForm() const { return FSettingsForm; }
    // "USB Stick / Hard disk" and the progress window, made once.
    TUsbDriveForm& UsbDriveForm() const { return *FUsbDriveForm; }
    TCalibrationProgressForm& ProgressForm() const { return *FProgressForm; }
    TUSBDriveCheck& USBDrives();

    // ---- State, for the simulated rig panel and the tests ----
    TSoundingProcedure& Procedure() { return *FProcedure; }
    TAppSettings& Settings() { return FSettings; }
    TCpt& CurrentCPT() { return *FCurrentCPT; }
    const QList<TChartFrm*>& ChartFormList() const { return FChartFormList; }
    // The window of the test in progress, or none.
    TChartFrm* ActiveChartForm() const;
    QMdiArea& MdiArea() const { return *FMdiArea; }
    ISerialPort& LoggerPort() { return FLoggerPort; }
    // The rig panel when the logger is the simulated one, else nullptr.
    TSimulatedRigPanel* SimulatedRig() const { return FSimulatedRig; }
    QString StateDescription() const;
    // Set when a magnetometer sounding is opened or a module sounding
    // started; kept in the context the writers read it from.
    bool MAG_CPT_Force_TVX_format() const { return FContext.MAG_CPT_Force_TVX_format; }

    // ---- IMainWindowView ----
    void SetCommandEnabled(TMainCommand command, bool enabled) override;
    void ShowStateDescription(const std::string& text) override;
    void ShowEndOfTestInstructions(bool visible) override;
    void ShowUsePrevZerosOption(bool visible) override;

    // ---- ILoggerLinkView ----
    void ShowLoggerText(const std::string& line) override;
    void AppendZeroReadingText(const std::string& line) override;
    void ShowDetectionLabels(const std::string& baudrate, const std::string& fullScale,
                             const std::string& comPort) override;

    // ---- ISoundingWindowFactory ----
    std::unique_ptr<ISoundingWindow> CreateSoundingWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCommands();
    void CreateProjectsMenu();
    void InitStrings();
    // A new sounding window in its own child window, in ChartFormList.
    TChartFrm* NewChartForm();
    void ForgetChartForm(TChartFrm* form);
    void ConnectTestWindow(TChartFrm& form);
    void ProjectsButtonClick();
    // ApplicationEvents1ShortCut: true when the key was taken.
    bool ApplicationEvents1ShortCut(int key);
    bool ChartMovingScaling(int arrowKey);
    bool ShortcutsAllowed(QObject* watched) const;
    void CloseAllChildren();
    // (Re)make the ports from the settings; the procedure's references stay.
    void UseLoggerPort();
    void UseDevicePorts();
    // No window belongs to a test any more, so every one may close.
    void ReleaseTestWindow();

    TMainAppFormSeams FSeams;
    TProcessContext FContext;
    TAppSettings FSettings;
    std::unique_ptr<TCpt> FCurrentCPT;
    std::unique_ptr<TCalDevice> FCalDevice;
    std::unique_ptr<IPrompts> FOwnPrompts;
    IPrompts* FPrompts = nullptr;
    std::unique_ptr<IBeeper> FOwnBeeper;
    // The procedure keeps these three for the program's life; the settings
    // dialog may point them at other devices. The GPS receiver's and the
    // conductivity module's hold no device when none is chosen.
    TSwitchableSerialPort FLoggerPort;
    TSwitchableSerialPort FGpsPort;
    TSwitchableSerialPort FModulePort;
    std::unique_ptr<ISerialPort> FDepthSensorPort;
    bool FSimulatedLogger = false;
    // The status bar says "Saving…" for the end-of-test steps.
    bool FSavingShown = false;
    TCommentsDialog* FOwnCommentsDialog = nullptr;
    std::unique_ptr<TCableProblemWindow> FCableWindow;
    // The procedure with its files; FProcedure points into it.
    std::unique_ptr<TAcquisition> FAcquisition;
    TSoundingProcedure* FProcedure = nullptr;

    QMdiArea* FMdiArea = nullptr;
    QLabel* FLoggerPortLabel = nullptr;
    QLabel* FDevicePortsLabel = nullptr;
    QLabel* FStatePanel = nullptr;
    QLabel* FLoggerTextPanel = nullptr;
    TSimulatedRigPanel* FSimulatedRig = nullptr;
    std::map<TMainCommand, QAction*> FCommands;
    QAction* FInformationAction = nullptr;
    QToolButton* FProjectsButton = nullptr;
    QMenu* FProjectsMenu = nullptr;
    QList<TChartFrm*> FChartFormList;
    QPointer<TChartFrm> FActiveChartForm;
    // The procedure is closing the program's windows (closeEvent).
    bool FClosingProgram = false;
    // The digit keys "1" to "3" held down, for the magnetometer scaling.
    std::set<int> FHeldKeys;
    QImage FLogo;
    TInstrumentsForm* FInstrumentsForm = nullptr;
    TSettingsHambForm* FSettingsForm = nullptr;
    std::unique_ptr<IRemovableDrives> FOwnDrives;
    TUsbDriveForm* FUsbDriveForm = nullptr;
    TCalibrationProgressForm* FProgressForm = nullptr;
    bool FAppstarted = false;
};

} // namespace terravox
