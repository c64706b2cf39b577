#pragma once

// What the sounding procedure shows: the main window's commands and state
// panel, and the sounding window of the running test. The Qt windows
// implement these; a headless run implements them too.

#include "base/EnumTraits.h"

#include <memory>
#include <string>

namespace terravox {

class ICptInfoPageView;
class IDigitiserDepthView;
class IDissipationView;
class ILiveValuesView;
class IZeroFileChooser;
class IZeroPageView;
class TCpt;

// The tool buttons of the main window the procedure enables and disables.
enum class TMainCommand {
    mcSettings,
    mcProjects,
    mcInstruments,
    mcStartCPT,
    mcStopCPT,
    mcStartDiss,
    mcStopDiss
};
TERRAVOX_ENUM_COUNT(TMainCommand, mcStopDiss, 7);

// The main window as the procedure sees it.
class IMainWindowView {
public:
    virtual ~IMainWindowView() = default;
    // "Settings", "Projects", "Instruments", "Start CPT", "Stop CPT",
    // "Start diss", "Stop diss".
    virtual void SetCommandEnabled(TMainCommand command, bool enabled) = 0;
    // The (normally hidden) state panel: the description of the current state.
    virtual void ShowStateDescription(const std::string& text) = 0;
    // The end-of-test instructions on the zero page of the running test.
    virtual void ShowEndOfTestInstructions(bool visible) = 0;
    // The "Use zero values from file" tick and its panel on that zero page.
    virtual void ShowUsePrevZerosOption(bool visible) = 0;
};

// The pages of a sounding window the procedure switches to.
enum class TChartPage {
    cpCone = 0,
    cpSecondChart = 1,
    cpZeroValues = 2,
    cpCptInfo = 3,
    cpDissipation = 4,
    cpInstrumentLibrary = 5,
    cpMagnetometer = 6
};

// The sounding window of the running test. It owns the sounding it shows and
// the views the acquisition steps write to; each view lives as long as the
// window.
class ISoundingWindow {
public:
    virtual ~ISoundingWindow() = default;

    // The sounding of the test; recording fills it.
    virtual TCpt& ASounding() = 0;

    virtual ICptInfoPageView& InfoPageView() = 0;
    virtual IZeroPageView& ZeroPageView() = 0;
    virtual IZeroFileChooser& ZeroFileChooser() = 0;
    virtual IDigitiserDepthView& DepthView() = 0;
    virtual ILiveValuesView& LiveValuesView() = 0;
    virtual IDissipationView& DissipationView() = 0;

    // In acquisition mode the window refuses to be closed by the operator
    // (ask TSoundingProcedure::CanCloseSoundingWindow).
    virtual void SetAcquisitionMode(bool on) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void ShowPage(TChartPage page) = 0;
    // Chart titles, the second page for magnetometer, conductivity or gamma
    // cones and the information grids (project, location, test number,
    // standard, application class, instrument files, calibration date, start
    // date and time) for the signals of `sounding`, just before recording.
    virtual void PrepareForCone(const TCpt& sounding) = 0;
    // The clock cell of the information grid while recording.
    virtual void ShowClock(const std::string& text) = 0;
    // The progress dialog of a zero reading, if the window shows one.
    virtual void HideProgressDialog() = 0;
    // Closes the window for good. May throw; the procedure forgets the
    // window whatever happens.
    virtual void Close() = 0;
};

// Makes the sounding window of a new test ("Start CPT").
class ISoundingWindowFactory {
public:
    virtual ~ISoundingWindowFactory() = default;
    virtual std::unique_ptr<ISoundingWindow> CreateSoundingWindow() = 0;
};

} // namespace terravox
