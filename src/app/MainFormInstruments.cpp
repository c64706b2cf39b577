// The main window's "Instruments" command: the instrument library window over
// the application's sounding and calibration device.

#include "app/InstrumentsForm.h"
#include "app/mainform.h"

#include "acquisition/USBDriveCheck.h"

#include "calibration/InstruLibUnit.h"
#include "display/ChartFrm.h"
#include "display/CptInfoPageWidget.h"
#include "display/ZeroPageWidget.h"

namespace terravox {

namespace {

// The open test window names the chosen instrument on its information and
// zero pages.
class TChartFrmInstrumentView final : public IInstrumentChoiceView {
public:
    explicit TChartFrmInstrumentView(TChartFrm& form) : FForm(form) {}

    void ShowInstrumentText(const std::string& text) override {
        Change([&](TCptInfoFields& fields) { fields.InstrumentText = text; });
        FForm.ZeroPage().SetGroupCaption(text);
    }
    void ShowPorePressureBox(bool visible) override {
        Change([&](TCptInfoFields& fields) { fields.PorePressureGroupVisible = visible; });
    }
    void ShowStandardsFor(TConeType coneType) override {
        Change([&](TCptInfoFields& fields) { fields.ConeType = coneType; });
    }

private:
    // Reads all the fields the information page shows, changes one of them and writes them all
    // back, so the other fields keep their values.
    template <class F> void Change(F change) {
        TCptInfoFields fields = FForm.InfoPage().Fields();
        change(fields);
        FForm.InfoPage().ShowFields(fields);
    }
    TChartFrm& FForm;
};

} // namespace

void TMainAppForm::InstrumentsButtonClick() {
    TInstrumentLibrary library(FContext, FSettings, FCurrentCPT, FCalDevice);
    // The view outlives the dialog and the call to Close, because it is destroyed only when this
    // method returns.
    std::unique_ptr<TChartFrmInstrumentView> view;
    // With no active chart form the library gets no view, and no window's pages are changed.
    if (TChartFrm* form = ActiveChartForm()) {
        view = std::make_unique<TChartFrmInstrumentView>(*form);
        library.SetSoundingView(view.get());
    }
    {
        TInstrumentsForm window(library, this);
        window.OnCheckUsb = [this] { USBDrives().OfferAgain(); };
        // The pointer refers to a dialog on the stack; it is set back to null before the dialog's
        // scope ends so it never points at a destroyed window.
        FInstrumentsForm = &window;
        window.LoadInstrumentsForm();
        window.exec();
        FInstrumentsForm = nullptr;
    }
    library.Close(FSeams.SettingsFileName, FSeams.SettingsSeams, *FPrompts);
}

} // namespace terravox
