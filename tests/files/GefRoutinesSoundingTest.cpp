/*
 * Tests for the GEF sounding writer. WriteGEFFile writes a TSoundingWorld and each result is
 * checked either byte for byte against a golden text or by reading it back with read_gef into a
 * TGefDocument. The cases cover predrill trimming and child references to dissipation files. They
 * also check that writing leaves the in-memory sounding unchanged, and that module signals
 * supplied by a callback in TGefExportSources join only the exported copy. A table of single
 * changes to the sounding or settings then checks the header records each change produces.
 */
#include "TvoTestSupport.h"

#include "files/GefRoutines.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "model/PPDTest.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

namespace terravox::test {
namespace {

// The same raw device lines as the import tests, fed to AddLine one per sample.
const char* const Lines[] = {
    "1000000|150000|50000|0|0|0|0|0|0|0|34|56|", "1210000|-30000|-20000|0|0|0|0|0|0|0|35|7|",
    "800000|60000|-1000|0|0|0|0|0|0|0|36|50|", "900000|70000|2000|0|0|0|0|0|0|0|36|50|"};

// Fills every sounding and settings field that the golden header draws on.
struct TSoundingWorld : TTvoWorld {
    TSoundingWorld() {
        Sounding.CPT_Unit_name = "Rig 7";
        Sounding.Unit_type = TUnit_type::ut_Truck;
        Sounding.ProjectName = "Harbour quay";
        Sounding.Jobnumber = "P-2026-17";
        Sounding.SoundingNr = "CPT01";
        Sounding.ClientName = "Port authority";
        Sounding.Saturation_fluit = "Glycerin";
        Sounding.Location = "Quay 3";
        Sounding.StartDate = EncodeDate(2026, 12, 13);
        Sounding.StartTime = EncodeTime(9, 5, 7, 0);
        // A comma-decimal string, written as 1.5 in MEASUREMENTVAR 14.
        Sounding.WaterLevel = "1,5";
        // Appears as the level in the ZID record.
        Sounding.GroundLevel = -0.004f;
        Sounding.Application_class = TApplicationclass::Application_class_2;
        // Code 6 is written as MEASUREMENTVAR 17 with the text "Stop criteria: obstacle".
        Sounding.StopCriteria = 6;
        Settings.Company_executing = "Field Co";
        // Samples at 0.01 to 0.04 m, set before each AddLine.
        for (int i = 0; i < 4; ++i) {
            Sounding.PenetrationLength = 0.01 * (i + 1);
            AddLine(Lines[i], i == 0);
        }
    }
};

TEST(GefRoutinesSoundingTest, SoundingFileGolden) {
    TSoundingWorld world;
    ASSERT_TRUE(WriteGEFFile(world.Sounding, true, {world.Settings, world.Device.get()}));
    // Every record checked by hand against the sounding, the settings and the
    // fixture cone; the sleeve keeps its values (fewer samples than its 7 cm).
    const std::string expected =
        "#GEFID= 1, 1, 0\r\n"
        "#COLUMN= 5\r\n"
        "#COLUMNINFO= 1, m, penetration length, 1\r\n"
        "#COLUMNINFO= 2, MPa, Tip resistance, 2\r\n"
        "#COLUMNINFO= 3, MPa, Local sleeve friction, 3\r\n"
        "#COLUMNINFO= 4, MPa, Pore pressure u2, 6\r\n"
        "#COLUMNINFO= 5, s, Time, 12\r\n"
        "#COLUMNSEPARATOR= ;\r\n"
        "#COLUMNVOID= 1, -99999999\r\n"
        "#COLUMNVOID= 2, -99999999\r\n"
        "#COLUMNVOID= 3, -99999999\r\n"
        "#COLUMNVOID= 4, -99999999\r\n"
        "#COLUMNVOID= 5, -99999999\r\n"
        "#COMPANYID= Field Co, Amersfoort, 31\r\n"
        "#FILEDATE= 2026, 12, 13\r\n"
        "#FILEOWNER= Field Co\r\n"
        "#FIRSTSCAN= 1\r\n"
        "#LASTSCAN= 4\r\n"
        "#MEASUREMENTTEXT= 1, Port authority, Client name\r\n"
        "#MEASUREMENTTEXT= 2, Harbour quay, Project name\r\n"
        "#MEASUREMENTTEXT= 3, Quay 3, Location\r\n"
        "#MEASUREMENTTEXT= 4, S10CFP.4711, Cone type and serial number\r\n"
        "#MEASUREMENTTEXT= 5, Rig 7; Truck-based10 Ton; No anchoring, Penetration equipment\r\n"
        "#MEASUREMENTTEXT= 6, ISO 22476-1 Application class 2, Applied standard\r\n"
        "#MEASUREMENTTEXT= 9, Ground level, Fixed horizontal level\r\n"
        "#MEASUREMENTTEXT= 24, Terravox version number: , V0.80\r\n"
        "#MEASUREMENTTEXT= 1014, 15-03-2021, date of last calibration of sensors\r\n"
        "#MEASUREMENTTEXT= 1015, Glycerin , saturation fluid used in pore pressure system (if "
        "piezocone)\r\n"
        "#MEASUREMENTVAR= 1, 1000, mm\xB2"
        ", nom. surface area cone tip\r\n"
        "#MEASUREMENTVAR= 2, 15000, mm\xB2"
        ", Nom. surface area of friction casing\r\n"
        "#MEASUREMENTVAR= 3, 0.71, -, Net surface area quotient of the cone tip\r\n"
        "#MEASUREMENTVAR= 4, 1, -, net surface area quotient of friction casing\r\n"
        "#MEASUREMENTVAR= 5, 70, mm, cone distance to centre of friction casing\r\n"
        "#MEASUREMENTVAR= 6, 1, -, friction present\r\n"
        "#MEASUREMENTVAR= 8, 1, -, PPT u2 present\r\n"
        "#MEASUREMENTVAR= 11, 1, -, use of back-flow compensator\r\n"
        "#MEASUREMENTVAR= 12, 0, -, electrical penetration test\r\n"
        "#MEASUREMENTVAR= 14, 1.5, m, groundwater level with respect to datum in ZID\r\n"
        "#MEASUREMENTVAR= 16, 0.05, m, end depth of penetration test\r\n"
        "#MEASUREMENTVAR= 17, 6, -, Stop criteria: obstacle\r\n"
        "#MEASUREMENTVAR= 20, 0, MPa, [0.0][mV] zero measurement cone before penetration test\r\n"
        "#MEASUREMENTVAR= 21, 0, MPa, [0.0][mV] zero measurement cone after penetration test\r\n"
        "#MEASUREMENTVAR= 22, 0, MPa, [0.0][mV] zero measurement Local sleeve friction before "
        "penetration test\r\n"
        "#MEASUREMENTVAR= 23, 0, MPa, [0.0][mV] zero measurement Local sleeve friction after "
        "penetration test\r\n"
        "#MEASUREMENTVAR= 26, 0, MPa, [0.0][mV] zero measurement PPT u2 before penetration test\r\n"
        "#MEASUREMENTVAR= 27, 0, MPa, [0.0][mV] zero measurement PPT u2 after penetration test\r\n"
        "#OS= WIN32\r\n"
        "#PROCEDURECODE= GEF-CPT-Report, 1, 1, 0, -\r\n"
        "#PROJECTID= P-2026-17, ,\r\n"
        "#PROJECTNAME= Harbour quay\r\n"
        "#RECORDSEPARATOR= !\r\n"
        "#REPORTCODE= GEF-CPT-Report, 1, 1, 0, -\r\n"
        "#REPORTDATAFORMAT= E7.6 E7.6 E7.6 E7.6 E7.6\r\n"
        "#STARTDATE= 2026, 12, 13\r\n"
        "#STARTTIME= 09, 05, 07\r\n"
        "#TESTID= CPT01\r\n"
        "#XYID= 31000, 0, 0, 1, 1\r\n"
        "#ZID= 31000, -0.004, 0.001\r\n"
        "#EOH=\r\n"
        "0.000000E+00;5.000000E+01;1.000000E-01;5.000000E-01;3.456000E+01!\r\n"
        "3.000000E-02;6.050000E+01;-2.000000E-02;-2.000000E-01;3.507000E+01!\r\n"
        "4.000000E-02;4.000000E+01;4.000000E-02;-1.000000E-02;3.650000E+01!\r\n"
        "5.000000E-02;4.500000E+01;4.666667E-02;2.000000E-02;3.650000E+01!\r\n";
    // The whole file is compared as one string, so record order, the \r\n line ends, the ; column
    // and ! record separators and the single byte \xB2 in mm² all count.
    EXPECT_EQ(FileText(world.Sounding.FileName), expected);
}

TEST(GefRoutinesSoundingTest, PredrillChildrenAndReadBack) {
    TSoundingWorld world;
    // Depth is counted from the predrill depth, so samples within the predrilled 0.02 m are left
    // out of the file.
    world.Settings.DepthStart = TDepthStart::dsPreDrillDepth;
    world.Sounding.PreDrill_m = 0.02f;
    // The test is started at 4.0, which the parent's child record shows as 0.04.
    TPPDTest& test = world.StartDissipation(4.0f);
    world.AddDissipationSample(test, 0.5, 4.0, 5000);
    const TGefExportSources sources{world.Settings, world.Device.get()};
    ASSERT_TRUE(WriteGEFFile(world.Sounding, false, sources));
    ASSERT_TRUE(WritePPDGEFFiles(world.Sounding, sources));

    // read_gef gives either a Document or a Reason, plus any warnings.
    const TGefReadResult read = read_gef(world.Sounding.FileName);
    ASSERT_TRUE(read.Document) << read.Reason.Describe();
    EXPECT_TRUE(read.Warnings.empty());
    const TGefDocument& gef = *read.Document;
    // The two samples standing for the predrilled depth are left out.
    ASSERT_EQ(gef.get_rows(), 2);
    // LASTSCAN counts the rows actually written, not the samples in memory.
    EXPECT_EQ(gef.get_lastscan(), 2);
    // The predrill depth is written to MEASUREMENTVAR 13.
    EXPECT_EQ(gef.get_measurementvar_waarde(13), 0.02);
    const auto& qcValues = world.Sounding.getSignal(TSignalIdent::qc)->ValueList();
    // The two dropped samples shift the mapping: file row r holds qc sample r + 1 (zero-based), so
    // row 1 is sample 2.
    for (int r = 1; r <= 2; ++r) {
        const auto& sample = qcValues[static_cast<std::size_t>(r + 1)];
        EXPECT_NEAR(gef.get_data(1, r), sample.Length, 1e-7);
        EXPECT_NEAR(gef.get_data(2, r), sample.Value, std::abs(sample.Value) * 1e-6);
    }
    // The child's name follows PPDTVXFileNameFor applied to the sounding's file name and test 1.
    EXPECT_EQ(gef.get_child_reference(1), "T01.D01.GEF");
    EXPECT_EQ(gef.get_child_value(1), 0.04);

    const TGefReadResult child = read_gef(world.Dir.Path() / "T01.D01.GEF");
    ASSERT_TRUE(child.Document) << child.Reason.Describe();
    EXPECT_EQ(child.Document->get_parent_reference(), "T01.GEF");
    EXPECT_EQ(child.Document->get_data(2, 1), 0.5);
    // The test number takes two digits, and the extension is written in upper case whatever the
    // input's case.
    EXPECT_EQ(PPDTVXFileNameFor("A_7.GEF", 4), "A_7.D04.GEF");
    EXPECT_EQ(PPDTVXFileNameFor("A_7.gef", 12), "A_7.D12.GEF");
}

TEST(GefRoutinesSoundingTest, ShownSoundingIsNotShifted) {
    TSoundingWorld world;
    // Adds 16 more samples, for 20 in all, cycling through the four lines.
    for (int i = 4; i < 20; ++i) {
        world.Sounding.PenetrationLength = 0.01 * (i + 1);
        world.AddLine(Lines[i % 4]);
    }
    // Taken by value, so the comparison after writing holds the pre-write values.
    const auto before = world.Sounding.getSignal(TSignalIdent::fs)->ValueList();
    const TGefExportSources sources{world.Settings, world.Device.get()};
    ASSERT_TRUE(WriteGEFFile(world.Sounding, true, sources));
    const auto& after = world.Sounding.getSignal(TSignalIdent::fs)->ValueList();
    // Writing with true shifts the sleeve only in what goes to the file; the sounding's own fs
    // values stay as they were.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Value, before[i].Value);
    }
    // In the file the sleeve sits 7 cm higher, the first and the last 7 rows
    // cleared: row 8 holds sample 15.
    const TGefReadResult read = read_gef(world.Sounding.FileName);
    ASSERT_TRUE(read.Document);
    ASSERT_EQ(read.Document->get_rows(), 20);
    EXPECT_EQ(read.Document->get_data(3, 7), 0.0);
    EXPECT_NEAR(read.Document->get_data(3, 8), before[14].Value, std::abs(before[14].Value) * 1e-6);
    // Samples 8 and 15 differ, so an unshifted row 8 could not pass the check above.
    EXPECT_NE(before[14].Value, before[7].Value);
    EXPECT_EQ(read.Document->get_data(3, 14), 0.0);
}

TEST(GefRoutinesSoundingTest, ModuleSignalsJoinTheCopyWhenTheModuleIsUsed) {
    TSoundingWorld world;
    // A shift of 1 moves the module's column by one row.
    world.Settings.SpecialeModuleShiftValue = 1;
    int calls = 0;
    // What the module gives: copies of its signals, owned by the copy.
    const TGefExportSources sources{world.Settings, world.Device.get(), [&](TCpt& copy) {
                                        ++calls;
                                        auto signal = std::make_unique<TSignal>(copy.Context());
                                        signal->SignalIdent = TSignalIdent::conducUp;
                                        // Values 0.1 to 0.4 at 0.01 to 0.04 m.
                                        for (int i = 1; i <= 4; ++i)
                                            signal->AddKnownValue(0.1 * i, 0.01 * i);
                                        copy.AddSignal(std::move(signal));
                                    }};
    for (const bool used : {false, true}) {
        SCOPED_TRACE(used);
        world.Settings.UseSMP = used;
        ASSERT_TRUE(WriteGEFFile(world.Sounding, true, sources));
        const TGefReadResult read = read_gef(world.Sounding.FileName);
        ASSERT_TRUE(read.Document);
        const TGefDocument& gef = *read.Document;
        // The module column appears as a sixth column only when UseSMP is on.
        ASSERT_EQ(gef.get_column(), used ? 6 : 5);
        // The sounding itself never gets the module signal, in either pass.
        EXPECT_EQ(world.Sounding.getSignal(TSignalIdent::conducUp), nullptr);
        if (used) {
            // The module sits 1 cm above the tip: its values move up a row,
            // the first row cleared.
            EXPECT_EQ(gef.get_columninfo_nummer(6), 23);
            EXPECT_EQ(gef.get_data(6, 1), 0.0);
            EXPECT_EQ(gef.get_data(6, 2), 0.3);
            EXPECT_EQ(gef.get_data(6, 3), 0.4);
            EXPECT_EQ(gef.get_data(6, 4), 0.0);
        }
    }
    // The callback ran once over both writes, so it is not called while UseSMP is false.
    EXPECT_EQ(calls, 1);
}

// One change to the sounding or the settings, and the records it gives.
TEST(GefRoutinesSoundingTest, WriterCases) {
    // Each case changes a fresh world, writes it, reads it back and checks one or two records.
    struct TCase {
        const char* Name;
        std::function<void(TSoundingWorld&)> Change;
        std::function<void(const TGefDocument&)> Check;
    };
    const TCase cases[] = {
        {"stop criterion outside the list", [](TSoundingWorld& w) { w.Sounding.StopCriteria = 12; },
         [](const TGefDocument& gef) {
             // The number 12 is kept as written, while its text falls back to "end depth reached".
             EXPECT_EQ(gef.get_measurementvar_waarde(17), 12);
             EXPECT_EQ(gef.get_measurementvar_grootheid(17), "Stop criteria: end depth reached");
         }},
        {"the operator's own stop criterion, with separators and a line break",
         [](TSoundingWorld& w) {
             w.Sounding.StopCriteria = 9;
             // The operator's text carries commas, a line break and a header-like "#EOH=".
             w.Sounding.Stop_criteria = "Refusal, at #3 = rock\r\n#EOH=";
         },
         [](const TGefDocument& gef) {
             // The line break becomes two spaces, so the text cannot end the header early, and
             // rows are still read after it.
             EXPECT_EQ(gef.get_measurementvar_grootheid(17), "Refusal, at #3 = rock  #EOH=");
             EXPECT_GT(gef.get_rows(), 0);
         }},
        {"a water level that is a number with a comma",
         [](TSoundingWorld& w) { w.Sounding.WaterLevel = "1,20"; },
         [](const TGefDocument& gef) { EXPECT_EQ(gef.get_measurementvar_waarde(14), 1.2); }},
        {"a water level that is no number",
         [](TSoundingWorld& w) { w.Sounding.WaterLevel = "dry"; },
         [](const TGefDocument& gef) { EXPECT_FALSE(gef.get_measurementvar_flag(14)); }},
        {"the later of two zero rows replaces the record",
         [](TSoundingWorld& w) {
             // Qt and Qst both map to record 122. The later signal, Qst, fills it.
             for (const auto& [ident, mv] :
                  {std::pair(TSignalIdent::Qt, 1.0f), std::pair(TSignalIdent::Qst, 12.3f)}) {
                 TSignal& signal = w.Sounding.AddSignal(std::make_unique<TSignal>(w.Context));
                 signal.SignalIdent = ident;
                 signal.ZeroValue1Start_mv = mv;
             }
         },
         [](const TGefDocument& gef) {
             EXPECT_EQ(gef.get_measurementvar_grootheid(122),
                       "[12.3][mV] zero measurement Qst before penetration test");
         }},
        {"a mechanical cone",
         [](TSoundingWorld& w) { w.Sounding.ConeInformation().ConeType = TConeType::ctMechanical; },
         [](const TGefDocument& gef) {
             // A mechanical cone gives 2 in record 12 and the ISO 22476-12 standard text with
             // class 7.
             EXPECT_EQ(gef.get_measurementvar_waarde(12), 2);
             EXPECT_EQ(gef.get_measurementtext_tekst(6), "ISO22476-12 Application class 7");
         }},
        {"a discontinuous cone",
         [](TSoundingWorld& w) { w.Sounding.ConeInformation().ConeType = TConeType::ctDiscTriple; },
         [](const TGefDocument& gef) {
             EXPECT_EQ(gef.get_measurementvar_waarde(12), 1);
             EXPECT_EQ(gef.get_measurementvar_grootheid(12), "mechanical discontinue");
         }},
        {"a module without a cone",
         [](TSoundingWorld& w) { w.Sounding.ConeInformation().ConeType = TConeType::ct_EC_Module; },
         [](const TGefDocument& gef) {
             // An EC module without a cone writes neither record 12 nor text 6.
             EXPECT_FALSE(gef.get_measurementvar_flag(12));
             EXPECT_FALSE(gef.get_measurementtext_flag(6));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSoundingWorld world;
        c.Change(world);
        // A new world per case, so no change leaks into the next case.
        ASSERT_TRUE(WriteGEFFile(world.Sounding, true, {world.Settings, world.Device.get()}));
        const TGefReadResult read = read_gef(world.Sounding.FileName);
        ASSERT_TRUE(read.Document) << read.Reason.Describe();
        EXPECT_TRUE(read.Warnings.empty());
        c.Check(*read.Document);
    }
}

} // namespace
} // namespace terravox::test
