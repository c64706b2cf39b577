#pragma once

// A user's world for recording tests: home, configuration, projects,
// instruments and logs in a temporary folder, and a settings file that points
// there, picks the simulated logger and the certified cone of the fixtures.

#include "files/SoundingFileChain.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace terravox::cli::testing {

namespace fs = std::filesystem;

// The certificates of the fixtures were issued with this pass phrase.
inline const char* const kPassPhrase = "Known answer pass phrase, forty chars.!!";

// Profiles of the simulated logger. An unloaded cone reading close to the
// cone's calibration zero on qc, fs and u, and a channel above 45000 counts so
// the logger is taken for the high-resolution one.
inline const std::string kQuietZero = "zero: 100|100|100|0|0|0|50000|0|0|0|0|0|\n";
// 100 mV on qc: 5 % of its 2000 mV span, a drift warning before the test.
inline const std::string kDriftingZero = "zero: 100100|100|100|0|0|0|50000|0|0|0|0|0|\n";
// Three lines a centimetre apart: 200, 210 and 220 mV on qc above the zero.
inline const std::string kThreeLines = "200100|10000|100|0|0|0|50000|0|10|0|0|0|\n"
                                       "210100|10000|100|0|0|0|50000|0|20|0|0|0|\n"
                                       "220100|10000|100|0|0|0|50000|0|30|0|0|0|\n";

class TRecordWorld {
public:
    explicit TRecordWorld(const std::string& name)
        : Root(fs::temp_directory_path() /
               ("terravox-record-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(Root);
        for (const fs::path& folder :
             {Home(), Config(), Projects(), Instruments(), Logs(), Medium()})
            fs::create_directories(folder);
        fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "cli" / "cone_cfp.cal", Cone());
        WriteSettings();
    }
    ~TRecordWorld() {
        std::error_code ignored;
        fs::remove_all(Root, ignored);
    }
    TRecordWorld(const TRecordWorld&) = delete;
    TRecordWorld& operator=(const TRecordWorld&) = delete;

    fs::path Home() const { return Root / "home"; }
    fs::path Config() const { return Root / "config"; }
    fs::path Projects() const { return Root / "projects"; }
    fs::path Instruments() const { return Root / "instruments"; }
    fs::path Logs() const { return Root / "logs"; }
    // The media folder of the settings.
    fs::path Medium() const { return Root / "medium"; }
    fs::path Cone() const { return Instruments() / "cone_cfp.cal"; }
    fs::path Settings() const { return Root / "Terravox.ini"; }
    // The sounding file of project "P1", test `test`.
    fs::path Tvo(const std::string& test) const {
        return Projects() / "P1" / "CPT data" / ("P1_" + test + ".TVO");
    }

    // Without `copyToMedia` the today log keeps the files of every test.
    void WriteSettings(const std::string& device = "sim", bool copyToMedia = false) const {
        std::ofstream ini(Settings(), std::ios::binary);
        ini << "[Communication]\r\nPortDevice=" << device
            << "\r\nCPT_Logger_Full_Scale_Const=1000\r\n"
            << "[LastCpt]\r\nJobNumber=P1\r\nProjectName=Record test\r\nConeFile="
            << Cone().string() << "\r\n[General]\r\nProjectDirStr=" << Projects().string()
            << "\r\nInstrumentDirStr=" << Instruments().string() << "\r\nLogDir=" << Logs().string()
            << "\r\nMediaDir=" << Medium().string()
            << "\r\nCopyToMediaEnable=" << (copyToMedia ? 1 : 0) << "\r\n";
    }
    fs::path WriteProfile(const std::string& text) const {
        const fs::path path = Root / "profile.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // HOME, XDG_CONFIG_HOME and the pass phrase, as NAME=VALUE.
    std::vector<std::string> Environment() const {
        return {"HOME=" + Home().string(), "XDG_CONFIG_HOME=" + Config().string(),
                std::string("TERRAVOX_CERT_PASSPHRASE=") + kPassPhrase};
    }

    const fs::path Root;
};

// The process environment of the user the world belongs to, for in-process runs.
class TScopedEnvironment {
public:
    explicit TScopedEnvironment(const std::vector<std::string>& assignments) {
        for (const std::string& assignment : assignments) {
            const auto equals = assignment.find('=');
            const std::string name = assignment.substr(0, equals);
            const char* old = std::getenv(name.c_str());
            FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name.c_str(), assignment.substr(equals + 1).c_str(), 1);
        }
    }
    ~TScopedEnvironment() {
        for (const auto& [name, value] : FSaved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// The qc samples of a sounding file of any format the program reads, as
// (penetration length, value); nothing read gives an empty list and a failure.
inline std::vector<std::pair<double, double>> ReadQcSamples(const fs::path& file) {
    TProcessContext context;
    TCpt sounding(context);
    const TAppSettings settings;
    std::vector<std::pair<double, double>> samples;
    EXPECT_NE(ReadSoundingFile(sounding, file, settings), TSoundingFileKind::sfNone) << file;
    const TSignal* qc = GetASignal(&sounding, TSignalIdent::qc);
    if (qc == nullptr) {
        ADD_FAILURE() << "no qc in " << file;
        return samples;
    }
    for (const auto& value : qc->ValueList())
        samples.emplace_back(static_cast<double>(value.Length), value.Value);
    return samples;
}

} // namespace terravox::cli::testing
