#pragma once

// The daily report: per calendar day a readable summary of each sounding
// (times, length, cone, and the maximum and zero readings of its channels).

#include "base/DateTime.h"

#include <filesystem>
#include <string>
#include <vector>

namespace terravox {

class TCpt;
struct TAppSettings;
struct TLogPlace;

// "Daily_" + yyyy-mm-dd + ".log".
std::string DailyReportName(TDateTime day);
// The head a day's report starts with.
std::vector<std::string> DailyReportHead(TDateTime day);
// One sounding's part, numbers with `decimalSeparator`.
std::vector<std::string> DailyReportPart(const TCpt& ACpt, const TAppSettings& settings,
                                         char decimalSeparator);

// Appends the sounding's part to the report of the day of `place.Now`,
// with the head first when the file is new. The file is replaced whole, so a
// failure leaves it as it was and a retry adds the part once. Creates the
// folder. Throws TFileError; true when written.
bool WriteDailyReport(const TCpt& ACpt, const TLogPlace& place, const TAppSettings& settings,
                      char decimalSeparator);

} // namespace terravox
