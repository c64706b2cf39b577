#include "model/PPDTest.h"
#include "base/AsciiCase.h"

#include "base/NumberText.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <new>

namespace terravox {

std::unique_ptr<TPPDTestBase> TPPDTest::Clone() const {
    return std::make_unique<TPPDTest>(*this);
}

bool TPPDTest::AddPPRec(const TDispValue& APPRec) {
    try {
        FPPDVarsList.push_back(APPRec);
    } catch (const std::bad_alloc& error) {
        // A test that runs for days must not end the sounding; the caller
        // decides what a sample that was not stored means.
        if (Sounding != nullptr)
            Sounding->Context().Diagnostics().Exception(TDiagnosticLevel::dlError,
                                                        "Dissipation sample not stored", error);
        return false;
    }
    return true;
}

int TPPDTest::CalcTimeInSec(std::uint32_t ATick) const {
    // Unsigned difference: a counter that wrapped past 2^32 ms still gives
    // the elapsed time.
    const std::uint32_t elapsed = ATick - StartTickCount;
    return static_cast<int>(RoundHalfEven(elapsed / 1000.0));
}

std::string PPDTVXFileNameFor(const std::string& soundingFileName, int number) {
    std::string base = soundingFileName;
    if (base.size() >= 4 && EqualsNoCase(std::string_view(base).substr(base.size() - 4), ".GEF")) {
        base.resize(base.size() - 4);
    }
    return base + (number <= 9 ? ".D0" : ".D") + IntToStr(number) + ".GEF";
}

} // namespace terravox
