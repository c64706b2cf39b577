#include "TvoTestSupport.h"

#include "base/IniFile.h"
#include "base/NumberText.h"
#include "files/TVXLogFile_Import.h"
#include "files/TvoKeys.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>

namespace terravox::test {
namespace {

const char* const Line1 = "1000000|150000|50000|0|0|0|0|0|0|0|34|56|";
const char* const Line2 = "1210000|-30000|-20000|0|0|0|0|0|0|0|35|7|";
const char* const Line3 = "800000|60000|-1000|0|0|0|0|0|0|0|36|50|";

void FillTestInformation(TCpt& s) {
    s.CPT_Unit_name = "Rig 7";
    s.Unit_type = TUnit_type::ut_Truck;
    s.Company_executing = "Field Co";
    s.Reaction_force_itemindex = 1;
    s.CPTOperator = "J. Doe";
    s.ProjectName = "Harbour quay";
    s.Jobnumber = "P-2026-17";
    s.CapacityTest = 150;
    s.CapacityOfTheRig = 200;
    s.SoundingNr = "CPT01";
    s.ClientName = "Port authority";
    s.Saturation_fluit = "Glycerin";
    s.Location = "Quay 3";
    s.StartDate = EncodeDate(2026, 12, 13);
    s.StartTime = EncodeTime(9, 5, 7, 0);
    s.EndDepthTimeData = EncodeTime(9, 45, 0, 0);
    s.EndOfTestTime = EncodeTime(10, 2, 3, 0);
    s.PredrillingType = TPredrilling::pt_Predrilling;
    s.PreDrill_m = 0.5f;
    s.BackfillingType = TFillingHole::fh_Grout;
    s.WaterLevel = "1,5";
    s.GroundLevel = -0.004f;
    s.Ref_level = "NAP";
    s.Standard = "ISO 22476-1";
    s.Test_type = "TE2";
    s.Application_class = TApplicationclass::Application_class_2;
    s.Sounding_operator_comments = "Stiff layer at 2 m";
    s.StopCriteria = 6;
    s.DescriptionCPT = {"first line", "second line"};
}

// The whole life of a small sounding file: the header at the start, three
// records, a dissipation test with two samples, a record after it and the
// header at the end. `before(k)` runs before step k (0 to 8).
void RecordGoldenSounding(
    TTvoWorld& w, const std::function<void(int)>& before = [](int) {}) {
    FillTestInformation(w.Sounding);
    before(0);
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
    before(1);
    w.AddLine(Line1, true);
    before(2);
    w.AddLine(Line2);
    before(3);
    w.AddLine(Line3);
    before(4);
    TPPDTest& test = w.StartDissipation(2.0f);
    before(5);
    w.AddDissipationSample(test, 0.1234, 4.5, 5000);
    before(6);
    w.AddDissipationSample(test, 0.0995, 4.25, 6499);
    before(7);
    w.AddLine(Line1);
    for (const auto& signal : w.Sounding.SignalList()) {
        signal->ZeroValue1Start_mv = 0.25f;
        signal->ZeroValue1End_mv = 0.5f;
    }
    before(8);
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, false);
}

void ExpectGolden(const TTvoWorld& w) {
    const std::string expected = FileText(Fixtures + "/files/golden.TVO");
    const std::string actual = FileText(w.File());
    if (actual != expected) {
        const auto kept = std::filesystem::temp_directory_path() / "terravox-golden-actual.TVO";
        std::filesystem::copy_file(w.File(), kept,
                                   std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << "differs from the golden file; written as " << kept;
    }
}

TEST(TvoWriter, WritesTheGoldenFile) {
    TTvoWorld w;
    RecordGoldenSounding(w);
    ExpectGolden(w);
}

// The medium is full from one step of the golden sounding to a later one,
// across the start of a dissipation test or within it: nothing throws, the
// file keeps no torn line, one warning is left, and once there is room every
// kept record and dissipation entry follows in order, so the file ends up as
// if nothing had failed.
TEST(TvoWriter, DissipationEntriesThatCannotBeWrittenWaitInMemoryInOrder) {
    struct TCase {
        int FullFrom;
        int FreeFrom;
        std::size_t Kept;
    };
    for (const TCase c :
         {TCase{4, 7, 3}, TCase{4, 8, 4}, TCase{3, 6, 3}, TCase{5, 6, 1}, TCase{6, 8, 2}}) {
        SCOPED_TRACE("full before step " + std::to_string(c.FullFrom) + ", free before " +
                     std::to_string(c.FreeFrom));
        TTvoWorld w;
        w.Diagnostics.ExpectErrors();
        w.Medium.Room = 20;
        RecordGoldenSounding(w, [&](int step) {
            if (step > c.FullFrom && step <= c.FreeFrom) {
                // What the previous step wrote: the file stays whole.
                const std::string text = FileText(w.File());
                EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "torn end";
            }
            if (step == c.FullFrom)
                w.Medium.Full = true;
            if (step == c.FreeFrom) {
                EXPECT_EQ(w.Writer->PendingRecords(), c.Kept);
                EXPECT_GE(w.Medium.FailedWrites, 1);
                EXPECT_TRUE(w.Writer->TakeWriteWarning().has_value());
                EXPECT_FALSE(w.Writer->TakeWriteWarning().has_value()) << "one per episode";
                w.Medium.Full = false;
            }
        });
        EXPECT_EQ(w.Writer->PendingRecords(), 0U);
        EXPECT_EQ(w.Diagnostics.Of(TDiagnosticLevel::dlError).size(), 1U);
        ExpectGolden(w);
    }
}

TEST(TvoWriter, StartHeaderHasNoValuesAfterTheTestYet) {
    TTvoWorld w;
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
    const TIniFile ini(w.File(), TIniMode::imBuffered);
    for (const char* section :
         {"Zeroshifts_after_penetration_mV", "Zeroshifts_drift_during_test_mV"}) {
        const auto values = ini.ReadSectionValues(section);
        ASSERT_FALSE(values.empty()) << section;
        for (const std::string& value : values) {
            EXPECT_EQ(value.substr(value.find('=')), "=N.A.") << section;
        }
    }
    EXPECT_EQ(ini.ReadString(tvo::Data, tvo::Samples, ""), "0");
    EXPECT_EQ(ini.ReadString(tvo::TestInfo, tvo::TimeAtPenetrationDepth, ""), "N.A.");
    EXPECT_EQ(ini.ReadString(tvo::TestInfo, tvo::EndOfTestTime, ""), "N.A.");
}

// Entries whose value depends on more than one field of the sounding.
TEST(TvoWriter, HeaderEntriesFollowTheirConditions) {
    struct TCase {
        const char* Name;
        void (*Arrange)(TCpt&, TAppSettings&);
        const char* Key;
        const char* Expected; // nullptr: the entry is not written
    };
    const TCase cases[] = {
        {"comma in water level", [](TCpt& s, TAppSettings&) { s.WaterLevel = "1,5"; },
         "Depth to the groundwater table", "1.5"},
        {"collapsed hole wins over no water",
         [](TCpt& s, TAppSettings&) {
             s.NoWaterFound = true;
             s.CPT_hole_collapsed = true;
         },
         "Depth to the groundwater table", "CPT hole collapsed"},
        {"no water", [](TCpt& s, TAppSettings&) { s.NoWaterFound = true; },
         "Depth to the groundwater table", "No water found"},
        {"mechanical cone test type",
         [](TCpt& s, TAppSettings&) {
             s.ConeInformation().ConeType = TConeType::ctMechanical;
             s.Test_type = "TE2";
         },
         "Test type", "TM3"},
        {"mechanical cone class",
         [](TCpt& s, TAppSettings&) {
             s.ConeInformation().ConeType = TConeType::ctDiscTriple;
             s.Application_class = TApplicationclass::Application_class_1_plus;
         },
         "Application class", "7"},
        {"class 1 plus",
         [](TCpt& s, TAppSettings&) {
             s.Application_class = TApplicationclass::Application_class_1_plus;
         },
         "Application class", "1 plus"},
        {"other stop criterion",
         [](TCpt& s, TAppSettings& settings) {
             s.StopCriteria = 9;
             settings.OtherStopCriterion = "Refusal on boulder";
         },
         "Stop_criteria", "Refusal on boulder"},
        {"unknown stop criterion", [](TCpt& s, TAppSettings&) { s.StopCriteria = 42; },
         "Stop_criteria", "End depth reached"},
        {"other rig type",
         [](TCpt& s, TAppSettings&) {
             s.Unit_type = TUnit_type::ut_OtherTypeOfRig;
             s.OtherTypeOfRig = "Pontoon";
         },
         "Unit_type", "Pontoon;"},
        {"no pilot hole: no predrilling depth", [](TCpt&, TAppSettings&) {},
         "Depth of predrilling or trenching depth", nullptr},
        {"predrilled",
         [](TCpt& s, TAppSettings&) {
             s.PredrillingType = TPredrilling::pt_Other_namely;
             s.PredrillingText = "auger";
             s.PreDrill_m = 1.996f;
         },
         "Predrilling or trenching type", "Other_namely:auger"},
        {"ground level rounded", [](TCpt& s, TAppSettings&) { s.GroundLevel = -1.996f; },
         "Ground_level", "-2.00"},
        {"other saturation fluid",
         [](TCpt& s, TAppSettings& settings) {
             s.Saturation_fluit = "Other";
             settings.Saturation_fluid = TSaturation_fluid::Sf_Other;
             settings.OtherSaturation_fluidStr = "silicone";
         },
         "Saturation_fluid", "Other silicone"},
        {"coordinates only with XY", [](TCpt& s, TAppSettings&) { s.Coor_N_S = "52.1"; },
         "Coor_N_S", nullptr},
        {"geographic coordinates carry their hemisphere",
         [](TCpt& s, TAppSettings& settings) {
             s.UseXYCoor = true;
             s.NortSouthStr = "N";
             s.Coor_N_S = "52.1";
             settings.XYIDNumber = 1;
         },
         "Coor_N_S", "N52.1"},
    };
    for (const TCase& c : cases) {
        TTvoWorld w;
        c.Arrange(w.Sounding, w.Settings);
        w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, false);
        const TIniFile ini(w.File(), TIniMode::imBuffered);
        const std::string section = std::string(c.Key) == "Unit_type" ? "General" : "Test info";
        if (c.Expected == nullptr) {
            EXPECT_FALSE(ini.ValueExists(section, c.Key)) << c.Name;
        } else {
            EXPECT_EQ(ini.ReadString(section, c.Key, "<none>"), c.Expected) << c.Name;
        }
    }
}

TEST(TvoWriter, RecordValuesAreFixedPointWithHalfToEven) {
    TTvoWorld w;
    const struct {
        double Qc;
        const char* Text;
    } cases[] = {{-0.00004, "0.0000"}, {-0.00006, "-0.0001"}, {-0.5, "-0.5000"},
                 {1.99996, "2.0000"},  {-1.99996, "-2.0000"}, {0.00125, "0.0012"}};
    TSignal& qc = *w.Sounding.getSignal(TSignalIdent::qc);
    for (const auto& c : cases) {
        qc.ClearValueList();
        qc.ValueList().push_back(TSignalValue{0.0, 0.0f, 0.0, 0.0, c.Qc});
        const std::string record = TvoDataRecord(w.Sounding, "raw|", 0.0, 1.52);
        EXPECT_EQ(record.substr(0, record.find("; ")), std::string("CPT data;1.520;") + c.Text)
            << c.Qc;
    }
}

TEST(TvoWriter, InclinometerRecordsCarryTheDepthAfterTheLength) {
    TTvoWorld w;
    w.Sounding.Inlinometer = true;
    EXPECT_EQ(TvoDataRecord(w.Sounding, "raw|", 1.2345, 1.25).substr(0, 21),
              "CPT data;1.250;1.234;");
}

// After every record a reader that opens the file sees every record so far,
// and the records went into the file in place, not into a new file.
TEST(TvoWriter, EveryRecordIsReadableAtOnceAndAppendedInPlace) {
    TTvoWorld w;
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
    const auto watch = w.Dir.Path() / "watch.TVO";
    std::filesystem::create_hard_link(w.File(), watch);
    for (int n = 1; n <= 20; ++n) {
        w.AddLine(n % 2 == 0 ? Line1 : Line2, n == 1);
        TCpt back(w.Context);
        ASSERT_TRUE(ReadCPT_TALVO_LOGFile(back, w.File(), w.Settings)) << n;
        ASSERT_EQ(back.getSignal(TSignalIdent::qc)->ValueList().size(),
                  static_cast<std::size_t>(n));
        EXPECT_DOUBLE_EQ(back.getSignal(TSignalIdent::qc)->ValueList().back().Value,
                         n % 2 == 0 ? 50.0 : 60.5);
    }
    EXPECT_EQ(FileText(watch), FileText(w.File()));
    const std::string text = FileText(w.File());
    EXPECT_EQ(text.substr(text.size() - 15), "|\r\nSamples=20\r\n")
        << text.substr(text.size() - 40);
}

// A program killed in the middle of a record leaves the file as it was or
// with part of the new record: the reader takes every complete record.
TEST(TvoWriter, AKilledWriteLeavesEveryCompleteRecordReadable) {
    TTvoWorld w;
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
    w.AddLine(Line1, true);
    w.AddLine(Line2);
    const std::string before = FileText(w.File());
    w.AddLine(Line3);
    const std::string after = FileText(w.File());
    const std::size_t offset = before.rfind("Samples=2");
    ASSERT_EQ(after.substr(0, offset), before.substr(0, offset));
    for (std::size_t written = 0; written <= after.size() - offset; ++written) {
        // The first `written` bytes of the new end reached the disk.
        std::string torn = after.substr(0, offset + written);
        if (torn.size() < before.size()) {
            torn += before.substr(torn.size());
        }
        WriteBytes(w.File(), torn);
        TCpt back(w.Context);
        ASSERT_TRUE(ReadCPT_TALVO_LOGFile(back, w.File(), w.Settings)) << written;
        const auto& qc = back.getSignal(TSignalIdent::qc)->ValueList();
        ASSERT_TRUE(qc.size() == 2 || qc.size() == 3) << written << ": " << qc.size();
        EXPECT_DOUBLE_EQ(qc[1].Value, 60.5);
        if (qc.size() == 3) {
            EXPECT_DOUBLE_EQ(qc[2].Value, 40.0) << written;
        }
    }
}

// Someone else changed the file between two records: the writer starts from
// what is on disk instead of writing at a stale place.
TEST(TvoWriter, AFileChangedByAnotherProgramIsReloadedBeforeTheNextRecord) {
    TTvoWorld w;
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
    w.AddLine(Line1, true);
    {
        TIniFile other(w.File());
        other.WriteString(tvo::TestInfo, tvo::Location, "Quay 4, corrected");
    }
    w.AddLine(Line2);
    const TIniFile ini(w.File(), TIniMode::imBuffered);
    EXPECT_EQ(ini.ReadString(tvo::TestInfo, tvo::Location, ""), "Quay 4, corrected");
    EXPECT_EQ(ini.ReadString(tvo::Data, tvo::Samples, ""), "2");
    EXPECT_FALSE(ini.ReadString(tvo::Data, "C1", "").empty());
    EXPECT_FALSE(ini.ReadString(tvo::Data, "C2", "").empty());
}

TEST(TvoWriter, AFailedHeaderThrowsLeavesTheFileAndRestoresTheSeparator) {
    TTvoWorld w;
    w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
    w.AddLine(Line1, true);
    const std::string before = FileText(w.File());
    w.Context.DecimalSeparator = ',';
    w.Medium.Full = true;
    EXPECT_THROW(w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, false), TFileError);
    EXPECT_EQ(w.Context.DecimalSeparator, ',');
    EXPECT_EQ(FileText(w.File()), before);
    // The writer carries on from the file once it can write again.
    w.Medium.Full = false;
    w.AddLine(Line2);
    const TIniFile ini(w.File(), TIniMode::imBuffered);
    EXPECT_EQ(ini.ReadString(tvo::Data, tvo::Samples, ""), "2");
    EXPECT_FALSE(ini.ReadString(tvo::Data, "C2", "").empty());
}

// The keys of the file's "Data" section in order, each line checked whole:
// a record ends with its raw logger line, the file with a line end.
std::vector<std::string> WholeDataKeys(const std::filesystem::path& file) {
    const std::string text = FileText(file);
    EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") << "torn end";
    std::vector<std::string> keys;
    bool inData = false;
    for (const std::string& line : SplitLines(text)) {
        if (!line.empty() && line.front() == '[') {
            inData = line == "[Data]";
            continue;
        }
        if (!inData || line.empty())
            continue;
        const std::size_t equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << "torn line: " << line;
        const std::string key = line.substr(0, equals);
        if (key.front() == 'C') {
            EXPECT_EQ(line.back(), '|') << "torn record: " << line;
        }
        keys.push_back(key);
    }
    return keys;
}

std::vector<std::string> DataKeysUpTo(int samples) {
    std::vector<std::string> keys{"Format"};
    for (int n = 1; n <= samples; ++n)
        keys.push_back("C" + std::to_string(n));
    keys.push_back("Samples");
    return keys;
}

std::vector<double> ReadBackQc(TTvoWorld& w) {
    TCpt back(w.Context);
    EXPECT_TRUE(ReadCPT_TALVO_LOGFile(back, w.File(), w.Settings));
    std::vector<double> values;
    if (const TSignal* qc = back.getSignal(TSignalIdent::qc))
        for (const TSignalValue& v : qc->ValueList())
            values.push_back(v.Value);
    return values;
}

// The disk fills up during the push: recording goes on, every record is kept
// in memory in order, the file never keeps a torn line of ours, one warning
// names the file and the reason, and once there is room the file holds every
// sample. A disk that cannot even be shortened leaves part of a failed write
// behind until the file is rewritten whole.
TEST(TvoWriter, RecordsThatCannotBeWrittenWaitInMemoryAndFollowInOrder) {
    for (const bool truncateFails : {false, true}) {
        SCOPED_TRACE(truncateFails ? "cannot shorten" : "can shorten");
        TTvoWorld w;
        w.Diagnostics.ExpectErrors();
        w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, true);
        w.AddLine(Line1, true);
        w.AddLine(Line2);
        w.Medium.Full = true;
        w.Medium.Room = 20;
        w.Medium.TruncateFails = truncateFails;
        const std::vector<const char*> lines{Line3, Line1, Line2, Line3};
        for (const char* line : lines) {
            ASSERT_NO_THROW(w.AddLine(line));
            if (!truncateFails) {
                EXPECT_EQ(WholeDataKeys(w.File()), DataKeysUpTo(2));
            }
        }
        EXPECT_EQ(w.Writer->PendingRecords(), 4U);
        EXPECT_GE(w.Medium.FailedWrites, 4);

        const std::optional<std::string> warning = w.Writer->TakeWriteWarning();
        ASSERT_TRUE(warning.has_value());
        // When the failed write cannot be cut back either, both reasons are named.
        const std::string reason =
            truncateFails ? testing::TFailingMedium::Reason + "; " + testing::TFailingMedium::Reason
                          : testing::TFailingMedium::Reason;
        EXPECT_EQ(*warning, "Could not write to the sounding file " + w.File().string() + ": " +
                                reason +
                                ". The samples are kept in memory and written as soon as the "
                                "file can be written again.");
        EXPECT_FALSE(w.Writer->TakeWriteWarning().has_value()) << "one warning per episode";
        const auto errors = w.Diagnostics.Of(TDiagnosticLevel::dlError);
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].File, w.File().string());

        w.Medium.Full = false;
        w.AddLine(Line1);
        EXPECT_EQ(w.Writer->PendingRecords(), 0U);
        EXPECT_EQ(WholeDataKeys(w.File()), DataKeysUpTo(7));
        EXPECT_EQ(ReadBackQc(w), (std::vector<double>{50.0, 60.5, 40.0, 50.0, 60.5, 40.0, 50.0}));

        // A later failure is a new episode with its own warning; the final
        // header waits for room and then writes the kept record before it.
        w.Medium.Full = true;
        w.AddLine(Line2);
        EXPECT_TRUE(w.Writer->TakeWriteWarning().has_value());
        EXPECT_THROW(w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, false), TFileError);
        w.Medium.Full = false;
        w.Writer->WriteCPT_TALVO_LOGFile_header(w.Sounding, false);
        EXPECT_EQ(WholeDataKeys(w.File()), DataKeysUpTo(8));
        EXPECT_EQ(ReadBackQc(w).size(), 8U);
        EXPECT_EQ(w.Diagnostics.Of(TDiagnosticLevel::dlError).size(), 2U);
    }
}

TEST(TvoWriter, SectionLineBreaksAreNotDoubled) {
    std::vector<std::string> lines{"[A]", "a=1", "[B]", "", "[C]", "c=3"};
    InsertSectionLineBreaks(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"[A]", "a=1", "", "[B]", "", "[C]", "c=3"}));
    InsertSectionLineBreaks(lines);
    EXPECT_EQ(lines.size(), 7U);
}

TEST(TvoWriter, DissipationWritesNothingWithoutATest) {
    TTvoWorld w;
    w.Writer->WritePPDT_header(w.Sounding, 120.0);
    w.Writer->WritePPDT_Data_log(w.Sounding);
    EXPECT_FALSE(std::filesystem::exists(w.File()));
}

} // namespace
} // namespace terravox::test
