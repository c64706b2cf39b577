#include "files/BackupCPTFile.h"
#include "../base/TempFolder.h"
#include "../model/CptTestSupport.h"
#include "TestDiagnostics.h"
#include "base/TextFile.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace terravox::test {
namespace {

namespace fs = std::filesystem;
using I = TSignalIdent;
using S = TSignalSource;

// A friction-jacket sounding whose lines reach the backup writer through
// the sounding, as while it is pushed.
class TBackupWorld {
public:
    TBackupWorld() : Sounding(Context), Backup(Context) {
        Context.SetDiagnostics(&Diagnostics);
        Sounding.FileName = (Dir.Path() / "T01.GEF").string();
        Sounding.ConeInformation().ConeType = TConeType::ctDiscFrictionAuto;
        Sounding.ConeInformation().ConeFile = "C:\\Terravox\\Instruments\\cone_fj.cal";
        Sounding.Jobnumber = "P-2026-17";
        Sounding.SoundingNr = "CPT\r\n01";
        Sounding.Location = "Quay 4";
        Sounding.ProjectName = "Harbour quay";
        Sounding.PreDrill_m = 1.5f;
        Sounding.GroundLevel = -0.456f;
        Qc = &testing::AddRaw(Sounding, I::qc_a, S::ch1);
        Fs = &testing::AddRaw(Sounding, I::fs_a, S::ch2);
        Qt = &testing::AddRaw(Sounding, I::Qt_a, S::ch3);
        Sounding.Outputs.BackupFile = &Backup;
    }

    fs::path File() const { return Dir.Path() / "T01.GEF.bak"; }
    void Line(const std::string& line, bool atZero = false) {
        Sounding.AddDigitiserLine(line, line, true, false, atZero, 12);
    }

    TTempFolder Dir;
    testing::TTestDiagnostics Diagnostics;
    TProcessContext Context;
    TCpt Sounding;
    TCptBackupFile Backup;
    TSignal* Qc = nullptr;
    TSignal* Fs = nullptr;
    TSignal* Qt = nullptr;
};

// Under a comma separator: the numbers keep "." since the parts are
// separated by commas.
TEST(BackupCPTFile, HeaderAndLinesMatchTheGoldenFile) {
    TBackupWorld w;
    w.Context.DecimalSeparator = ',';
    w.Backup.StartSounding(w.Sounding, true);
    // All three at length 0: no line.
    w.Line("1234000|20000|3000000|0|0|0|0|0|0|0|1|0|", true);
    w.Line("12345600|21000|30001|0|0|0|0|0|0|0|1|50|");
    w.Line("1500|22222|301|0|0|0|0|0|0|0|2|0|");
    // Back at length 0 while fs_a takes no samples: nothing is written,
    // qc_a and Qt_a lie at 0 and fs_a is off.
    w.Fs->AddSignalValEnable = false;
    w.Line("7|23|8|0|0|0|0|0|0|0|2|50|", true);
    // fs_a on again: its last sample, at 0.02 m, is written with the line;
    // qc_a and Qt_a at 0 are not.
    w.Fs->AddSignalValEnable = true;
    w.Backup.writebackupHeaderLine(w.Sounding, "8|24|9|0|0|0|0|0|0|0|3|0|");
    w.Line("9|24|10|0|0|0|0|0|0|0|3|50|");
    EXPECT_EQ(BytesOf(w.File()),
              BytesOf(std::string(TERRAVOX_FIXTURES) + "/files/backup/T01.GEF.bak"));
    EXPECT_FALSE(w.Backup.TakeWriteWarning());
}

TEST(BackupCPTFile, WithoutTheHeaderTheFirstLineCreatesTheFile) {
    TBackupWorld w;
    WriteTextLines(w.File(), {"an older sounding's backup"});
    w.Backup.StartSounding(w.Sounding, false);
    EXPECT_EQ(BytesOf(w.File()), "an older sounding's backup\r\n");
    fs::remove(w.File());
    w.Line("1|2|3|0|0|0|0|0|0|0|1|0|");
    EXPECT_EQ(BytesOf(w.File()),
              "qc,0.01,0.0010,1|2|3|0|0|0|0|0|0|0|1|0|\r\nfs,0.01,0.0020,1|2|3|0|0|0|0|0|0|0|1|0|"
              "\r\nQt,0.01,0.0030,1|2|3|0|0|0|0|0|0|0|1|0|\r\n");
}

// A backup that cannot be written costs no sample and is reported once per
// sounding, outside the line handling.
TEST(BackupCPTFile, AnUnwritableFileCostsNoSampleAndWarnsOncePerSounding) {
    TBackupWorld w;
    fs::create_directory(w.File());
    w.Backup.StartSounding(w.Sounding, true);
    for (int n = 0; n < 5; ++n)
        w.Line("1|2|3|0|0|0|0|0|0|0|1|0|");
    EXPECT_EQ(w.Qc->ValueList().size(), 5U);
    EXPECT_EQ(w.Qt->ValueList().size(), 5U);
    const auto warning = w.Backup.TakeWriteWarning();
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("The backup file could not be written"), std::string::npos);
    EXPECT_FALSE(w.Backup.TakeWriteWarning());
    EXPECT_EQ(w.Diagnostics.Of(TDiagnosticLevel::dlWarning).size(), 1U);

    // The next sounding's failure is its own.
    w.Backup.StartSounding(w.Sounding, false);
    w.Line("1|2|3|0|0|0|0|0|0|0|1|0|");
    EXPECT_TRUE(w.Backup.TakeWriteWarning());
}

} // namespace
} // namespace terravox::test
