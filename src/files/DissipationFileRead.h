#pragma once

// What the readers of dissipation tests in other files share: the status-bar
// texts of a test opened from a file, and its samples at whole seconds.

#include <string>

namespace terravox {

class TCpt;
class TPPDTest;
struct TPPDStatusTexts;

// The texts after their captions; the depth in metres with two decimals and
// the given (the user's) decimal separator.
void FillPPDStatusTexts(TPPDStatusTexts& Status, const TCpt& ASounding, int TestNumber,
                        double Depth_m, char DecimalSeparator);

// Adds a sample `seconds` after the start of the test, rounded to whole
// seconds that fit the test's millisecond counter; false when the test takes
// no more samples.
bool AddPPDSampleAt(TPPDTest& APPD, double seconds, double u, double qc);

} // namespace terravox
