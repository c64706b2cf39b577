// Files written by other programs, checked against their text.
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "gef/GefWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace terravox {
namespace {

// The fixture root comes from the TERRAVOX_FIXTURES build definition.
const std::filesystem::path Folder = std::filesystem::path(TERRAVOX_FIXTURES) / "gef";

// Turning the messages into text lets a whole warning list be compared in a single expectation.
std::vector<std::string> Described(const std::vector<TGefMessage>& messages) {
    std::vector<std::string> texts;
    for (const auto& message : messages) {
        texts.push_back(message.Describe());
    }
    return texts;
}

// EXPECT rather than ASSERT lets the result be returned even on failure, with the reason printed.
// Callers then assert on Document before they dereference it.
TGefReadResult Read(const std::string& name) {
    TGefReadResult read = read_gef(Folder / name);
    EXPECT_TRUE(read.Document) << name << ": " << read.Reason.Describe();
    return read;
}

// Columns and rows are 1-based, so column c is compared with values[c-1]. For example,
// ExpectRow(doc, 1, {0.0, -999999, -999999}) checks columns 1 to 3 of row 1. The size must equal
// the column count.
void ExpectRow(const TGefDocument& doc, int row, const std::vector<double>& values) {
    ASSERT_EQ(values.size(), static_cast<std::size_t>(doc.get_column()));
    for (int c = 1; c <= doc.get_column(); ++c) {
        EXPECT_EQ(doc.get_data(c, row), values[static_cast<std::size_t>(c - 1)])
            << "row " << row << " column " << c;
    }
}

TEST(GefFixturesTest, VoidsFileWithWrongCountsAndRepeatedRecords) {
    const TGefReadResult read = Read("pygef__cpt_voids.gef");
    ASSERT_TRUE(read.Document);
    const TGefDocument& doc = *read.Document;
    EXPECT_EQ(doc.get_column(), 3);
    EXPECT_EQ(doc.get_rows(), 6);
    EXPECT_EQ(doc.get_lastscan(), 1004);
    // The column count comes from the three COLUMNINFO lines, not the declared 10. LASTSCAN keeps
    // its declared 1004 while six rows are read. Repeated keywords are reported before the count
    // mismatches.
    EXPECT_EQ(
        Described(read.Warnings),
        (std::vector<std::string>{"line 27: #TESTID= repeats line 6; the last one is used",
                                  "line 28: #PROJECTNAME= repeats line 5; the last one is used",
                                  "line 9: #COLUMN= 10 but 3 #COLUMNINFO= lines; 3 columns read",
                                  "line 17: #LASTSCAN= 1004 but 6 records read"}));
    // For a repeated keyword, the value of the last occurrence is the one kept.
    EXPECT_EQ(doc.get_testid(), "4");
    EXPECT_EQ(doc.get_projectname(), "Uitbreiding Rijksweg 2");
    // The declared record separator is not used: records end at the line end.
    ExpectRow(doc, 1, {0.0, -999999, -999999});
    // A void cell is flagged by is_void, yet get_data still returns its raw number.
    EXPECT_TRUE(doc.is_void(2, 1));
    EXPECT_TRUE(doc.is_void(3, 1));
    ExpectRow(doc, 2, {0.01, 0.013, 0.013});
    ExpectRow(doc, 3, {0.03, -999999, 0.696});
    EXPECT_TRUE(doc.is_void(2, 3));
    EXPECT_FALSE(doc.is_void(3, 3));
    ExpectRow(doc, 6, {0.09, -999999, -999999});
    // Column 1 declares no void value, while column 2's void is the -999999 its cells hold.
    EXPECT_FALSE(doc.get_columnvoid_flag(1));
    EXPECT_EQ(doc.get_columnvoid(2), -999999);
    EXPECT_EQ(doc.get_procedurecode_code(), "GEF-CPT-Report");
    // Only the procedure code is present, so the report code flag is false.
    EXPECT_FALSE(doc.get_reportcode_flag());
    EXPECT_EQ(doc.get_startdate_jaar(), 2019);
    EXPECT_EQ(doc.get_starttime_minuut(), 43);
}

TEST(GefFixturesTest, TabSeparatedFileWithPaddedKeywords) {
    const TGefReadResult read = Read("g2m__tabs.gef");
    ASSERT_TRUE(read.Document);
    const TGefDocument& doc = *read.Document;
    // The message after << is evaluated only when the check fails, so front() is reached only when
    // a warning exists.
    EXPECT_TRUE(read.Warnings.empty()) << Described(read.Warnings).front();
    EXPECT_EQ(doc.get_column(), 3);
    EXPECT_EQ(doc.get_rows(), 16);
    // Values split on tabs must give the same cells as other separators.
    ExpectRow(doc, 1, {0.5, 2.0, 0.5});
    ExpectRow(doc, 2, {2.0, 2.0, 2.0});
    ExpectRow(doc, 16, {30.0, 35.0, 30.0});
    EXPECT_EQ(doc.get_columninfo_nummer(3), 11);
    EXPECT_FALSE(doc.get_columnvoid_flag(2));
    EXPECT_EQ(doc.get_reportcode_code(), "GEF-CPT-Report");
    EXPECT_EQ(doc.get_testid(), "FUGBEN1");
}

TEST(GefFixturesTest, ColonSeparatedFileWithBom) {
    const TGefReadResult read = Read("bea__example_cpt.gef");
    ASSERT_TRUE(read.Document);
    const TGefDocument& doc = *read.Document;
    EXPECT_TRUE(read.Warnings.empty()) << Described(read.Warnings).front();
    // The byte order mark before the first keyword must not hide GEFID.
    EXPECT_TRUE(doc.get_gefid_flag());
    EXPECT_EQ(doc.get_column(), 25);
    EXPECT_EQ(doc.get_rows(), 586);
    EXPECT_EQ(doc.get_data(1, 1), 0.3);
    EXPECT_EQ(doc.get_data(2, 1), 3.467);
    EXPECT_TRUE(doc.is_void(3, 1));
    EXPECT_TRUE(doc.is_void(4, 1)); // "-99999.0" against a declared "-99999.0"
    EXPECT_EQ(doc.get_data(12, 1), 111.9);
    EXPECT_EQ(doc.get_data(25, 1), 20.2);
    EXPECT_EQ(doc.get_data(1, 586), 12.0);
    EXPECT_TRUE(doc.is_void(5, 586));
    EXPECT_EQ(doc.get_data(18, 586), 2.977);
    EXPECT_EQ(doc.get_data(25, 586), 120.9);
    EXPECT_EQ(doc.get_columninfo_nummer(25), 39);
    EXPECT_EQ(doc.get_measurementvar_waarde(3), 0.58);
    EXPECT_EQ(doc.get_measurementvar_grootheid(3), "oppervlaktequoti\u00EBnt conuspunt");
    EXPECT_EQ(doc.get_measurementtext_tekst(109), "nee");
    EXPECT_EQ(doc.get_measurementvar_waarde(27), -0.018);
    // There are five COMMENT records, and the fifth one's field 0 holds the full text, spaces
    // included.
    EXPECT_EQ(doc.Indexes("COMMENT").size(), 5u);
    EXPECT_EQ(doc.FieldText("COMMENT", 5, 0), "Expected result   : completion");
    EXPECT_EQ(doc.get_projectid_type(), "BD-K-AMERSFOORT-DEMO");
    EXPECT_EQ(doc.get_projectid_nummer(), "123456");
}

TEST(GefFixturesTest, SoundingAndItsDissipationTest) {
    const TGefReadResult sounding = Read("CPT000000018687A.gef");
    ASSERT_TRUE(sounding.Document);
    const TGefDocument& cpt = *sounding.Document;
    EXPECT_TRUE(sounding.Warnings.empty()) << Described(sounding.Warnings).front();
    EXPECT_EQ(cpt.get_column(), 9);
    EXPECT_EQ(cpt.get_rows(), 1902);
    ExpectRow(cpt, 1, {2.0, 1.442, 2.0, 359.4, 0, 9.999, 99.999, 99.999, 999.9});
    EXPECT_TRUE(cpt.is_void(6, 1));
    EXPECT_FALSE(cpt.is_void(5, 1));
    ExpectRow(cpt, 1902, {40.02, 20.041, 39.98, 2719.1, 5, 9.999, 0.375, 99.999, 999.9});
    EXPECT_EQ(cpt.get_columninfo_unit(5), "\u00B0 (graden)");
    // The sounding names one child by number, and the child names the sounding back as its parent,
    // both at 40.02.
    EXPECT_EQ(cpt.get_child_numbers(), std::vector<std::int64_t>{1});
    EXPECT_EQ(cpt.get_child_reference(1), "CPT000000018687ADIS1.gef");
    EXPECT_EQ(cpt.get_child_value(1), 40.02);
    EXPECT_FALSE(cpt.get_starttime_flag()); // "-, -, -"
    EXPECT_TRUE(cpt.get_startdate_flag());
    EXPECT_EQ(cpt.get_measurementvar_waarde(13), 2.0);
    EXPECT_EQ(cpt.get_reportcode_code(), "GEF-CPT-Report");

    const TGefReadResult dissipation = Read("CPT000000018687ADIS1.gef");
    ASSERT_TRUE(dissipation.Document);
    const TGefDocument& diss = *dissipation.Document;
    EXPECT_TRUE(dissipation.Warnings.empty()) << Described(dissipation.Warnings).front();
    EXPECT_EQ(diss.get_reportcode_code(), "GEF-DISS-Report");
    EXPECT_EQ(diss.get_column(), 4);
    EXPECT_EQ(diss.get_rows(), 1517);
    EXPECT_EQ(diss.get_columninfo_nummer(1), 12);
    ExpectRow(diss, 1, {0.0, 20.049, 2.379, 0.336});
    ExpectRow(diss, 2, {0.5, 18.739, 0.367, 0.338});
    ExpectRow(diss, 1517, {923.0, 14.214, 0.371, 0.371});
    EXPECT_EQ(diss.get_parent_reference(), "CPT000000018687A.gef");
    EXPECT_EQ(diss.get_parent_value(), 40.02);
    // The parent reference resolves to a fixture file next to the child.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder / diss.get_parent_reference()));
}

// What was read from another program's file writes, and reads back to, the
// same columns and cells.
TEST(GefFixturesTest, EveryFileRoundTripsThroughOurWriter) {
    // Each file is read, written to text with GefText, and parsed again with ReadGefText, and then
    // every cell and column header is compared.
    for (const char* name : {"pygef__cpt_voids.gef", "g2m__tabs.gef", "bea__example_cpt.gef",
                             "CPT000000018687A.gef", "CPT000000018687ADIS1.gef"}) {
        const TGefReadResult first = Read(name);
        ASSERT_TRUE(first.Document);
        const TGefReadResult second = ReadGefText(GefText(*first.Document));
        ASSERT_TRUE(second.Document) << name << ": " << second.Reason.Describe();
        const TGefDocument& a = *first.Document;
        const TGefDocument& b = *second.Document;
        // The counts are asserted first so the loops below never index past b's columns or rows.
        ASSERT_EQ(b.get_column(), a.get_column()) << name;
        ASSERT_EQ(b.get_rows(), a.get_rows()) << name;
        for (int c = 1; c <= a.get_column(); ++c) {
            EXPECT_EQ(b.get_columninfo_nummer(c), a.get_columninfo_nummer(c)) << name;
            EXPECT_EQ(b.get_columninfo_name(c), a.get_columninfo_name(c)) << name;
            for (int r = 1; r <= a.get_rows(); ++r) {
                EXPECT_EQ(b.is_void(c, r), a.is_void(c, r)) << name << " " << c << " " << r;
                // Values are compared with exact equality, so the writer must write each double in
                // a form that parses back to the same value.
                EXPECT_EQ(b.get_data(c, r), a.get_data(c, r)) << name << " " << c << " " << r;
            }
        }
    }
}

} // namespace
} // namespace terravox
