// Arbitrary bytes as a plan file: either a plan error or points whose file,
// written again, reads back to the same points.
#include "files/BoreholePlan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    terravox::TBorePlan plan;
    try {
        plan.LoadBoreholeXML(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const terravox::TBorePlanError&) {
        if (!plan.Points().empty())
            std::abort();
        return 0;
    }
    if (plan.Points().size() > terravox::kMaxPlanFilePoints)
        std::abort();
    terravox::TBorePlan again;
    again.LoadBoreholeXML(plan.BoreholeXML());
    if (again.Points().size() != plan.Points().size())
        std::abort();
    for (std::size_t i = 0; i < plan.Points().size(); ++i)
        if (again.Points()[i].BoreholeNumber != plan.Points()[i].BoreholeNumber ||
            again.Points()[i].BoreholeState != plan.Points()[i].BoreholeState)
            std::abort();
    return 0;
}
