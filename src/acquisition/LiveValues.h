#pragma once

// The current values under the charts of the running test, and the limit
// checks they feed.

#include "acquisition/DigitiserDepth.h"
#include "base/Color.h"
#include "base/EnumTraits.h"

#include <string>
#include <string_view>

namespace terravox {

class TAlarms;
class TCpt;
class TProcessContext;
class TSignal;
struct TAppSettings;

// The value panels of the sounding window that show live values: those under
// the charts of the cone page, its third value panel, and the qc and three
// value panels of the magnetometer page.
enum class TLiveValuePanel {
    QcValuePanel,
    FsValuePanel,
    UValuePanel,
    RfValuePanel,
    IresValuePanel,
    TemperaturePanel,
    QcValueInMagPanel,
    MagxValuePanel,
    MAGYValuePanel,
    MAGZValuePanel
};
TERRAVOX_ENUM_COUNT(TLiveValuePanel, MAGZValuePanel, 10);

// What the live values write on the sounding window of the running test.
class ILiveValuesView {
public:
    virtual ~ILiveValuesView() = default;
    virtual void SetPanelText(TLiveValuePanel panel, const std::string& text) = 0;
    virtual void AppendPanelText(TLiveValuePanel panel, const std::string& text) = 0;
    // Red while the panel's quantity is over its limit, white otherwise.
    virtual void SetPanelColor(TLiveValuePanel panel, TColor color) = 0;
    // Says on a red panel which limit was passed (its tooltip); empty once
    // the value is back under it.
    virtual void SetPanelHint(TLiveValuePanel panel, const std::string& text) = 0;
    // The X-Y inclination compass of the cone page, and that of the
    // magnetometer page when `secondPage` is set: x is the X inclination,
    // y the Y inclination, in degrees.
    virtual void SetCompassPosition(double x, double y, bool secondPage) = 0;
};

class TLiveValues final : public ILiveValues {
public:
    // All must outlive this object.
    TLiveValues(TProcessContext& context, TAppSettings& settings, TAlarms& alarms)
        : FContext(context), FSettings(settings), FAlarms(alarms) {}

    // The running test's sounding and its window; either may be none. Not owned.
    void SetActiveWindow(TCpt* sounding, ILiveValuesView* view) {
        FSounding = sounding;
        FView = view;
    }

    // The depth pipeline's call for each data line of the running test.
    void ShowLiveValues(std::string_view line) override;

    // Live values, limit checks and the alarm valve for one data line.
    void ShowDigitiserValueUnderChart(std::string_view ValueStr, TCpt& ACpt);

private:
    struct TLineState;

    void ShowValue(const TSignal& signal, double value, TLineState& state);
    void CheckValue(const TSignal& signal, double value, double value1, TLineState& state);
    void SetText(TLiveValuePanel panel, const std::string& text);
    void AppendText(TLiveValuePanel panel, const std::string& text);
    std::string Fixed(double value, int decimals) const;

    TProcessContext& FContext;
    TAppSettings& FSettings;
    TAlarms& FAlarms;
    TCpt* FSounding = nullptr;
    ILiveValuesView* FView = nullptr;
};

} // namespace terravox
