#pragma once

// Pore pressure dissipation tests during a sounding: "Start diss" and "Stop
// diss", every logger line of a running test (sample, schedule, outputs,
// depth creep and the value panels), and the window's dissipation page.

#include "acquisition/SoundingProcedureSeams.h"
#include "base/EnumTraits.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace terravox {

class IPrompts;
class ITimeSource;
class TPPDTest;
class TProcessContext;
struct TAppSettings;

// The status panels of the dissipation page the tests write to (the chart
// writes its own U0, Umax and Umin).
enum class TDissipationPanel {
    dpCone,
    dpPPD,
    dpProjectNumber,
    dpCptFile,
    dpDepth,
    dpTime,
    dpUbegin,
    dpU2,
    dpqc,
    dpDegree
};
TERRAVOX_ENUM_COUNT(TDissipationPanel, dpDegree, 10);

// The dissipation page of a sounding window.
class IDissipationView {
public:
    virtual ~IDissipationView() = default;
    // A new test: both curves empty, the next point is the first.
    virtual void ClearPPDChart() = 0;
    // A point on the pore pressure and qc curves; `u0Depth` is the depth in
    // metres whose hydrostatic pressure (depth / 100 MPa) the first point
    // shows as U0.
    virtual void AddPP_qcPoint(double Sec, double UValue, double qc, double u0Depth) = 0;
    virtual void SetDissipationPanel(TDissipationPanel panel, const std::string& text) = 0;
    virtual void ShowDissipationTab(bool visible) = 0;
};

// "H:MM:SS" of whole seconds, each part two digits; the hours may grow.
std::string PPDTimeText(std::uint32_t seconds);
// The degree of dissipation in per cent; 0 when Ubegin equals u0.
double DegreeOfDissipation(double u, double Ubegin, double u0);

class TDissipationTests final : public IDissipationTests {
public:
    struct TSeams {
        IPrompts& Prompts;
        ITimeSource& Time;
        TProcessContext& Context;
        const TAppSettings& Settings;
        // Each may be nullptr: that output is not written.
        IBrxFiles* Brx = nullptr;
        IWorkLogs* Logs = nullptr;
    };
    explicit TDissipationTests(const TSeams& seams);
    ~TDissipationTests() override;

    bool StartDissButtonClick(const TDissipationStart& start) override;
    bool StopDissButtonClick(TCpt& ASounding) override;
    void HandlePPDigtiserLine(const std::string& line) override;
    std::optional<std::string> TakeWriteWarning() override;
    void SoundingEnded() override;

    // The last test started, while its sounding is recorded; else none.
    TPPDTest* CurrentPPD() const { return FCurrent; }

    static std::string StartQuestion();
    static std::string StopQuestion();

private:
    // The outputs of a test, each failing on its own.
    enum class TOutput { ooTvx, ooRawLog, ooBrx, ooTodayLog };
    static constexpr std::size_t OutputCount = 4;

    void WriteStoredSample(const std::string& line);
    void ShowPPValues(const std::string& line);
    // The depth in metres of the hydrostatic pressure U0.
    double U0Depth() const;
    // Runs `write`; a failure is recorded and, once per test and output,
    // kept for the operator.
    template <class Write> void Output(TOutput output, const char* what, Write write);

    TSeams FSeams;
    std::optional<TDissipationStart> FStart;
    TPPDTest* FCurrent = nullptr;
    bool FFirstPoint = true;
    double FUbegin = 0.0;
    std::array<bool, OutputCount> FFailed{};
    std::vector<std::string> FWarnings;
};

} // namespace terravox
