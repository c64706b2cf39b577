/*
 * Connects the settings, the clock and the process context to the work-log writers. Each write
 * builds a log place from the log folder, the current time and the media folder, then hands the
 * sounding to the free function of the same name.
 */
#include "acquisition/WorkLogs.h"

#include "base/Clock.h"
#include "base/TextFile.h"
#include "files/DailyReport.h"
#include "files/WorkLogFiles.h"
#include "model/AppFolders.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

namespace terravox {

std::filesystem::path LogFolder(const TAppSettings& settings) {
    return StoredPathToNative(settings.LogDir);
}

TWorkLogs::TWorkLogs(const TAppSettings& settings, const IWallClock& clock,
                     TProcessContext& context)
    : FSettings(settings), FClock(clock), FContext(context) {}

TLogPlace TWorkLogs::Place() const {
    // An empty setting would put the logs in whatever folder is current.
    if (FSettings.LogDir.empty())
        throw TFileError("No log folder is set", {});
    // The clock is read on each call, so every write is dated at its own moment.
    return TLogPlace{LogFolder(FSettings), FClock.Now(), FSettings.MediaDir};
}

void TWorkLogs::WriteCptInTodayLog(const TCpt& ASounding) {
    terravox::WriteCptInTodayLog(ASounding, Place(), FContext.Diagnostics());
}

void TWorkLogs::WriteDailyReport(const TCpt& ASounding) {
    terravox::WriteDailyReport(ASounding, Place(), FSettings, FContext.DecimalSeparator);
}

void TWorkLogs::WritePPDInToDayLog(const TCpt& ASounding, const TPPDTest& APPD) {
    terravox::WritePPDInToDayLog(ASounding, APPD, Place(), FContext.Diagnostics());
}

void TWorkLogs::ClearToday_log() {
    // Clearing needs only the folder, so it neither reads the clock nor goes through the check for
    // an empty log folder in Place.
    terravox::ClearToday_log(LogFolder(FSettings));
}

} // namespace terravox
