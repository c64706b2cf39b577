// Arbitrary bytes as an .xlsx plan: either a plan error or points whose
// offsets are within the plan's bounds.
#include "files/BoreholePlan.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    terravox::TBorePlan plan;
    try {
        plan.LoadBoreholeXlsx(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const terravox::TBorePlanError&) {
        if (!plan.Points().empty())
            std::abort();
        return 0;
    }
    for (const auto& point : plan.Points())
        if (!(std::fabs(point.X_Offset) <= terravox::kMaxPlanOffset) ||
            !(std::fabs(point.Y_Offset) <= terravox::kMaxPlanOffset))
            std::abort();
    return 0;
}
