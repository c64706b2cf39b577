/*
 * Runs the conductivity module through a sounding. Set-up reads the calibration file into a fresh
 * or kept module object and opens the serial port at 1200 baud. Incoming bytes go to the object's
 * parser, and each converted message it reports is kept as the latest values and shown as panel
 * texts. Two single-shot timers drive the lamp: a blue flash that falls back to lime, and a
 * silence timer that turns it red. FreeModule marks the object freed but keeps it for saving until
 * the next set-up.
 */
#include "acquisition/ConductivityModule.h"

#include "acquisition/SerialPort.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace terravox {

namespace {

// The panels round twice, to five significant digits and then to the
// decimals shown, each half away from zero: 1.2345 S/m shows as 1.235, not as
// the 1.234 of the binary value's single rounding.
std::string PanelNumber(double value, int digits, char separator) {
    // Five significant digits: scientific output with four decimals leaves one digit before the
    // point, so 1.2345 is written as "1.2345e+00".
    constexpr int precision = 5;
    std::array<char, 48> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::scientific, precision - 1);
    const std::string_view written(text.data(), static_cast<std::size_t>(end - text.data()));
    const std::size_t e = written.find('e');
    // If the scientific text cannot be read, the value falls back to a single rounding by
    // FloatToStrF.
    if (ec != std::errc{} || !std::isfinite(value) || e == std::string_view::npos)
        return FloatToStrF(value, TFloatFormat::ffFixed, precision, digits, separator);
    // The mantissa's digits without sign or point, so "1.2345" gives "12345".
    std::string mantissa;
    for (const char c : written.substr(0, e))
        if (c >= '0' && c <= '9')
            mantissa += c;
    std::string_view exponentText = written.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // keep counts the mantissa digits up to the last shown decimal. With exponent 0 and 3
    // decimals, 4 of "12345" are kept; 1234 plus the round-up from the fifth digit 5 gives 1235,
    // which is 1.235.
    const int keep = exponent + 1 + digits;
    if (keep < static_cast<int>(mantissa.size())) {
        std::int64_t kept = 0;
        for (int k = 0; k < keep; ++k)
            kept = kept * 10 + (mantissa[static_cast<std::size_t>(k)] - '0');
        // With keep at zero only the rounding digit counts, so 0.0005 with 3 decimals gives 0.001.
        // A negative keep leaves a magnitude of 0.
        if (keep >= 0 && mantissa[static_cast<std::size_t>(keep)] >= '5')
            ++kept;
        const double magnitude = static_cast<double>(keep >= 0 ? kept : 0) / std::pow(10.0, digits);
        // Half away from zero: the sign goes back onto the rounded magnitude, so -1.2345 shows as
        // -1.235.
        value = value < 0.0 ? -magnitude : magnitude;
    }
    // When keep reaches the mantissa's length no digit is dropped and the value goes through
    // unchanged.
    return FloatToStrF(value, TFloatFormat::ffFixed, precision, digits, separator);
}

} // namespace

TSMPPanels SMPPanelTexts(const TSMPMeasValues& values, char separator) {
    // Ctotx is divided by 10000 to give S/m and Wtotx by 10. For example, Ctotx 12345 shows as
    // "EC: 1.235 [S/m]" with the given decimal separator.
    return TSMPPanels{tr("Geleidbaarheid"), tr("Dielectrische constante"),
                      "EC: " + PanelNumber(values.Ctotx / 10000.0, 3, separator) + " [S/m]",
                      "er: " + PanelNumber(values.Wtotx / 10.0, 2, separator) + " [-]",
                      "T = " + PanelNumber(values.Ttot, 1, separator) + " \u00b0C"};
}

TConductivityModule::TConductivityModule(const TConductivityModuleSeams& seams)
    : FSeams(seams), FBlueTimer(seams.Time.CreateTimer()), FSilenceTimer(seams.Time.CreateTimer()) {
    // Both timers are single-shot, so each Start restarts the count. Blue lasts 300 ms after the
    // latest message, and red comes only after 5 s with none.
    FBlueTimer->SetInterval(BlueMilliseconds);
    FBlueTimer->SetSingleShot(true);
    FBlueTimer->SetCallback([this] { SetLamp(TModuleLamp::mlLime); });
    FSilenceTimer->SetInterval(SilenceMilliseconds);
    FSilenceTimer->SetSingleShot(true);
    FSilenceTimer->SetCallback([this] { SetLamp(TModuleLamp::mlRed); });
    // Without a port the module object can still be made, but no bytes arrive and set-up reports
    // the missing port.
    if (FSeams.Port != nullptr)
        FSeams.Port->SetDataCallback(
            [this](std::string_view bytes) { SMPPortTriggerAvail(bytes); });
}

TConductivityModule::~TConductivityModule() {
    if (FSeams.Port != nullptr) {
        // The callback is cleared before closing, so the port no longer calls into this object
        // once it is gone.
        FSeams.Port->SetDataCallback({});
        FSeams.Port->Close();
    }
}

void TConductivityModule::SetUpForSounding(TCpt& ASounding) {
    // The lamp goes neutral until the first bytes of the sounding turn it lime.
    SetLamp(TModuleLamp::mlButtonFace);
    CreateSMPObjectNew();
    // A failed calibration read leaves no object. A missing port keeps the object, which then
    // receives nothing.
    if (!FASMP)
        return;
    FASMP->Cpt = &ASounding;
    FASMP->FileName = ASounding.FileName;
    // Signals are made once per object, so a kept object reuses its list.
    if (FASMP->SignalList.Empty())
        CreateSMPSignals(*FASMP);
    if (FView != nullptr)
        FView->ShowModuleSignals(FASMP->SignalList);
}

void TConductivityModule::SetView(ISMPView* view) {
    // Setting the same view again does nothing, so its series are not dropped.
    if (view == FView)
        return;
    // The series belong to the window that goes.
    if (FASMP)
        for (const auto& signal : FASMP->SignalList)
            signal->SetPointseries(nullptr);
    FView = view;
    // A freed module's signals are not handed to the new view.
    if (FView != nullptr && FASMP && !FFreed)
        FView->ShowModuleSignals(FASMP->SignalList);
}

bool TConductivityModule::CreateSMPObjectNew() {
    TAppSettings& settings = FSeams.Settings;
    // The object of the last sounding stayed for its saving chain only.
    if (FFreed)
        FASMP.reset();
    // The freed mark is cleared whether or not the object was dropped, so Exists turns true again
    // once an object is in place.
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
    // The settings' module constants are copied into the object after its calibration file has
    // been read.
    CopySMPConst(settings, FASMP->SMPparameters);
    // The handler is set on every set-up, so a kept object also reports to this module.
    FASMP->onSMPData = [this](TSMPObject& sender, const TSMPMeasValues& values) {
        SMPdataEvent(sender, values);
    };
    ISerialPort* port = FSeams.Port;
    // An open port is left as it is. Only a closed port is set to 1200 baud, 7 data bits, no
    // parity and one stop bit before opening.
    if (port != nullptr && !port->IsOpen()) {
        port->SetBaudRate(1200);
        port->SetFraming(TSerialFraming{7, TParity::paNone, TStopBits::sbOne});
        port->Open();
    }
    // Whether Open worked is judged by IsOpen afterwards.
    if (port == nullptr || !port->IsOpen()) {
        // The sounding goes on without the module's values.
        FSeams.Prompts.Error(tr("Can not find the selected com port for the conductivity module"));
        return false;
    }
    // The silence count starts only once the port is open.
    FSilenceTimer->Start();
    return true;
}

void TConductivityModule::SMPPortTriggerAvail(std::string_view bytes) {
    // Bytes after FreeModule are dropped even though the object still exists.
    if (!FASMP || FFreed)
        return;
    // The first bytes for each object turn the lamp lime once. Later lamp changes come from
    // messages and the timers.
    if (!FASMP->FirstData) {
        SetLamp(TModuleLamp::mlLime);
        FASMP->FirstData = true;
    }
    FASMP->handlecommdata(bytes);
}

void TConductivityModule::SMPdataEvent(TSMPObject& /*Sender*/,
                                       const TSMPMeasValues& SMPMeasValues) {
    // Each message flashes blue and restarts both timers. Blue returns to lime after 300 ms, and
    // red stays away while messages keep coming within 5 s.
    SetLamp(TModuleLamp::mlBlue);
    FBlueTimer->Start();
    FSilenceTimer->Start();
    if (!FASMP)
        return;
    // The latest values wait here until the procedure takes them through AddLatestMeasurement.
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
    // Closing also stops the silence timer, so a freed module does not turn red afterwards.
    ClosePort();
    FBlueTimer->Stop();
    // The link to the sounding is cut, while the object and its values remain for saving.
    if (FASMP)
        FASMP->Cpt = nullptr;
    FFreed = true;
}

void TConductivityModule::AddLatestMeasurement(TCpt& /*sounding*/, bool ValueAtZeroDepth) {
    // Nothing is added before a set-up or after FreeModule.
    if (Exists())
        FASMP->AddSMPData(FASMP->SMPMeasValues, ValueAtZeroDepth);
}

void TConductivityModule::SetLamp(TModuleLamp lamp) {
    if (FView != nullptr)
        FView->SetModuleIndicator(lamp);
}

} // namespace terravox
