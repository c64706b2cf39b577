#pragma once

#include "base/IniFile.h"
#include "calibration/CalIniFile.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include "../base/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace terravox::testing {

// The pass phrase the fixture certificates were made with.
inline const std::string FixturePassPhrase = "Known answer pass phrase, forty chars.!!";

inline std::string FixturePath(const std::string& name) {
    return std::string(TERRAVOX_FIXTURES) + "/calibration/" + name;
}

inline const TChannelCal& CalOf(const TSignal& signal) {
    const auto* chanCal = dynamic_cast<const TChanCal*>(signal.CalDataPoint());
    if (chanCal == nullptr || !chanCal->ChannelCal) {
        throw std::logic_error("signal without a single-channel calibration");
    }
    return *chanCal->ChannelCal.Get();
}

// One world: the process context, the settings, and the device and sounding
// the readers fill; files are copied into a temporary folder to be edited.
class TCalFileTest : public ::testing::Test {
protected:
    TCalFileTest() {
        Settings.CertificatePassPhrase = FixturePassPhrase;
        // Distinct switches, so a swapped one shows.
        Settings.qc_OffsetEnabled = true;
        Settings.fs_OffsetEnabled = false;
        Settings.u_OffsetEnabled = true;
        Settings.Qt_OffsetEnabled = false;
    }

    // A copy of a fixture in the temporary folder.
    std::string Copy(const std::string& fixture, const std::string& name = {}) {
        const auto target = Folder / (name.empty() ? fixture : name);
        std::filesystem::copy_file(FixturePath(fixture), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target.string();
    }
    // A file made of UTF-8 text, saved as the program saves INI files.
    std::string Make(const std::string& name, const std::string& text) {
        const auto target = Folder / name;
        TIniFile ini(target, TIniMode::imBuffered);
        ini.SetText(text);
        ini.UpdateFile();
        return target.string();
    }
    static void Edit(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value) {
        TIniFile ini(file);
        ini.WriteString(section, key, value);
    }

    TSignal& Signal(TSignalIdent ident) const {
        TSignal* signal = Cpt->getSignal(ident);
        if (signal == nullptr) {
            throw std::logic_error("no such signal");
        }
        return *signal;
    }

    TTempFolder Folder;
    TProcessContext Context;
    TAppSettings Settings;
    std::unique_ptr<TCalDevice> Device;
    std::unique_ptr<TCpt> Cpt;
};

} // namespace terravox::testing
