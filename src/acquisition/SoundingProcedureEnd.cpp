// The end of a test: comments, hardware stop and the saving sequence, one
// state per tick, down to sdIdle.

#include "acquisition/CableCheck.h"
#include "acquisition/CptInfoPage.h"
#include "acquisition/DigitiserHiddenFrm.h"
#include "acquisition/SoundingProcedure.h"
#include "acquisition/SoundingProcedureSteps.h"
#include "acquisition/ZeroDriftRoutines.h"
#include "base/Prompts.h"
#include "base/TimeSource.h"
#include "base/Translate.h"
#include "calibration/CalIniFile.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

#include <exception>

namespace terravox {

using enum TSoundingStates;

template <class Write> void TSoundingProcedure::OncePerSounding(TSoundingStates step, Write write) {
    const auto bit = static_cast<std::size_t>(step);
    if (FStepsDone.test(bit))
        return;
    write();
    FStepsDone.set(bit);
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
    SetSoundingState(sd_stop_hardware_at_end);
}

void TSoundingProcedure::StopHardwareAtEnd() {
    if (ZeroCheckActive || !FActiveChartForm)
        return;
    if (FSeams.Optional.Module != nullptr && FSeams.Optional.Module->Exists())
        FSeams.Optional.Module->FreeModule();
    // Stays up until the final step; a failure here lets the step run again.
    const TStepGuard checking(ZeroCheckActive, TStepGuard::TRelease::rlOnFailure);
    FLink->ResetAlarmValve();
    FLink->StopCommunication();
    TCpt& sounding = FActiveChartForm->ASounding();
    sounding.EndOfTestTime = FSeams.Time.Now();
    if (FSeams.Settings.ZeroWarnings)
        CheckZeroDriftDuringTest(sounding, FSeams.Prompts);
    SetSoundingState(sdSaveData_atEnd_GEF);
}

void TSoundingProcedure::SaveGef() {
    if (!FActiveChartForm)
        return;
    const TCpt& sounding = FActiveChartForm->ASounding();
    if (sounding.OutputFileTypeSet.Contains(TCPTFileType::GEF)) {
        if (FSeams.Optional.Gef != nullptr)
            FSeams.Optional.Gef->WriteGefFiles(sounding);
        if (MeasuringMethod() == TMeasuringMethod::mmAutoDisc &&
            FSeams.Optional.DiscCones != nullptr)
            FSeams.Optional.DiscCones->WriteCheckFile(sounding);
    }
    SetSoundingState(sdSaveData_at_End_O_File);
}

void TSoundingProcedure::SaveTvxZeroFileEnd() {
    if (!FActiveChartForm)
        return;
    TCpt& sounding = FActiveChartForm->ASounding();
    if ((sounding.OutputFileTypeSet.Contains(TCPTFileType::TVX) || FModuleSounding) &&
        FSeams.Optional.LegacyTvx != nullptr)
        FSeams.Optional.LegacyTvx->WriteTVXZeroFileEnd(sounding);
    SetSoundingState(sdSaveData_atEnd_BRX);
}

void TSoundingProcedure::SaveBrx() {
    if (!FActiveChartForm)
        return;
    const TCpt& sounding = FActiveChartForm->ASounding();
    if (sounding.OutputFileTypeSet.Contains(TCPTFileType::BRONTIX) &&
        FSeams.Optional.Brx != nullptr)
        FSeams.Optional.Brx->WriteEndOfTest(sounding);
    SetSoundingState(sd_WriteCptInTodayLog);
}

void TSoundingProcedure::WriteTodayLog() {
    if (!FActiveChartForm)
        return;
    if (IWorkLogs* logs = FSeams.Optional.Logs)
        OncePerSounding(sd_WriteCptInTodayLog,
                        [&] { logs->WriteCptInTodayLog(FActiveChartForm->ASounding()); });
    SetSoundingState(sd_WriteDailyReport);
}

void TSoundingProcedure::WriteDailyReport() {
    if (!FActiveChartForm)
        return;
    if (IWorkLogs* logs = FSeams.Optional.Logs)
        OncePerSounding(sd_WriteDailyReport,
                        [&] { logs->WriteDailyReport(FActiveChartForm->ASounding()); });
    SetSoundingState(sd_WriteTotalMetersAndZerValNewCalFile);
}

void TSoundingProcedure::WriteConeStatistics() {
    if (!FActiveChartForm)
        return;
    // The metres and zero values go into the file in one save, so a failed
    // try leaves the file as it was and the next try counts the sounding once.
    OncePerSounding(sd_WriteTotalMetersAndZerValNewCalFile,
                    [&] { WriteTotalMetersAndZerValNewCalFile(FActiveChartForm->ASounding()); });
    SetSoundingState(sd_SaveSettingssdEnd_of_CPT);
}

void TSoundingProcedure::SaveSettingsAtEnd() {
    // The resolution the detection found is kept for the next start.
    FSeams.Settings.CountsTo_mV = FSeams.Context.CountsTo_mV;
    if (!SaveSettings(FSeams.SettingsFileName, FSeams.SettingsSeams, FSeams.Settings,
                      FSeams.CurrentCPT, FSeams.Prompts))
        throw TStepReported("settings not saved");
    SetSoundingState(sdSaveData_atEnd_TVO);
}

void TSoundingProcedure::SaveTvoHeader() {
    if (!FActiveChartForm)
        return;
    if (FSoundingFile)
        FSoundingFile->WriteCPT_TALVO_LOGFile_header(FActiveChartForm->ASounding(), false);
    SetSoundingState(sdSaveData_atEnd);
}

void TSoundingProcedure::SaveDataAtEnd() {
    if (sdSaveData_atEnd_bool)
        return;
    // Stays up after success (the state moves on); a failure lets the step
    // run again, while the copy and the e-mail already done are not repeated.
    const TStepGuard saving(sdSaveData_atEnd_bool, TStepGuard::TRelease::rlOnFailure);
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
        }
        CopyInfoToCurrentCpt();
        try {
            FActiveChartForm->Close();
        } catch (const std::exception&) {
            // Should the window not close cleanly it is forgotten all the same:
            // the sounding is saved and the procedure must get back to idle.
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
    FSeams.Prompts.Information(tr("Cpt is finished."));
}

} // namespace terravox
