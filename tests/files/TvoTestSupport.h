#pragma once

// A sounding recorded into a sounding file in a temporary folder, under a
// fixed clock, with an instrument loaded from the calibration fixtures.

#include "../base/TempFolder.h"
#include "FailingMedium.h"
#include "TestDiagnostics.h"
#include "base/Clock.h"
#include "base/DateTime.h"
#include "base/TextFile.h"
#include "calibration/CalIniFile.h"
#include "files/TVXLogFile.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace terravox::test {

inline const std::string Fixtures = TERRAVOX_FIXTURES;
// The certificates of the calibration fixtures were issued with this phrase.
inline const std::string FixturePassPhrase = "Known answer pass phrase, forty chars.!!";

class TFixedClock final : public IWallClock {
public:
    TDateTime Now() const override { return Time; }
    TDateTime Time = EncodeDate(2026, 12, 13) + EncodeTime(10, 15, 30, 0);
};

using TTempDir = TTempFolder;

inline std::string FileText(const std::filesystem::path& file) {
    return BytesOf(file);
}

// A sounding with the instrument of a cone file, writing its sounding file
// through a writer as the acquisition does.
class TTvoWorld {
public:
    // A module pushed on its own has no cone file.
    explicit TTvoWorld(const std::string& coneFile = Fixtures + "/cli/cone_cfp.cal",
                       const std::string& moduleFile = {})
        : Sounding(Context) {
        Context.SetClock(&Clock);
        Context.SetDiagnostics(&Diagnostics);
        Settings.CertificatePassPhrase = FixturePassPhrase;
        const bool loaded =
            ReadCalibrationInfo(Context, Settings, Device, &Sounding, coneFile, moduleFile);
        EXPECT_TRUE(loaded) << coneFile << moduleFile;
        Writer = std::make_unique<TTvoFileWriter>(
            TTvoWriterSeams{Context, Settings, Device.get(), &Medium});
        Context.CurrentSoundingSignals = &Sounding.SignalList();
        Sounding.FileName = (Dir.Path() / "T01.GEF").string();
        Sounding.OutputFileTypeSet = TCPTFileTypeSet{TCPTFileType::TALVO};
        Sounding.Outputs.SoundingFile = Writer.get();
    }

    std::filesystem::path File() const { return Dir.Path() / "T01.TVO"; }

    void AddLine(const std::string& line, bool first = false) {
        Sounding.AddDigitiserLine(line, line, true, false, first,
                                  static_cast<int>(std::count(line.begin(), line.end(), '|')));
    }

    TPPDTest& StartDissipation(float depth_cm) {
        auto test = std::make_unique<TPPDTest>();
        test->Depth = depth_cm;
        test->Sounding = &Sounding;
        test->StartTickCount = 5000;
        TPPDTest& added = *test;
        Sounding.PPDList().push_back(std::move(test));
        added.Number = static_cast<int>(Sounding.PPDList().size());
        Writer->WritePPDT_header(Sounding, depth_cm);
        return added;
    }

    void AddDissipationSample(TPPDTest& test, double u, double qc, std::uint32_t tick) {
        TDispValue sample;
        sample.Value = u;
        sample.QcValue = qc;
        sample.TickCount = tick;
        ASSERT_TRUE(test.AddPPRec(sample));
        Writer->WritePPDT_Data_log(Sounding);
    }

    TTempDir Dir;
    TFixedClock Clock;
    testing::TTestDiagnostics Diagnostics;
    // This machine's disk until a test fills it.
    testing::TFailingMedium Medium;
    TProcessContext Context;
    TAppSettings Settings;
    std::unique_ptr<TCalDevice> Device;
    TCpt Sounding;
    std::unique_ptr<TTvoFileWriter> Writer;
};

} // namespace terravox::test
