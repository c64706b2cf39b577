// Arbitrary bytes from the conductivity module: the receiver never holds more
// than its cap, every converted message has finite values, and the data line
// of any values is eight integers.
#include "acquisition/SMPObject.h"
#include "acquisition/SMPcalc.h"
#include "model/ProcessContext.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace terravox;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckFinite(const TSMPMeasValues& v) {
    for (const double x : {v.Gx, v.Gy, v.Cx, v.Cy, v.Ctotx, v.Ctoty, v.Wtotx, v.Wtoty, v.Ttot,
                           v.IonconcX, v.IonconcY})
        Check(std::isfinite(x));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t chunk = data[0] % 31 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    TProcessContext context;
    TSMPObject module(context);
    module.SMPparameters.FOSC2 = data[0] & 1 ? 0.0 : 30000000.0;
    module.SmpCalConst.ECConstantx[1] = 1.0;
    module.SmpCalConst.WCx80 = data[0] & 2 ? 0.0 : 95.0;
    module.onSMPData = [](TSMPObject&, const TSMPMeasValues& values) {
        CheckFinite(values);
        const std::string line = SMPDataLine(values);
        Check(std::count(line.begin(), line.end(), '|') == 8);
    };
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        module.handlecommdata(bytes.substr(at, chunk));

    // The whole input as one message.
    TSMPparameters parameters;
    TSMPMeasValues result;
    if (C101xy(bytes, parameters, module.SmpCalConst, result) == TSMPConversion::scOk)
        CheckFinite(result);
    return 0;
}
