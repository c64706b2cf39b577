#pragma once

// The today log, work log and daily report as the procedure and the
// dissipation tests write them: in the log folder of the settings, dated by
// the time seam's clock at the moment of writing.

#include "acquisition/SoundingProcedureSeams.h"

#include <filesystem>

namespace terravox {

class IWallClock;
class TProcessContext;
struct TAppSettings;
struct TLogPlace;

// The log folder of the settings as this machine writes it.
std::filesystem::path LogFolder(const TAppSettings& settings);

class TWorkLogs final : public IWorkLogs {
public:
    // All must outlive the logs.
    TWorkLogs(const TAppSettings& settings, const IWallClock& clock, TProcessContext& context);

    void WriteCptInTodayLog(const TCpt& ASounding) override;
    void WriteDailyReport(const TCpt& ASounding) override;
    void WritePPDInToDayLog(const TCpt& ASounding, const TPPDTest& APPD) override;
    // Empties the today log (after the media copy took its files).
    void ClearToday_log();

private:
    TLogPlace Place() const;

    const TAppSettings& FSettings;
    const IWallClock& FClock;
    TProcessContext& FContext;
};

} // namespace terravox
