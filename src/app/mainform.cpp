/*
 * Builds and runs the program's main window. The constructor reads the settings, takes the
 * prompts, beeper, comments dialog and drives from the seams or makes its own, and lays out the
 * MDI area and the status labels. It then builds the acquisition, whose procedure is reached
 * through FProcedure. Sounding windows come from NewChartForm; CreateSoundingWindow makes the new
 * one the test's window (FActiveChartForm), and ConnectTestWindow routes that window's page
 * signals to the procedure. The view calls the procedure makes reach only that window and do
 * nothing without one. The destructor deletes the windows before the acquisition, because the
 * windows refer to it.
 */
#include "app/mainform.h"

#include "acquisition/AcquisitionBuilder.h"
#include "acquisition/AutoDiscCones.h"
#include "acquisition/CableCheck.h"
#include "acquisition/ConductivityModule.h"
#include "acquisition/CptInfoPage.h"
#include "acquisition/DepthSensorPort.h"
#include "acquisition/DigitiserDepth.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/SoundingProcedure.h"
#include "acquisition/USBDriveCheck.h"
#include "acquisition/ZeroPage.h"
#include "app/CableProblemWindow.h"
#include "app/CommentsDialog.h"
#include "app/InstrumentsForm.h"
#include "app/QtBeeper.h"
#include "app/QtPrompts.h"
#include "app/QtSerialPort.h"
#include "app/SimulatedRigPanel.h"
#include "app/UDisks2Volumes.h"
#include "app/UsbDriveForm.h"
#include "app/UsbDrives.h"
#include "base/Version.h"
#include "calibration/CalIniFile.h"
#include "display/CalibrationProgress.h"
#include "display/ChartFrm.h"
#include "display/CptInfoPageWidget.h"
#include "display/ZeroPageWidget.h"
#include "model/AppFolders.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"

// QObject has a tr() of its own; the program's texts go through terravox::tr().
#include "base/Translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include <filesystem>
#include <system_error>
#include <utility>

namespace terravox {

TMainAppForm::TMainAppForm(TMainAppFormSeams seams, QWidget* parent)
    : QMainWindow(parent), FSeams(std::move(seams)) {
    // No menu bar: the commands are on the tool bar and the "Projects" menu.
    FContext.SetDiagnostics(FSeams.Diagnostics);
    // The sounding record must exist before ReadSettings, which is given it by reference.
    FCurrentCPT = std::make_unique<TCpt>(FContext);
    // Set before ReadSettings fills in the rest of FSettings.
    FSettings.CertificatePassPhrase = FSeams.CertificatePassPhrase;
    ReadSettings(FSeams.SettingsFileName, FSeams.SettingsSeams, FSettings, *FCurrentCPT, FCalDevice,
                 LoadSelectedInstrument);
    // The project root is made at start so the open dialog has somewhere to begin.
    if (!FSettings.ProjectDirStr.empty()) {
        // A folder that cannot be made is passed over; the program starts anyway.
        std::error_code ignored;
        std::filesystem::create_directories(StoredPathToNative(FSettings.ProjectDirStr), ignored);
    }

    FOwnPrompts = std::make_unique<TQtPrompts>(this);
    // The window's own prompts are made in every case; they are used only when the seams give
    // none.
    FPrompts = FSeams.Prompts != nullptr ? FSeams.Prompts : FOwnPrompts.get();
    IBeeper* beeper = FSeams.Beeper;
    // The beeper and the comments dialog are made only when the seams give none; the dialog is a
    // Qt child of the window, so it is not held in a unique_ptr.
    if (beeper == nullptr) {
        FOwnBeeper = std::make_unique<TQtBeeper>();
        beeper = FOwnBeeper.get();
    }
    ICommentsDialog* comments = FSeams.CommentsDialog;
    if (comments == nullptr) {
        FOwnCommentsDialog = new TCommentsDialog(this);
        comments = FOwnCommentsDialog;
    }
    FCableWindow = std::make_unique<TCableProblemWindow>();

    // The sounding windows live in this area, which scrolls once they reach past its edges.
    FMdiArea = new QMdiArea(this);
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(FMdiArea);
    FLoggerPortLabel = new QLabel(this);
    FLoggerPortLabel->setObjectName(QStringLiteral("LoggerPortLabel"));
    statusBar()->addPermanentWidget(FLoggerPortLabel);
    // The state panel and the logger-text panel are for service work; they
    // exist but stay hidden.
    FStatePanel = new QLabel(this);
    FStatePanel->setObjectName(QStringLiteral("StatePanel"));
    FStatePanel->hide();
    FLoggerTextPanel = new QLabel(this);
    FLoggerTextPanel->setObjectName(QStringLiteral("LoggerTextPanel"));
    FLoggerTextPanel->hide();
    CreateCommands();
    InitStrings();
    // Makes FLoggerPort from the settings; this must come before BuildAcquisition, which keeps a
    // reference to that port.
    UseLoggerPort();

    // The depth sensor's port is opened at start when GPS is in use; a
    // missing one is reported and the program goes on without it.
    if (DepthSensorWanted(FSettings)) {
        FDepthSensorPort = std::make_unique<TQtSerialPort>(
            ResolveSerialDevice(FSettings.DepthSensor_port, std::string()));
        OpenDepthSensorPort(FSettings, *FDepthSensorPort, *FPrompts);
    }

    // The label exists before UseDevicePorts, which fills it.
    FDevicePortsLabel = new QLabel(this);
    FDevicePortsLabel->setObjectName(QStringLiteral("DevicePortsLabel"));
    statusBar()->addPermanentWidget(FDevicePortsLabel);
    UseDevicePorts();

    // Only the machine's own drives are owned here (FOwnDrives). Moving the unique_ptr leaves the
    // TUSBDrive where it is, so `drives` still points at it.
    IRemovableDrives* drives = FSeams.Drives;
    if (drives == nullptr) {
        auto own = std::make_unique<TUSBDrive>();
        own->UseUDisks2(
            TUDisks2Volumes::Connect(QDBusConnection::systemBus(), FContext.Diagnostics()));
        drives = own.get();
        FOwnDrives = std::move(own);
    }
    FUsbDriveForm = new TUsbDriveForm(this);
    FProgressForm = new TCalibrationProgressForm(this);

    // The acquisition holds references to this window as views and as the window factory, and to
    // the ports and settings. The destructor must therefore reset it while these members still
    // exist.
    FAcquisition = BuildAcquisition({.Seams = {.LoggerPort = FLoggerPort,
                                               .Time = FSeams.Time,
                                               .Prompts = *FPrompts,
                                               .Beeper = *beeper,
                                               .LinkView = *this,
                                               .MainView = *this,
                                               .CableProblemView = *FCableWindow,
                                               .WindowFactory = *this,
                                               .CommentsDialog = *comments,
                                               .Context = FContext,
                                               .Settings = FSettings,
                                               .CurrentCPT = *FCurrentCPT,
                                               .SettingsFileName = FSeams.SettingsFileName,
                                               .SettingsSeams = FSeams.SettingsSeams},
                                     .CalDevice = FCalDevice.get(),
                                     .GpsPort = &FGpsPort,
                                     .ModulePort = &FModulePort,
                                     .Drives = drives,
                                     .UsbDriveWindow = FUsbDriveForm});
    // Valid only while FAcquisition lives; the destructor nulls it before the reset.
    FProcedure = &FAcquisition->Procedure();
    FUsbDriveForm->SetCheck(&USBDrives());
    // After an import, the instrument library window reloads if it is open.
    USBDrives().OnImported = [this] {
        if (FInstrumentsForm != nullptr)
            FInstrumentsForm->LoadInstrumentsForm();
    };
    // The course of every test in the log, for whoever looks into it later.
    FProcedure->AddStateObserver([this](TSoundingStates from, TSoundingStates to) {
        FContext.Diagnostics().Info("state " + std::string(SoundingStateName(from)) + " -> " +
                                    std::string(SoundingStateName(to)));
    });
    FProcedure->HandleEnabledItems();

    LoadLogo(QString::fromStdString(FSettings.LogoBitmapFileName));
    // The filter sees every event in the application, including the shortcut keys. The destructor
    // removes it first, so no event reaches a window that is being taken down.
    qApp->installEventFilter(this);
}

TMainAppForm::~TMainAppForm() {
    qApp->removeEventFilter(this);
    // The windows refer to the procedure and the settings: they go first.
    ReleaseTestWindow();
    // The list is copied before the loop, because deleting a child changes subWindowList. Each
    // deleted form also removes itself from FChartFormList through its destroyed signal.
    const QList<QMdiSubWindow*> children = FMdiArea->subWindowList();
    for (QMdiSubWindow* child : children)
        delete child;
    FChartFormList.clear();
    FProcedure = nullptr;
    // The check lives in the acquisition, so the form must forget it before the reset below.
    FUsbDriveForm->SetCheck(nullptr);
    FAcquisition.reset();
    // The rig panel drives the simulated logger inside FLoggerPort, which as
    // a member goes before the window's children would.
    delete FSimulatedRig;
    FSimulatedRig = nullptr;
}

TUSBDriveCheck& TMainAppForm::USBDrives() {
    return *FAcquisition->USBDrives();
}

void TMainAppForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Appstarted runs only on the first show, not again when the window is restored or shown
    // later.
    if (!FAppstarted) {
        FAppstarted = true;
        USBDrives().Appstarted();
    }
}

void TMainAppForm::InitStrings() {
    setWindowTitle(QString::fromStdString(
        terravox::tr("Terravox - Data Acquisition Software for Cone Penetration Testing") + " " +
        VersionText));
}

void TMainAppForm::ShowLoggerPort(const std::string& deviceName, bool simulated) {
    if (simulated) {
        FLoggerPortLabel->setText(QString::fromStdString(terravox::tr("Simulated logger")));
        // The red, bold label keeps a simulated run from being taken for a real sounding.
        FLoggerPortLabel->setStyleSheet(
            QStringLiteral("QLabel { color: white; background: #b00000; font-weight: bold; "
                           "padding: 2px 6px; }"));
    } else {
        FLoggerPortLabel->setText(
            QString::fromStdString(terravox::tr("CPT logger port:") + " " + deviceName));
        // An empty style sheet removes the red from an earlier simulated port.
        FLoggerPortLabel->setStyleSheet(QString());
    }
}

QString TMainAppForm::LoggerPortText() const {
    return FLoggerPortLabel->text();
}

bool TMainAppForm::LoadLogo(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    QImage picture;
    // When the load fails, the logo loaded before stays.
    if (!picture.load(fileName))
        return false;
    FLogo = std::move(picture);
    return true;
}

TChartFrm* TMainAppForm::ActiveChartForm() const {
    return FActiveChartForm;
}

QString TMainAppForm::StateDescription() const {
    return FStatePanel->text();
}

// ---- Sounding windows ----

TChartFrm* TMainAppForm::NewChartForm() {
    auto* form = new TChartFrm(FContext, FSettings);
    QMdiSubWindow* child = FMdiArea->addSubWindow(form);
    child->setAttribute(Qt::WA_DeleteOnClose);
    FChartFormList.append(form);
    // Only the test's window asks the procedure; any other window may close freely.
    form->CanClose = [this, form] {
        return form != FActiveChartForm || FProcedure->CanCloseSoundingWindow();
    };
    form->OnClosed = [this, form] {
        // While the program closes, the procedure closes the test's window
        // itself and forgets it afterwards; told from inside that close, it
        // would drop the window's handle while the handle is still closing.
        if (form != FActiveChartForm || FClosingProgram)
            return;
        // Cleared before the procedure is told, so the procedure sees no test window while it
        // handles the close.
        FActiveChartForm = nullptr;
        FProcedure->SoundingWindowClosed();
    };
    form->OnCloseAll = [this] { CloseAllChildren(); };
    // Keeps ChartFormList in step with windows the user closes, because WA_DeleteOnClose destroys
    // them.
    connect(form, &QObject::destroyed, this, [this, form] { ForgetChartForm(form); });
    child->showMaximized();
    FMdiArea->setActiveSubWindow(child);
    return form;
}

void TMainAppForm::ForgetChartForm(TChartFrm* form) {
    FChartFormList.removeAll(form);
}

std::unique_ptr<ISoundingWindow> TMainAppForm::CreateSoundingWindow() {
    TChartFrm* form = NewChartForm();
    // Set before ConnectTestWindow, so the view calls made while the window is wired reach it.
    FActiveChartForm = form;
    ConnectTestWindow(*form);
    return MakeSoundingWindowHandle(*form, FProgressForm);
}

void TMainAppForm::ConnectTestWindow(TChartFrm& form) {
    TSoundingProcedure& procedure = *FProcedure;
    // The module and the disc cones exist only in some setups; each draws on the newest test
    // window.
    if (TConductivityModule* module = FAcquisition->Module()) {
        module->SetView(&form);
        // The module outlives the window; it must not draw on a closed one.
        connect(&form, &QObject::destroyed, this, [module, view = static_cast<ISMPView*>(&form)] {
            // The view is cleared only if this window still holds it, since a later window may
            // already have taken the module.
            if (module->View() == view)
                module->SetView(nullptr);
        });
    }
    if (TAutoDiscCones* cones = FAcquisition->DiscCones()) {
        cones->SetView(&form);
        connect(&form, &QObject::destroyed, this,
                [cones, view = static_cast<IAutoDiscView*>(&form)] {
                    if (cones->View() == view)
                        cones->SetView(nullptr);
                });
    }
    TCptInfoPageWidget& info = form.InfoPage();
    // `procedure` is captured by reference; the windows are deleted before the acquisition, so the
    // reference outlives every connection.
    connect(&info, &TCptInfoPageWidget::nextClicked, this, [this, &procedure] {
        // The simulated rig answers with the cone of the test about to start.
        if (FSimulatedRig != nullptr)
            FSimulatedRig->UseCone(*FCurrentCPT);
        procedure.NextInfoButtonClick();
    });
    connect(&info, &TCptInfoPageWidget::stopClicked, this,
            [&procedure] { procedure.StopInfoButtonClick(); });
    connect(&info, &TCptInfoPageWidget::projectNumberEdited, this, [&procedure] {
        if (TCptInfoPage* page = procedure.InfoPage())
            page->ProjectNumberEditChange();
    });
    connect(&info, &TCptInfoPageWidget::coordinateEdited, this, [&procedure] {
        if (TCptInfoPage* page = procedure.InfoPage())
            page->CoordinateEditChange();
    });

    TZeroPageWidget& zero = form.ZeroPage();
    connect(&zero, &TZeroPageWidget::zeroReadingClicked, this,
            [&procedure] { procedure.ZeroReadingButtonClick(); });
    connect(&zero, &TZeroPageWidget::backClicked, this,
            [&procedure] { procedure.BackButtonClick(); });
    // Guarded, because the window may be gone when a callback runs.
    QPointer<TChartFrm> window(&form);
    zero.OnShowZeroPage = [window] {
        if (window)
            window->ShowPage(TChartPage::cpZeroValues);
    };
    zero.OnHideCableProblemWindow = [&procedure] { procedure.CableCheck().HideCableProblem(); };
    // The deviations behind the red cells are the zero page's own.
    zero.IsCellRed = [&procedure](int col, int row) {
        const TZeroPage* page = procedure.ZeroPage();
        return page != nullptr && page->CellIsRed(col, row);
    };
    // Back on the information page a test cannot start yet, but the instruments may be changed
    // again.
    zero.OnBackToInformationPage = [this, window] {
        SetCommandEnabled(TMainCommand::mcStartCPT, false);
        if (window)
            window->ShowPage(TChartPage::cpCptInfo);
        SetCommandEnabled(TMainCommand::mcInstruments, true);
    };

    connect(&form, &TChartFrm::saveCurrentClicked, this,
            [&procedure] { procedure.Depth().SaveCurrentClick(); });
    connect(&form, &TChartFrm::loggerContinueClicked, this,
            [&procedure] { procedure.Digitiser().DigitiserContinue(); });
    connect(&form, &TChartFrm::loggerStopClicked, this,
            [&procedure] { procedure.Digitiser().StopCommunication(); });
}

// ---- IMainWindowView ----

void TMainAppForm::ShowStateDescription(const std::string& text) {
    FStatePanel->setText(QString::fromStdString(text));
    // The end-of-test steps take a few seconds with every command grey: say why.
    const bool saving = FProcedure && IsSavingAtEndOfTest(FProcedure->SoundingStates());
    if (saving)
        statusBar()->showMessage(QString::fromStdString(terravox::tr("Saving…")));
    else if (FSavingShown)
        statusBar()->clearMessage();
    FSavingShown = saving;
}

void TMainAppForm::ShowEndOfTestInstructions(bool visible) {
    // FActiveChartForm is a QPointer, so it turns null when the test's window is closed, and the
    // call is then dropped.
    if (FActiveChartForm)
        FActiveChartForm->ZeroPage().SetInstructionsVisible(visible);
}

void TMainAppForm::ShowUsePrevZerosOption(bool visible) {
    if (FActiveChartForm)
        FActiveChartForm->ZeroPage().ShowUsePrevZerosPanel(visible);
}

// ---- ILoggerLinkView ----

void TMainAppForm::ShowLoggerText(const std::string& line) {
    FLoggerTextPanel->setText(QString::fromStdString(line));
}

void TMainAppForm::AppendZeroReadingText(const std::string& line) {
    if (FActiveChartForm)
        FActiveChartForm->ZeroPage().AppendZeroReadingText(line);
}

void TMainAppForm::ShowDetectionLabels(const std::string& baudrate, const std::string& fullScale,
                                       const std::string& comPort) {
    if (FActiveChartForm)
        FActiveChartForm->ZeroPage().ShowDetectionLabels(baudrate, fullScale, comPort);
}

// ---- Closing ----

void TMainAppForm::ReleaseTestWindow() {
    // Once FActiveChartForm is null, CanClose lets every window close without asking the
    // procedure.
    FActiveChartForm = nullptr;
    for (TChartFrm* form : FChartFormList)
        form->SetActiveCPT(false);
}

void TMainAppForm::closeEvent(QCloseEvent* event) {
    // True only while the procedure decides, so a window it closes does not call
    // SoundingWindowClosed from within OnClosed.
    FClosingProgram = true;
    const bool mayClose = FProcedure->MainWindowCloseQuery();
    FClosingProgram = false;
    if (!mayClose) {
        // The procedure refused: the program stays open with everything as it was.
        event->ignore();
        return;
    }
    ReleaseTestWindow();
    // No window belongs to a test now, so none of them can refuse to close.
    FMdiArea->closeAllSubWindows();
    if (FDepthSensorPort)
        FDepthSensorPort->Close();
    FCableWindow->HideCableProblem();
    event->accept();
}

} // namespace terravox
