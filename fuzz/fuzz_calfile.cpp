// Arbitrary bytes as a calibration file: no reader may crash, the device and
// the sounding must agree on the signals read, and what the writer makes of
// them must read back as the same signals.
#include "base/Cp1252.h"
#include "base/IniFile.h"
#include "base/TextFile.h"
#include "calibration/CalIniFile.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace terravox;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// One file per fuzzing process, removed when it ends.
class TScratchFile {
public:
    TScratchFile() {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() /
                ("terravox-fuzz-calfile-" + std::to_string(random()) + ".cal");
    }
    ~TScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    std::string Name() const { return FPath.string(); }

private:
    std::filesystem::path FPath;
};

// Every signal read sits in both lists, in the same order.
void CheckListsAgree(const TCalDevice& device, const TCpt& sounding) {
    Check(device.SignalList().size() == sounding.SignalList().Count());
    for (std::size_t i = 0; i < device.SignalList().size(); ++i) {
        Check(device.SignalList()[i] == &sounding.SignalList().Items(i));
    }
}

std::vector<TSignalIdent> Identities(const TCpt& sounding) {
    std::vector<TSignalIdent> idents;
    for (const auto& signal : sounding.SignalList()) {
        idents.push_back(signal->SignalIdent);
    }
    return idents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TScratchFile scratch;
    const std::string file = scratch.Name();
    ReplaceFileAtomically(file, std::string(data, data + size));

    TProcessContext context;
    TAppSettings settings;
    settings.CertificatePassPhrase = "fuzzing pass phrase";
    std::unique_ptr<TCalDevice> device;
    std::unique_ptr<TCpt> sounding;

    if (ReadCalibrationFile(context, settings, device, sounding, file)) {
        CheckListsAgree(*device, *sounding);
        TIniFile written;
        WriteCalibrationFileFromListInOpenInifile(*device, settings, written);
        ReplaceFileAtomically(file, Utf8ToCp1252(written.GetText()));
        std::unique_ptr<TCalDevice> backDevice;
        std::unique_ptr<TCpt> back;
        Check(ReadCalibrationFile(context, settings, backDevice, back, file));
        Check(Identities(*back) == Identities(*sounding));
        CheckListsAgree(*backDevice, *back);
        // The written file is a module file too.
        ReadModuleFile(context, settings, device.get(), sounding.get(), file);
        CheckListsAgree(*device, *sounding);
    }

    try {
        std::unique_ptr<TCalDevice> basicDevice;
        std::unique_ptr<TCpt> basic;
        if (ReadCalibrationFileBasicFormat(context, settings, basicDevice, basic, file)) {
            CheckListsAgree(*basicDevice, *basic);
        }
        TCpt loaded(context);
        ReadCalibrationInfoBasicFormat(context, settings, basicDevice, &loaded, file);
    } catch (const TCalDateError&) {
        // An older-layout date that is not a date ends the read by design.
    }

    TCpt instrument(context);
    std::unique_ptr<TCalDevice> instrumentDevice;
    ReadCalibrationInfo(context, settings, instrumentDevice, &instrument, file, file);
    // The derived signals are the sounding's alone.
    for (const TSignal* signal : instrumentDevice->SignalList()) {
        Check(instrument.SignalList().Contains(signal));
    }
    return 0;
}
