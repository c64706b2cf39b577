// The end of a test: comments, hardware stop and the saving sequence, one
// state per tick, down to sdIdle.

#include "acquisition/CableCheck.h"
#include "acquisition/CptInfoPage.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/SoundingProcedure.h"
#include "acquisition/ZeroDriftRoutines.h"
#include "base/Prompts.h"
#include "base/ScopedFlag.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "calibration/CalIniFile.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>

namespace terravox {

using enum TSoundingStates;

namespace {

// What completes the measured data comes first: the sounding file's final
// header and the settings, then the other formats; statistics, logs, the
// copy and the mail follow, so one of those that keeps failing never holds
// the data back.
constexpr std::array kSavingOrder{
    sd_stop_hardware_at_end, sdSaveData_atEnd_TVO,     sd_SaveSettingssdEnd_of_CPT,
    sdSaveData_atEnd_GEF,    sdSaveData_at_End_O_File, sdSaveData_atEnd_BRX,
    sd_WriteCptInTodayLog,   sd_WriteDailyReport,      sd_WriteTotalMetersAndZerValNewCalFile,
    sdSaveData_atEnd};

// Keeps the text of the box a step would show, so that it goes into the one
// box that offers "Retry" and "Skip".
class TKeptMessage final : public IPrompts {
public:
    TPromptButton Show(TPromptKind /*kind*/, const std::string& text,
                       TPromptButtons /*buttons*/) override {
        Text = text;
        return TPromptButton::pbOk;
    }
    std::string Text;
};

} // namespace

bool TSoundingProcedure::IsSavingStep(TSoundingStates step) {
    return std::find(kSavingOrder.begin(), kSavingOrder.end(), step) != kSavingOrder.end();
}

TSoundingStates TSoundingProcedure::NextSavingStep(TSoundingStates step) {
    const auto* at = std::find(kSavingOrder.begin(), kSavingOrder.end(), step);
    return at == kSavingOrder.end() || at + 1 == kSavingOrder.end() ? sdEnd : *(at + 1);
}

void TSoundingProcedure::SkipSavingStep(TSoundingStates step) {
    if (step != sdSaveData_atEnd) {
        SetSoundingState(NextSavingStep(step));
        return;
    }
    // The final step also closes the test: it runs again without the copy
    // and the mail.
    FStepsDone.set(static_cast<std::size_t>(sdSaveData_atEnd));
    FStepsDone.set(static_cast<std::size_t>(sdEnd));
}

template <class Write> void TSoundingProcedure::OncePerSounding(TSoundingStates step, Write write) {
    const auto bit = static_cast<std::size_t>(step);
    if (FStepsDone.test(bit))
        return;
    write();
    FStepsDone.set(bit);
}

void TSoundingProcedure::NoteUnavailable(const std::string& text) {
    if (std::find(FUnavailable.begin(), FUnavailable.end(), text) != FUnavailable.end())
        return;
    FUnavailable.push_back(text);
    FSeams.Context.Diagnostics().Warning(text);
}

void TSoundingProcedure::CopyInfoToCurrentCpt() {
    if (!FActiveChartForm)
        return;
    const TCpt& from = FActiveChartForm->ASounding();
    TCpt& to = FSeams.CurrentCPT;
    to.PreDrill_m = from.PreDrill_m;
    to.ClientName = from.ClientName;
    to.Jobnumber = from.Jobnumber;
    to.SoundingNr = from.SoundingNr;
    to.Location = from.Location;
    to.GroundLevel = from.GroundLevel;
    to.ProjectName = from.ProjectName;
    to.ConeInformation().ConeFile = from.ConeInformation().ConeFile;
    to.FileName = from.FileName;
}

void TSoundingProcedure::CommentsAfterTest() {
    if (!FActiveChartForm || FSeams.CommentsDialog.Showing())
        return;
    TCpt& sounding = FActiveChartForm->ASounding();
    const TCommentsAfterTest answers =
        FSeams.CommentsDialog.Execute(PresetCommentsAfterTest(sounding, FSeams.Settings));
    StoreCommentsAfterTest(answers, sounding, FSeams.Settings);
    sdSaveData_atEnd_bool = false;
    SetSoundingState(kSavingOrder.front());
}

void TSoundingProcedure::StopHardwareAtEnd() {
    if (ZeroCheckActive || !FActiveChartForm)
        return;
    if (FSeams.Optional.Module != nullptr && FSeams.Optional.Module->Exists())
        FSeams.Optional.Module->FreeModule();
    // Stays up until the final step; a failure here lets the step run again.
    const TScopedFlag checking(ZeroCheckActive, TScopedFlag::TRelease::rlOnFailure);
    FLink->ResetAlarmValve();
    FLink->StopCommunication();
    TCpt& sounding = FActiveChartForm->ASounding();
    sounding.EndOfTestTime = FSeams.Time.Now();
    if (FSeams.Settings.ZeroWarnings)
        CheckZeroDriftDuringTest(sounding, FSeams.Prompts);
    SetSoundingState(NextSavingStep(sd_stop_hardware_at_end));
}

void TSoundingProcedure::SaveGef() {
    if (!FActiveChartForm)
        return;
    const TCpt& sounding = FActiveChartForm->ASounding();
    if (sounding.OutputFileTypeSet.Contains(TCPTFileType::GEF)) {
        if (FSeams.Optional.Gef != nullptr)
            FSeams.Optional.Gef->WriteGefFiles(sounding);
        else
            NoteUnavailable(tr("GEF output is not available in this version."));
        if (MeasuringMethod() == TMeasuringMethod::mmAutoDisc &&
            FSeams.Optional.DiscCones != nullptr)
            FSeams.Optional.DiscCones->WriteCheckFile(sounding);
    }
    SetSoundingState(NextSavingStep(sdSaveData_atEnd_GEF));
}

void TSoundingProcedure::SaveTvxZeroFileEnd() {
    if (!FActiveChartForm)
        return;
    TCpt& sounding = FActiveChartForm->ASounding();
    if (sounding.OutputFileTypeSet.Contains(TCPTFileType::TVX) || FModuleSounding) {
        if (FSeams.Optional.LegacyTvx != nullptr)
            FSeams.Optional.LegacyTvx->WriteTVXZeroFileEnd(sounding);
        else
            NoteUnavailable(
                tr("TVX output (.000 and .100 files) is not available in this version."));
    }
    SetSoundingState(NextSavingStep(sdSaveData_at_End_O_File));
}

void TSoundingProcedure::SaveBrx() {
    if (!FActiveChartForm)
        return;
    const TCpt& sounding = FActiveChartForm->ASounding();
    if (sounding.OutputFileTypeSet.Contains(TCPTFileType::BRONTIX)) {
        if (FSeams.Optional.Brx != nullptr)
            FSeams.Optional.Brx->WriteEndOfTest(sounding);
        else
            NoteUnavailable(tr("BRX output is not available in this version."));
    }
    SetSoundingState(NextSavingStep(sdSaveData_atEnd_BRX));
}

void TSoundingProcedure::WriteTodayLog() {
    if (!FActiveChartForm)
        return;
    if (IWorkLogs* logs = FSeams.Optional.Logs)
        OncePerSounding(sd_WriteCptInTodayLog,
                        [&] { logs->WriteCptInTodayLog(FActiveChartForm->ASounding()); });
    else
        NoteUnavailable(
            tr("The today log, work log and daily report are not available in this version."));
    SetSoundingState(NextSavingStep(sd_WriteCptInTodayLog));
}

void TSoundingProcedure::WriteDailyReport() {
    if (!FActiveChartForm)
        return;
    if (IWorkLogs* logs = FSeams.Optional.Logs)
        OncePerSounding(sd_WriteDailyReport,
                        [&] { logs->WriteDailyReport(FActiveChartForm->ASounding()); });
    SetSoundingState(NextSavingStep(sd_WriteDailyReport));
}

void TSoundingProcedure::WriteConeStatistics() {
    if (!FActiveChartForm)
        return;
    // The metres and zero values go into the file in one save, so a failed
    // try leaves the file as it was and the next try counts the sounding once.
    OncePerSounding(sd_WriteTotalMetersAndZerValNewCalFile,
                    [&] { WriteTotalMetersAndZerValNewCalFile(FActiveChartForm->ASounding()); });
    SetSoundingState(NextSavingStep(sd_WriteTotalMetersAndZerValNewCalFile));
}

void TSoundingProcedure::SaveSettingsAtEnd() {
    // The resolution the detection found is kept for the next start.
    FSeams.Settings.CountsTo_mV = FSeams.Context.CountsTo_mV;
    TKeptMessage message;
    if (!SaveSettings(FSeams.SettingsFileName, FSeams.SettingsSeams, FSeams.Settings,
                      FSeams.CurrentCPT, message))
        throw std::runtime_error(message.Text);
    SetSoundingState(NextSavingStep(sd_SaveSettingssdEnd_of_CPT));
}

void TSoundingProcedure::SaveTvoHeader() {
    if (!FActiveChartForm)
        return;
    if (FSoundingFile)
        FSoundingFile->WriteCPT_TALVO_LOGFile_header(FActiveChartForm->ASounding(), false);
    SetSoundingState(NextSavingStep(sdSaveData_atEnd_TVO));
}

void TSoundingProcedure::SaveDataAtEnd() {
    if (sdSaveData_atEnd_bool)
        return;
    // Stays up after success (the state moves on); a failure lets the step
    // run again, while the copy and the e-mail already done are not repeated.
    const TScopedFlag saving(sdSaveData_atEnd_bool, TScopedFlag::TRelease::rlOnFailure);
    if (FActiveChartForm) {
        FActiveChartForm->SetAcquisitionMode(false);
        ZeroCheckActive = false;
        const TCpt& sounding = FActiveChartForm->ASounding();
        const TAppSettings& settings = FSeams.Settings;
        if (IResultsTransfer* transfer = FSeams.Optional.Transfer) {
            if (settings.CopyToMediaEnable)
                OncePerSounding(sdSaveData_atEnd, [&] {
                    transfer->CopyToMedia(sounding, settings.CompressBackupFiles,
                                          !settings.EMailAfterCptEnable);
                });
            if (settings.EMailAfterCptEnable)
                OncePerSounding(sdEnd, [&] { transfer->SendEMail(sounding); });
        } else {
            if (settings.CopyToMediaEnable)
                NoteUnavailable(tr("Copy to removable media is not available in this version."));
            if (settings.EMailAfterCptEnable)
                NoteUnavailable(tr("E-mail after the test is not available in this version."));
        }
        CopyInfoToCurrentCpt();
        try {
            FActiveChartForm->Close();
        } catch (const std::exception& error) {
            // Should the window not close cleanly it is forgotten all the same:
            // the sounding is saved and the procedure must get back to idle.
            FSeams.Context.Diagnostics().Exception(TDiagnosticLevel::dlWarning,
                                                   "The sounding window did not close", error);
        }
    }
    ZeroCheckActive = false;
    DropSoundingWindow();
    SetSoundingState(sdEnd);
    FCableCheck->HideCableProblem();
}

void TSoundingProcedure::EndOfCpt() {
    FCableCheck->HideCableProblem();
    SetSoundingState(sdIdle);
    if (FSeams.Optional.BoreholePlan != nullptr)
        FSeams.Optional.BoreholePlan->SoundingFinished(
            TCpt::GetTALVOName(FSeams.CurrentCPT.FileName));
    if (!FUnavailable.empty()) {
        std::string text;
        for (const std::string& line : FUnavailable)
            text += (text.empty() ? "" : "\n") + line;
        FUnavailable.clear();
        FSeams.Prompts.Information(text);
    }
    FSeams.Prompts.Information(tr("Cpt is finished."));
}

} // namespace terravox
