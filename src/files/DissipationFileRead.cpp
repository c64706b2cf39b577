/*
 * Builds what a dissipation test read from a file needs: its four status-bar texts from the
 * sounding's cone, project number, test number and depth, and samples placed at whole seconds
 * after the test's start, on both its millisecond tick counter and its day-based start time.
 */
#include "files/DissipationFileRead.h"

#include "base/NumberText.h"
#include "base/Translate.h"
#include "files/TVXLogFile_Import.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/PPDTest.h"
#include "model/SignalDisplayValues.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace terravox {

void FillPPDStatusTexts(TPPDStatusTexts& Status, const TCpt& ASounding, int TestNumber,
                        double Depth_m, char DecimalSeparator) {
    const TConeInfoObject& cone = ASounding.ConeInformation();
    Status.Cone = tr("Cone:") + " " + cone.TVXConeTypeStr + cone.ConeSerialnr;
    Status.PPD = tr("PPD:") + " " + IntToStr(TestNumber);
    Status.ProjectNumber = tr("Project number:") + " " + ASounding.Jobnumber;
    Status.Depth =
        tr("Depth:") + " " + FloatToStrF(Depth_m, TFloatFormat::ffFixed, 15, 2, DecimalSeparator);
}

bool AddPPDSampleAt(TPPDTest& APPD, double seconds, double u, double qc) {
    // Whole seconds that fit the millisecond counter.
    constexpr double MaxSeconds = std::numeric_limits<std::uint32_t>::max() / 1000.0 - 1.0;
    // Rounds half to even, then clamps, so 12.5 s becomes 12 and a negative time 0; the tick
    // offset is then 12 × 1000 = 12000, and the clamp keeps whole × 1000 within 32 bits.
    const double whole = std::clamp(RoundHalfEven(seconds), 0.0, MaxSeconds);
    TDispValue sample;
    sample.Value = u;
    sample.QcValue = qc;
    sample.TickCount = APPD.StartTickCount + static_cast<std::uint32_t>(whole) * 1000U;
    // StartTime counts days, so the whole seconds are divided by the 86400 seconds of a day.
    sample.Time = APPD.StartTime + whole / 86400.0;
    return APPD.AddPPRec(sample);
}

} // namespace terravox
