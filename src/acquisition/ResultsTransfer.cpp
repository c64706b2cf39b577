/*
 * Builds the media-copy job from the settings and a sounding, then runs the plain or compressed
 * copy with the prompts, drives and diagnostics given at construction, and keeps its result. The
 * e-mail step only reports that it is unavailable.
 */
#include "acquisition/ResultsTransfer.h"

#include "acquisition/CptInfoPage.h"
#include "acquisition/WorkLogs.h"
#include "base/Diagnostics.h"
#include "base/Prompts.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

namespace terravox {

TMediaCopyJob MediaCopyJob(const TAppSettings& settings, const std::string& projectNumber,
                           const std::string& soundingFileName, bool eraseToday) {
    // An empty setting would read whatever today log lies in the current folder.
    if (settings.LogDir.empty())
        throw TFileError("No log folder is set", {});
    TMediaCopyJob job;
    job.LogDir = LogFolder(settings);
    job.MediaDir = settings.MediaDir;
    job.ProjectFolder = FilterPathSegment(projectNumber);
    job.SoundingFileName = soundingFileName;
    job.EraseToday = eraseToday;
    return job;
}

TResultsTransfer::TResultsTransfer(IPrompts& prompts, IRemovableDrives& drives,
                                   const TAppSettings& settings, TProcessContext& context)
    : FPrompts(prompts), FDrives(drives), FSettings(settings), FContext(context) {}

void TResultsTransfer::CopyToMedia(const TCpt& ASounding, bool compress, bool clearTodayLog) {
    // Throws before any copy starts when no log folder is set.
    const TMediaCopyJob job =
        MediaCopyJob(FSettings, ASounding.Jobnumber, ASounding.FileName, clearTodayLog);
    const TMediaCopySeams seams{FPrompts, FDrives, FContext.Diagnostics()};
    // FLastCopy is assigned only when the copy returns, so a thrown error leaves the previous
    // result in place.
    FLastCopy = compress ? CopyToMediaCompressed(job, seams) : terravox::CopyToMedia(job, seams);
}

void TResultsTransfer::SendEMail(const TCpt& /*ASounding*/) {
    // The notice is given once per transfer object; later calls return at once, with no warning
    // and no prompt.
    if (FEMailNoted)
        return;
    FEMailNoted = true;
    const std::string text = tr("E-mail after the test is not available in this version.");
    FContext.Diagnostics().Warning(text);
    FPrompts.Information(text);
}

} // namespace terravox
