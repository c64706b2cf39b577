/*
 * Tests the GEF reader by feeding it files and text: documents written by the writer, hand-made
 * headers and data blocks in many spellings, broken or oversized inputs, and files that cannot be
 * opened. Each test checks either the document that comes back or the refusal reason and warnings
 * in TGefReadResult. `ReadGefText` parses a string directly, while `read_gef` goes through the
 * file system. The helpers compare numbers to the precision of the data block and search message
 * texts for a fragment.
 */
#include "../base/TempFolder.h"

#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "gef/GefWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace terravox {
namespace {

// Equal to the seven significant digits the data block carries.
void ExpectSameTo7Digits(double expected, double actual, const std::string& where) {
    // The data block keeps seven significant digits, so rounding can be off by half a unit in the
    // seventh digit, a relative 5e-7; for 1.2345678 that allows about 6.2e-7. The 1e-300 term
    // still lets an expected 0.0 pass, since its tolerance would otherwise be exactly zero.
    EXPECT_NEAR(actual, expected, std::abs(expected) * 5e-7 + 1e-300) << where;
}

// True when any message's described text contains `part`; an empty list always gives false.
bool HasMessage(const std::vector<TGefMessage>& messages, const std::string& part) {
    for (const auto& message : messages) {
        if (message.Describe().find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Joins the refusal reason and every warning with " | " so that a failed assertion shows all that
// the reader said.
std::string Messages(const TGefReadResult& result) {
    std::string text = result.Reason.Describe();
    for (const auto& warning : result.Warnings) {
        text += " | " + warning.Describe();
    }
    return text;
}

// Column 2 alternates sign and runs from about 1e-4 to 1e4, since r % 9 - 4 spans -4..4. Column 3
// is left unset on every seventh row. Column 4 has zeros and three-digit exponents. Column 5
// equals its declared void on every third row. Column 4's name needs escaping for its comma, '=',
// '#' and backslash.
TEST(GefReaderTest, OwnWriterRoundTripsEveryCellHeaderFieldAndVoid) {
    TGefDocument doc;
    const int columns = 5;
    const int rows = 40;
    // Declares the 5 by 40 grid up front; the loop below fills it from row and column 1.
    doc.init_gef_for_editing(columns, rows);
    doc.set_columninfo(1, "m", "penetration length", 1);
    doc.set_columninfo(2, "MPa", "Tip resistance", 2);
    doc.set_columninfo(3, "\u00B0C", "Temperature", 129);
    doc.set_columninfo(4, "mm\u00B2", "oppervlaktequoti\u00EBnt, a=b #c \\d", 200);
    doc.set_columninfo(5, "-", "", 0);
    // Only column 5 gets its own void, so row 3 of column 5 reads back as void through the value
    // alone.
    doc.set_columnvoid(5, 9999.0);
    doc.set_testid("S, 1");
    doc.set_measurementvar(20, -0.125f, "MPa", "[12.5][mV] zero measurement cone");
    doc.set_startdate(2026, 12, 13);
    doc.set_starttime(23, 59, 58.5f);
    doc.set_parent("S1.GEF", 12.34, "m", "penetration length", 1, "");
    doc.set_firstscan(1);
    doc.set_lastscan(rows);
    for (int r = 1; r <= rows; ++r) {
        doc.set_data(1, r, r * 0.01);
        doc.set_data(2, r, std::pow(-10.0, r % 9 - 4) * 1.2345678);
        if (r % 7 != 0) {
            doc.set_data(3, r, 1.0 / r);
        }
        doc.set_data(4, r, r % 5 == 0 ? 0.0 : 1e-200 * r);
        doc.set_data(5, r, r % 3 == 0 ? 9999.0 : -r * 1e150);
    }

    TTempFolder folder;
    doc.write_gef(folder / "R.GEF");
    // Reads through the file rather than the string so that the written file's bytes, encoding
    // included, are what the reader sees.
    const TGefReadResult read = read_gef(folder / "R.GEF");
    ASSERT_TRUE(read.Document) << Messages(read);
    // The writer's own output must produce no warnings at all, not just a document.
    EXPECT_TRUE(read.Warnings.empty()) << Messages(read);
    const TGefDocument& back = *read.Document;
    ASSERT_EQ(back.get_column(), columns);
    ASSERT_EQ(back.get_rows(), rows);
    for (int c = 1; c <= columns; ++c) {
        EXPECT_EQ(back.get_columninfo_unit(c), doc.get_columninfo_unit(c));
        EXPECT_EQ(back.get_columninfo_name(c), doc.get_columninfo_name(c));
        EXPECT_EQ(back.get_columninfo_nummer(c), doc.get_columninfo_nummer(c));
        EXPECT_EQ(back.get_columnvoid(c), doc.get_columnvoid(c));
        for (int r = 1; r <= rows; ++r) {
            const std::string where = "column " + std::to_string(c) + " row " + std::to_string(r);
            // Void status is checked separately from the value, because a void cell's number alone
            // does not tell unset from equal-to-void.
            EXPECT_EQ(back.is_void(c, r), doc.is_void(c, r)) << where;
            ExpectSameTo7Digits(doc.get_data(c, r), back.get_data(c, r), where);
        }
    }
    EXPECT_TRUE(back.is_void(3, 7));
    // An unset cell reads back as GefDefaultVoid, whatever was never stored there.
    EXPECT_EQ(back.get_data(3, 7), GefDefaultVoid);
    EXPECT_TRUE(back.is_void(5, 3));
    EXPECT_EQ(back.get_testid(), "S, 1");
    // The value was set from a float, so it is compared at float precision.
    EXPECT_FLOAT_EQ(static_cast<float>(back.get_measurementvar_waarde(20)), -0.125f);
    EXPECT_EQ(back.get_measurementvar_grootheid(20), "[12.5][mV] zero measurement cone");
    EXPECT_TRUE(back.get_startdate_flag());
    EXPECT_EQ(back.get_startdate_jaar(), 2026);
    EXPECT_EQ(back.get_startdate_maand(), 12);
    EXPECT_EQ(back.get_startdate_dag(), 13);
    EXPECT_EQ(back.get_starttime_uur(), 23);
    EXPECT_EQ(back.get_starttime_minuut(), 59);
    EXPECT_EQ(back.get_starttime_seconde(), 58.5);
    EXPECT_EQ(back.get_parent_reference(), "S1.GEF");
    EXPECT_EQ(back.get_parent_value(), 12.34);
    EXPECT_EQ(back.get_lastscan(), rows);
    // What was read writes the same text again.
    EXPECT_EQ(GefText(back), GefText(doc));
}

TEST(GefReaderTest, HeaderForms) {
    // BOM, CR-only line ends, padded and lower-case keywords, a quoted line,
    // TABs after values, escaped commas, a repeated record, Windows-1252 text.
    const std::string text = "\xEF\xBB\xBF#GEFID= 1, 1, 0\r"
                             "#  column = 2\t\r"
                             "#COLUMNINFO          = 1, m, length, 1\t\r"
                             "\"#COLUMNINFO= 2, \xB0"
                             "C, temp\\, outside, 129\"\r"
                             "#TESTID= first\r"
                             "#testid= second\r"
                             "#COLUMNSEPARATOR= |\r"
                             "#LASTSCAN= 2\r"
                             "#EOH\t=\r"
                             "|1.5|2|\r"
                             "2.5|3|\r";
    // The leading "|" on the first data line and the trailing "|" on each line must not create
    // empty values, which would give more than two columns.
    const TGefReadResult read = ReadGefText(text);
    ASSERT_TRUE(read.Document) << Messages(read);
    const TGefDocument& doc = *read.Document;
    EXPECT_EQ(doc.get_column(), 2);
    EXPECT_EQ(doc.get_rows(), 2);
    EXPECT_EQ(doc.get_columninfo_unit(2), "\u00B0C");
    EXPECT_EQ(doc.get_columninfo_name(2), "temp, outside");
    EXPECT_EQ(doc.get_columninfo_nummer(2), 129);
    EXPECT_EQ(doc.get_testid(), "second");
    EXPECT_EQ(doc.get_data(1, 1), 1.5);
    EXPECT_EQ(doc.get_data(2, 2), 3.0);
    ASSERT_EQ(read.Warnings.size(), 1u) << Messages(read);
    EXPECT_EQ(read.Warnings[0].Describe(), "line 6: #TESTID= repeats line 5; the last one is used");
}

TEST(GefReaderTest, DataForms) {
    // Whitespace columns, a record separator ending several records on one
    // line, numbers in the forms other programs write, voids as numbers.
    const std::string header = "#GEFID= 1, 1, 0\n#COLUMN= 3\n#COLUMNINFO= 1, m, l, 1\n"
                               "#COLUMNINFO= 2, MPa, qc, 2\n#COLUMNINFO= 3, MPa, fs, 3\n"
                               "#COLUMNVOID= 2, -9999\n#LASTSCAN= 4\n";
    const TGefReadResult read = ReadGefText(header + "#RECORDSEPARATOR= !\n#EOH=\n"
                                                     "  1.2000e+000 \t 000040   -5.0E-03 ! "
                                                     "2 -9999.000000 +7 extra text!\n"
                                                     "3 1,5 nan\n4 5 6 7\n");
    ASSERT_TRUE(read.Document) << Messages(read);
    const TGefDocument& doc = *read.Document;
    ASSERT_EQ(doc.get_rows(), 4);
    EXPECT_EQ(doc.get_data(1, 1), 1.2);
    EXPECT_EQ(doc.get_data(2, 1), 40.0);
    EXPECT_EQ(doc.get_data(3, 1), -0.005);
    // "-9999.000000" equals the declared -9999 as a number, so it is void even though the text
    // differs.
    EXPECT_TRUE(doc.is_void(2, 2));
    EXPECT_EQ(doc.get_data(3, 2), 7.0);
    EXPECT_TRUE(doc.is_void(2, 3));
    EXPECT_TRUE(doc.is_void(3, 3));
    // Column 3 declares no void, so an unreadable cell there takes GefDefaultVoid.
    EXPECT_EQ(doc.get_data(3, 3), GefDefaultVoid);
    EXPECT_EQ(doc.get_data(3, 4), 6.0);
    // Exactly two warnings: the comma decimal and the "nan". LASTSCAN matches the four records
    // read, so it adds none.
    EXPECT_EQ(read.Warnings.size(), 2u) << Messages(read);
    EXPECT_TRUE(HasMessage(read.Warnings, "line 11: \"1,5\" in column 2 is not a number"));
    EXPECT_TRUE(HasMessage(read.Warnings, "line 11: \"nan\" in column 3 is not a number"));
}

// These header bytes are not valid UTF-8, so they are decoded as Windows-1252 and returned in
// UTF-8.
TEST(GefReaderTest, HeaderInWindows1252WhenNotUtf8) {
    const TGefReadResult read = ReadGefText("#GEFID= 1, 1, 0\n#COLUMNINFO= 1, mm\xB2, "
                                            "quoti\xEBnt, 1\n#LASTSCAN= 1\n#EOH=\n1\n");
    ASSERT_TRUE(read.Document) << Messages(read);
    EXPECT_EQ(read.Document->get_columninfo_unit(1), "mm\u00B2");
    EXPECT_EQ(read.Document->get_columninfo_name(1), "quoti\u00EBnt");
}

// One malformed input and what the reader must say about it.
struct THostileCase {
    const char* Name;
    // Held as std::string so that embedded NUL bytes survive.
    std::string Bytes;
    // Refused: a part of the reason. Read: a part of a warning.
    bool Refused;
    std::string Message;
};

// Six lines; the data block starts after an "#EOH=" on line 7.
std::string ValidHeader(const std::string& lastScan = "2") {
    return "#GEFID= 1, 1, 0\n#COLUMN= 2\n#COLUMNINFO= 1, m, l, 1\n#COLUMNINFO= 2, MPa, qc, 2\n"
           "#COLUMNSEPARATOR= ;\n#LASTSCAN= " +
           lastScan + "\n";
}

// Every case must finish in under two seconds, which bounds the cost of huge lines, huge counts
// and NUL bytes.
TEST(GefReaderTest, BrokenAndHostileFilesGiveAReasonQuickly) {
    using namespace std::string_literals;
    // Six header lines, so a seventh line is the first that can hold "#EOH=".
    const std::string header = ValidHeader();
    const std::string data = "#EOH=\n0.01;1.5\n0.02;2.5\n";
    // The ""s literals keep the embedded NULs, because a plain const char* would end the string at
    // the first one. Cases with Refused false must still give a document.
    const std::vector<THostileCase> cases = {
        {"empty", "", true, "line 1: the file is empty"},
        {"blank lines", "\r\n\n\n", true, "the file is empty"},
        {"no GEFID", header.substr(header.find('\n') + 1) + data, true, "line 1: no #GEFID= line"},
        {"no EOH", header + "0.01;1.5\n", true, "line 7: no #EOH= line"},
        {"10 MB line", header + std::string(10'000'000, 'x') + "\n" + data, true,
         "line 7: a header line longer than 64 KiB"},
        {"10 MB data line", header + "#EOH=\n" + std::string(10'000'000, ';') + "\n", true,
         "line 8: no data record"},
        {"NUL bytes in the header", "#GEFID= 1, 1, 0\n#COL\0UMN= 2\n"s + data, true,
         "no #COLUMNINFO= line"},
        {"NUL bytes in the data", header + "#EOH=\n0.01;\0\0\n0.02;2.5\n\0\0\0"s, false,
         "in column 2 is not a number"},
        {"column 10^9", header + "#COLUMNINFO= 1000000000, m, l, 1\n" + data, true,
         "more than 1024 columns"},
        {"declared column count 10^9",
         "#GEFID= 1, 1, 0\n#COLUMN= 1000000000\n" + header.substr(header.find("#COLUMNINFO")) +
             data,
         false, "#COLUMN= 1000000000 but 2 #COLUMNINFO= lines"},
        {"a column gap", header + "#COLUMNINFO= 4, m, l, 1\n" + data, true,
         "column 3 has no #COLUMNINFO= line"},
        {"column without number", header + "#COLUMNINFO= x, m, l, 1\n" + data, true,
         "#COLUMNINFO= without a column number"},
        {"LASTSCAN 2^31", ValidHeader("2147483648") + data, false,
         "#LASTSCAN= 2147483648 but 2 records read"},
        {"nan", header + "#EOH=\n0.01;nan\n0.02;2.5\n", false,
         "line 8: \"nan\" in column 2 is not a number; read as void"},
        {"torn last record", header + data + "0.03;", false,
         "line 10: a record with 1 of 2 values; left out"},
        {"no data record", header + "#EOH=\n", true, "no data record"},
        {"binary data format", header + "#DATAFORMAT= REAL8\n" + data, true,
         "line 7: data format REAL8 is not ASCII"},
    };
    // Each case is timed on its own with a monotonic clock so that a slow case is named in the
    // failure.
    for (const auto& test : cases) {
        const auto start = std::chrono::steady_clock::now();
        const TGefReadResult read = ReadGefText(test.Bytes);
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0) << test.Name;
        // A null document must go with a refusal, and a present document with no refusal.
        EXPECT_EQ(!read.Document, test.Refused) << test.Name << ": " << Messages(read);
        if (test.Refused) {
            EXPECT_NE(read.Reason.Describe().find(test.Message), std::string::npos)
                << test.Name << ": " << Messages(read);
        } else {
            EXPECT_TRUE(HasMessage(read.Warnings, test.Message))
                << test.Name << ": " << Messages(read);
        }
    }
}

// LASTSCAN disagreeing with or missing from the header only warns; the records actually read set
// the row count.
TEST(GefReaderTest, ScanRecordsDisagreeingOrMissingAreWarnings) {
    const std::string body = "#EOH=\n1;2\n3;4\n5;6\n";
    const std::string columns =
        "#GEFID= 1, 1, 0\n#COLUMN= 2\n#COLUMNINFO= 1, m, l, 1\n#COLUMNINFO= 2, MPa, qc, 2\n"
        "#COLUMNSEPARATOR= ;\n";
    const TGefReadResult missing = ReadGefText(columns + body);
    ASSERT_TRUE(missing.Document);
    EXPECT_EQ(missing.Document->get_rows(), 3);
    // Without LASTSCAN the reader keeps all three records and says how many it found.
    EXPECT_TRUE(HasMessage(missing.Warnings, "no #LASTSCAN= line; 3 records read"));

    // FIRSTSCAN 5 to LASTSCAN 7 spans three scans, matching the three records, so nothing is
    // warned.
    const TGefReadResult shifted = ReadGefText(columns + "#FIRSTSCAN= 5\n#LASTSCAN= 7\n" + body);
    ASSERT_TRUE(shifted.Document);
    EXPECT_TRUE(shifted.Warnings.empty()) << Messages(shifted);
    // Rows are still numbered from 1 in the document; the third record is row 3, not scan 7.
    EXPECT_EQ(shifted.Document->get_data(2, 3), 6.0);
    // Reading past the last row is not an error: it gives GefDefaultVoid.
    EXPECT_EQ(shifted.Document->get_data(2, 4), GefDefaultVoid);
    // Any row far beyond the data also counts as void.
    EXPECT_TRUE(shifted.Document->is_void(2, 1000));
}

TEST(GefReaderTest, FileLimitsAndUnreadableFiles) {
    TTempFolder folder;
    // A missing path and a directory are refused with the same reason text.
    EXPECT_EQ(read_gef(folder / "missing.gef").Reason.Text, "not a file that can be read");
    EXPECT_EQ(read_gef(folder.Path()).Reason.Text, "not a file that can be read");
    const auto big = folder / "big.gef";
    {
        std::ofstream out(big, std::ios::binary);
        out << ValidHeader();
    }
    // Pads the file with zero bytes past GefMaxFileBytes, so the size alone decides the reason
    // here.
    std::filesystem::resize_file(big, GefMaxFileBytes + 1);
    const TGefReadResult read = read_gef(big);
    EXPECT_FALSE(read.Document);
    EXPECT_EQ(read.Reason.Describe(), "the file is larger than 64 MiB");
}

TEST(GefReaderTest, WarningsAreCappedWithACount) {
    std::string text = ValidHeader() + "#EOH=\n";
    for (int i = 0; i < 500; ++i) {
        text += "1;x\n";
    }
    const TGefReadResult read = ReadGefText(text);
    ASSERT_TRUE(read.Document);
    // 500 bad cells plus the LASTSCAN warning make 501; 401 remain after GefMaxWarnings, so the
    // cap is 100 and one summary line follows.
    ASSERT_EQ(read.Warnings.size(), GefMaxWarnings + 1);
    // 500 bad cells and the LASTSCAN that says 2.
    EXPECT_EQ(read.Warnings.back().Describe(), "401 more warnings");
}

} // namespace
} // namespace terravox
