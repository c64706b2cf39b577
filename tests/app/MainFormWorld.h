#pragma once

// A user's world for main-window tests: settings, projects, instruments and
// logs in a temporary folder, the simulated logger on the manual clock, and
// scripted message boxes. The settings pick the certified cone of the
// fixtures.

#include "QtTestApp.h"
#include "ScriptedPrompts.h"
#include "SimulatedLoggerPort.h"

#include "acquisition/CptInfoPage.h"
#include "acquisition/alarm.h"
#include "app/mainform.h"
#include "base/ManualTimeSource.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace terravox::testing {

namespace fs = std::filesystem;

class TQuietBeeper final : public IBeeper {
public:
    void Beep(int /*frequencyHz*/, int /*durationMs*/) override {}
};

// Leaves the comments as preset and says it was asked.
class TPresetComments final : public ICommentsDialog {
public:
    bool Showing() const override { return false; }
    TCommentsAfterTest Execute(const TCommentsAfterTest& values) override {
        ++Asked;
        return values;
    }
    int Asked = 0;
};

class TMainFormWorld {
public:
    // The certificates of the fixtures were issued with this pass phrase.
    static constexpr const char* PassPhrase = "Known answer pass phrase, forty chars.!!";

    explicit TMainFormWorld(const std::string& name)
        : Root(fs::temp_directory_path() /
               ("terravox-mainform-" + name + "-" + std::to_string(getpid()))) {
        TestApp();
        fs::remove_all(Root);
        for (const fs::path& folder : {Documents(), Projects(), Instruments(), Logs(), Medium()})
            fs::create_directories(folder);
        fs::copy_file(fs::path(TERRAVOX_FIXTURES) / "cli" / "cone_cfp.cal", Cone());
        std::ofstream ini(Settings(), std::ios::binary);
        ini << "[Communication]\r\nPortDevice=sim\r\nCPT_Logger_Full_Scale_Const=1000\r\n"
            << "[LastCpt]\r\nJobNumber=P1\r\nProjectName=Window test\r\nConeFile="
            << Cone().string() << "\r\n[General]\r\nProjectDirStr=" << Projects().string()
            << "\r\nInstrumentDirStr=" << Instruments().string() << "\r\nLogDir=" << Logs().string()
            << "\r\nMediaDir=" << Medium().string() << "\r\n";
    }
    ~TMainFormWorld() {
        Form.reset();
        std::error_code ignored;
        fs::remove_all(Root, ignored);
    }
    TMainFormWorld(const TMainFormWorld&) = delete;
    TMainFormWorld& operator=(const TMainFormWorld&) = delete;

    fs::path Documents() const { return Root / "documents"; }
    fs::path Projects() const { return Root / "projects"; }
    fs::path Instruments() const { return Root / "instruments"; }
    fs::path Logs() const { return Root / "logs"; }
    // The media folder of the settings.
    fs::path Medium() const { return Root / "medium"; }
    fs::path Cone() const { return Instruments() / "cone_cfp.cal"; }
    fs::path Settings() const { return Root / "Terravox.ini"; }

    // The main window as the program makes it, on this world's seams.
    TMainAppForm& Make() {
        TMainAppFormSeams seams{Settings(),
                                {Documents(), Secrets},
                                PassPhrase,
                                Time,
                                [this](const TAppSettings&) {
                                    auto port = std::make_unique<loggersim::TSimulatedLoggerPort>(
                                        Time, loggersim::TSimulatedLoggerConfig{});
                                    Port = port.get();
                                    ++PortsMade;
                                    return TLoggerPortChoice{std::move(port), true};
                                },
                                &Prompts,
                                &Comments,
                                &Beeper};
        seams.Drives = Drives;
        Form = std::make_unique<TMainAppForm>(std::move(seams));
        Form->resize(1600, 1000);
        Form->show();
        QApplication::processEvents();
        return *Form;
    }

    // Advances the manual clock in steps, letting Qt paint in between.
    void Advance(int ms, int step = 100) {
        for (int t = 0; t < ms; t += step) {
            Time.Advance(step);
            QApplication::processEvents();
        }
    }

    const fs::path Root;
    TManualTimeSource Time;
    TScriptedPrompts Prompts;
    TPresetComments Comments;
    TQuietBeeper Beeper;
    // Where the password goes; nullptr: nowhere.
    ISecretStore* Secrets = nullptr;
    // The USB drives; nullptr: this machine's.
    IRemovableDrives* Drives = nullptr;
    // The logger port the program made last, and how many it made.
    loggersim::TSimulatedLoggerPort* Port = nullptr;
    int PortsMade = 0;
    std::unique_ptr<TMainAppForm> Form;
};

} // namespace terravox::testing
