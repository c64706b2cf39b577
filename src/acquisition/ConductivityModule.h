#pragma once

// The conductivity module of a sounding: its port, its lamp and page on the
// sounding window, and the module object from set-up to the end of saving.

#include "acquisition/DigitiserDepth.h"
#include "acquisition/SMPObject.h"
#include "acquisition/SoundingProcedureSeams.h"
#include "model/SignalClass.h"

#include <memory>
#include <string>

namespace terravox {

class IPrompts;
class ISerialPort;
class ITimeSource;
class ITimer;

enum class TModuleLamp { mlButtonFace, mlLime, mlBlue, mlRed };

// The texts of the module page's panels.
struct TSMPPanels {
    std::string ConductivityTitle;
    std::string PermittivityTitle;
    std::string Conductivity;
    std::string Permittivity;
    std::string Temperature;
};
TSMPPanels SMPPanelTexts(const TSMPMeasValues& values, char decimalSeparator);

// The lamp (ModuleIndicator) and the module page of the sounding window.
class ISMPView {
public:
    virtual ~ISMPView() = default;
    virtual void SetModuleIndicator(TModuleLamp lamp) = 0;
    virtual void ShowSMPPanels(const TSMPPanels& panels) = 0;
    // The module's signals draw on the module page from now on.
    virtual void ShowModuleSignals(TSignalList& moduleSignals) = 0;
};

struct TConductivityModuleSeams {
    // The module's port; nullptr when none is chosen.
    ISerialPort* Port;
    IPrompts& Prompts;
    ITimeSource& Time;
    TAppSettings& Settings;
    TProcessContext& Context;
};

class TConductivityModule final : public IConductivityModule, public IModuleSamples {
public:
    static constexpr int BlueMilliseconds = 300;
    // No converted message for this long while recording turns the lamp red.
    static constexpr int SilenceMilliseconds = 5000;

    explicit TConductivityModule(const TConductivityModuleSeams& seams);
    ~TConductivityModule() override;
    TConductivityModule(const TConductivityModule&) = delete;
    TConductivityModule& operator=(const TConductivityModule&) = delete;

    // The view of the running test's window; nullptr shows nothing. The
    // module's signals stop drawing on the view that goes.
    void SetView(ISMPView* view);
    ISMPView* View() const { return FView; }

    void SetUpForSounding(TCpt& ASounding) override;
    bool Exists() const override { return FASMP != nullptr && !FFreed; }
    void ClosePort() override;
    // The hardware stop: the port closes and no module exists for the
    // procedure, but the object stays for the saving chain (AddSMPSignals)
    // until the next set-up.
    void FreeModule() override;
    IModuleSamples* Samples() override { return this; }

    void AddLatestMeasurement(TCpt& sounding, bool ValueAtZeroDepth) override;

    // True when the module port is open afterwards.
    bool CreateSMPObjectNew();
    void SMPPortTriggerAvail(std::string_view bytes);
    void SMPdataEvent(TSMPObject& Sender, const TSMPMeasValues& SMPMeasValues);

    // The module object, also after FreeModule; nullptr before a set-up.
    const TSMPObject* ASMP() const { return FASMP.get(); }
    TSMPObject* ASMP() { return FASMP.get(); }

private:
    void SetLamp(TModuleLamp lamp);

    TConductivityModuleSeams FSeams;
    ISMPView* FView = nullptr;
    std::unique_ptr<TSMPObject> FASMP;
    bool FFreed = false;
    std::unique_ptr<ITimer> FBlueTimer;
    std::unique_ptr<ITimer> FSilenceTimer;
};

} // namespace terravox
