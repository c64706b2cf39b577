#pragma once

// The end-of-test hand-over of a sounding's files as the settings ask for it:
// the copy to the removable medium. The e-mail after the test is not built
// yet and is noted as unavailable.

#include "acquisition/SoundingProcedureSeams.h"
#include "files/E_mail_routines.h"

namespace terravox {

class IPrompts;
class IRemovableDrives;
class TProcessContext;
struct TAppSettings;

class TResultsTransfer final : public IResultsTransfer {
public:
    // All must outlive the transfer.
    TResultsTransfer(IPrompts& prompts, IRemovableDrives& drives, const TAppSettings& settings,
                     TProcessContext& context);

    // Throws TFileError when no log folder is set or the today log cannot be
    // read; a cancelled or failed copy has been shown and ends the step.
    void CopyToMedia(const TCpt& ASounding, bool compress, bool clearTodayLog) override;
    void SendEMail(const TCpt& ASounding) override;

    // What the last copy did.
    const TMediaCopyResult& LastCopy() const { return FLastCopy; }

private:
    IPrompts& FPrompts;
    IRemovableDrives& FDrives;
    const TAppSettings& FSettings;
    TProcessContext& FContext;
    TMediaCopyResult FLastCopy;
    bool FEMailNoted = false;
};

// The media copy's job for a project and sounding file name under the
// settings. Throws TFileError when no log folder is set.
TMediaCopyJob MediaCopyJob(const TAppSettings& settings, const std::string& projectNumber,
                           const std::string& soundingFileName, bool eraseToday);

} // namespace terravox
