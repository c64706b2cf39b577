// Arbitrary bytes as a file of the foreign data-file family: no reader may
// crash, and a sounding read from it can be written as both files again.
#include "FuzzScratchDir.h"
#include "base/TextFile.h"
#include "files/BrontixImport.h"
#include "files/BrontixWrite.h"
#include "files/TVXLogFile_Import.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace terravox;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::TScratchDir scratch("brx", "F_RAW.BRX");
    const std::filesystem::path file = scratch.File();
    ReplaceFileAtomically(file, std::string(data, data + size));

    TProcessContext context;
    const TAppSettings settings;
    TCpt sounding(context);
    if (ImportBrontix(sounding, file)) {
        // Every record is a line of its own, so no signal holds more
        // samples than the file has bytes.
        for (const auto& signal : sounding.SignalList())
            Check(signal->ValueList().size() <= size);
    }
    IsItABrontixFile(file);
    const std::size_t tests = NumberOfPPDsBrontix(file).size();
    for (std::size_t k = 1; k <= std::min<std::size_t>(tests, 3); ++k) {
        TCpt owner(context);
        auto test = std::make_unique<TPPDTest>();
        TPPDStatusTexts status;
        if (ImportPPDBrontix(*test, owner, file, static_cast<int>(k), &status, ',')) {
            test->Sounding = &sounding;
            sounding.PPDList().push_back(std::move(test));
        }
    }
    // Whatever was read is written again whole, the processed file too.
    sounding.FileName = (file.parent_path() / "G.GEF").string();
    WriteBrontixCptInfo(sounding, settings, TBrontixFileKind::ft_RAW);
    WriteBrontixFile(sounding, settings, TBrontixFileKind::ft_MOD);
    return 0;
}
