// Arbitrary bytes as a sounding file: no reader may crash or run away with a
// damaged count, and the writer must turn whatever it finds into a file whose
// header reads back.
#include "FuzzScratchDir.h"
#include "base/IniFile.h"
#include "base/TextFile.h"
#include "files/TVXLogFile.h"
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
#include <string>

namespace {

using namespace terravox;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void ReadEverything(const std::filesystem::path& file) {
    TProcessContext context;
    const TAppSettings settings;
    TCpt sounding(context);
    TTvoReadResult result;
    if (ReadCPT_TALVO_LOGFile(sounding, file, settings, &result)) {
        // Every record gives each filled signal one sample, so none can
        // hold more than the file has bytes.
        for (const auto& signal : sounding.SignalList()) {
            Check(signal->ValueList().size() <= std::filesystem::file_size(file));
        }
    }
    Check(context.DecimalSeparator == '.');
    IsItATVXLogfileFile(file);
    const std::size_t tests = NumberOfPPDsTVXlogfile(file, ',').size();
    for (std::size_t k = 1; k <= std::min<std::size_t>(tests, 3); ++k) {
        TCpt owner(context);
        TPPDTest test;
        TPPDStatusTexts status;
        ImportPPDTVXLogfile(test, owner, file, static_cast<int>(k), &status, ',');
    }
    InitZeroValues_TVO_File(sounding, file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::TScratchDir scratch("tvo", "F.TVO");
    const std::filesystem::path file = scratch.File();
    ReplaceFileAtomically(file, std::string(data, data + size));
    ReadEverything(file);

    // The writer takes the file as it finds it and leaves a sounding file.
    TProcessContext context;
    const TAppSettings settings;
    TTvoFileWriter writer(TTvoWriterSeams{context, settings, nullptr});
    TCpt sounding(context);
    sounding.FileName = (file.parent_path() / "F.GEF").string();
    writer.WriteCPT_TALVO_LOGFile_header(sounding, true);
    writer.WriteDataRecord(sounding, "1|2|3|", 0.0, 0.01);
    TCpt back(context);
    Check(ReadCPT_TALVO_LOGFile_header(back, file));
    const TIniFile written(file, TIniMode::imBuffered);
    Check(written.ReadString("Data", "Samples", "") == "0");
    Check(written.ReadString("Data", "C0", "").starts_with("CPT data;0.010;"));
    ReadEverything(file);
    return 0;
}
