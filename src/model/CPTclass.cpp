#include "model/CPTclass.h"

#include "base/Translate.h"
#include "model/ProcessContext.h"

namespace terravox {

TCpt::TCpt(TProcessContext& context)
    : Company_executing("CPT Kelvaro B.V. default"), Standard(tr("ISO 22476-1")), FContext(context),
      FSignalList(std::make_unique<TSignalList>()),
      FConeInformation(std::make_unique<TConeInfoObject>()) {}

TCpt::~TCpt() {
    // Channel 1 of the cone information may refer to the tip signal's
    // calibration: drop that before the signals go.
    FConeInformation->ReferChannel1Cal(nullptr);
    FPPDList.clear();
    FSignalList->Clear();
}

} // namespace terravox
