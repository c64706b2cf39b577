#pragma once

#include <cstdint>
#include <string_view>

namespace terravox {

// Field `Position` (1-based, "|"-separated; 1 or less reads the first field) of
// a logger line as a 64-bit decimal integer. An empty, missing or non-numeric field
// gives 0: a damaged line must never stop the acquisition.
std::int64_t GetValueFromDigitiserLine(std::string_view Line, int Position);

} // namespace terravox
