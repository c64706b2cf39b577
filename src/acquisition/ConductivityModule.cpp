#include "acquisition/ConductivityModule.h"

#include "acquisition/SerialPort.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

namespace terravox {

TSMPPanels SMPPanelTexts(const TSMPMeasValues& values, char separator) {
    return TSMPPanels{
        tr("Geleidbaarheid"), tr("Dielectrische constante"),
        "EC: " + FloatToStrF(values.Ctotx / 10000.0, TFloatFormat::ffFixed, 5, 3, separator) +
            " [S/m]",
        "er: " + FloatToStrF(values.Wtotx / 10.0, TFloatFormat::ffFixed, 5, 2, separator) + " [-]",
        "T = " + FloatToStrF(values.Ttot, TFloatFormat::ffFixed, 5, 1, separator) + " \u00b0C"};
}

TConductivityModule::TConductivityModule(const TConductivityModuleSeams& seams)
    : FSeams(seams), FBlueTimer(seams.Time.CreateTimer()), FSilenceTimer(seams.Time.CreateTimer()) {
    FBlueTimer->SetInterval(BlueMilliseconds);
    FBlueTimer->SetSingleShot(true);
    FBlueTimer->SetCallback([this] { SetLamp(TModuleLamp::mlLime); });
    FSilenceTimer->SetInterval(SilenceMilliseconds);
    FSilenceTimer->SetSingleShot(true);
    FSilenceTimer->SetCallback([this] { SetLamp(TModuleLamp::mlRed); });
    if (FSeams.Port != nullptr)
        FSeams.Port->SetDataCallback(
            [this](std::string_view bytes) { SMPPortTriggerAvail(bytes); });
}

TConductivityModule::~TConductivityModule() {
    if (FSeams.Port != nullptr) {
        FSeams.Port->SetDataCallback({});
        FSeams.Port->Close();
    }
}

void TConductivityModule::SetUpForSounding(TCpt& ASounding) {
    SetLamp(TModuleLamp::mlButtonFace);
    CreateSMPObjectNew();
    if (!FASMP)
        return;
    FASMP->Cpt = &ASounding;
    FASMP->FileName = ASounding.FileName;
    if (FASMP->SignalList.Empty())
        CreateSMPSignals(*FASMP);
}

bool TConductivityModule::CreateSMPObjectNew() {
    TAppSettings& settings = FSeams.Settings;
    // The object of the last sounding stayed for its saving chain only.
    if (FFreed)
        FASMP.reset();
    FFreed = false;
    if (!FASMP)
        FASMP = std::make_unique<TSMPObject>(FSeams.Context);
    // The calibration file first: the constants it brings apply to this
    // sounding already.
    if (!FASMP->loadSMPcalvaluesIniFile(settings.SMPFileName, settings)) {
        FSeams.Prompts.Information(tr("Error reading SMP files. Can not start SMP communication."));
        FASMP.reset();
        return false;
    }
    CopySMPConst(settings, FASMP->SMPparameters);
    FASMP->onSMPData = [this](TSMPObject& sender, const TSMPMeasValues& values) {
        SMPdataEvent(sender, values);
    };
    ISerialPort* port = FSeams.Port;
    if (port != nullptr && !port->IsOpen()) {
        port->SetBaudRate(1200);
        port->SetFraming(TSerialFraming{7, TParity::paNone, TStopBits::sbOne});
        port->Open();
    }
    if (port == nullptr || !port->IsOpen()) {
        // The sounding goes on without the module's values.
        FSeams.Prompts.Error(tr("Can not find the selected com port for the conductivity module"));
        return false;
    }
    FSilenceTimer->Start();
    return true;
}

void TConductivityModule::SMPPortTriggerAvail(std::string_view bytes) {
    if (!FASMP || FFreed)
        return;
    if (!FASMP->FirstData) {
        SetLamp(TModuleLamp::mlLime);
        FASMP->FirstData = true;
    }
    FASMP->handlecommdata(bytes);
}

void TConductivityModule::SMPdataEvent(TSMPObject& /*Sender*/,
                                       const TSMPMeasValues& SMPMeasValues) {
    SetLamp(TModuleLamp::mlBlue);
    FBlueTimer->Start();
    FSilenceTimer->Start();
    if (!FASMP)
        return;
    FASMP->SMPMeasValues = SMPMeasValues;
    if (FView != nullptr)
        FView->ShowSMPPanels(SMPPanelTexts(SMPMeasValues, FSeams.Context.DecimalSeparator));
}

void TConductivityModule::ClosePort() {
    FSilenceTimer->Stop();
    if (FSeams.Port != nullptr)
        FSeams.Port->Close();
}

void TConductivityModule::FreeModule() {
    ClosePort();
    FBlueTimer->Stop();
    if (FASMP)
        FASMP->Cpt = nullptr;
    FFreed = true;
}

void TConductivityModule::AddLatestMeasurement(TCpt& /*sounding*/, bool ValueAtZeroDepth) {
    if (Exists())
        FASMP->AddSMPData(FASMP->SMPMeasValues, ValueAtZeroDepth);
}

void TConductivityModule::SetLamp(TModuleLamp lamp) {
    if (FView != nullptr)
        FView->SetModuleIndicator(lamp);
}

} // namespace terravox
