#pragma once

// The signals of a sounding read from the legacy files: the set follows the
// cone's signal-set code, and each signal's calibration refers to the
// sounding's own cone information.

#include <string_view>

namespace terravox {

class TCpt;
struct TAppSettings;

// Clears the sounding's signals and adds the set of its cone's signal-set
// code (none for a code the legacy files do not know).
void FillSignalListFromConeInfo(TCpt& ASounding, const TAppSettings& settings);

// The cone type text of the zero file ("S10-CFIIP.1234"): the type before the
// first "." and the serial after it.
void SplitConeFilename(TCpt& ASounding, std::string_view text);
// Tip and sleeve areas from the type text: 10 and 150 cm² for "S10"/"C10",
// else 15 and 225.
void ExtractConeAreas(TCpt& ASounding);

} // namespace terravox
