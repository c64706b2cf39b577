/*
 * Tests the GEF writer: exact bytes for a small document, number formatting, how void cells and
 * void records interact, refusal of incomplete documents, and atomic replacement on disk.
 * Documents are built through the setters, rendered with `GefText` or written with `write_gef`.
 * Some tests read values back through the document's getters and record methods rather than
 * through the reader.
 */
#include "../base/TempFolder.h"

#include "base/TextFile.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "gef/GefWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace terravox {
namespace {

// A small sounding document whose every line is checked byte for byte.
TGefDocument SmallDocument() {
    // Three columns, two rows; cell (3,1) is never set, so it must be written as void.
    TGefDocument doc;
    doc.init_gef_for_editing(3, 2);
    doc.set_columninfo(1, "m", "penetration length", 1);
    doc.set_columninfo(2, "MPa", "Tip resistance", 2);
    doc.set_columninfo(3, "\u00B0C", "Temperature", 129);
    // Holds a comma, '#', '=' and a backslash, each of which the writer must escape.
    doc.set_testid("CPT 1, north #2 = a\\b");
    doc.set_measurementvar(1, 1000.0f, "mm\u00B2", "nom. surface area cone tip");
    doc.set_measurementvar(3, 0.81f, "-", "Net surface area quotient of the cone tip");
    // The CR and LF are each written as a space, giving "line  break".
    doc.set_measurementtext(4, "line\r\nbreak", "Cone type and serial number");
    doc.set_zid(31000, -0.09, 0.001);
    doc.set_startdate(2026, 3, 7);
    doc.set_starttime(9, 5, 7.0f);
    doc.set_projectid("P-12", "", "");
    doc.set_lastscan(2);
    doc.set_data(1, 1, 0.01);
    doc.set_data(2, 1, -1.23456);
    doc.set_data(1, 2, 0.02);
    doc.set_data(2, 2, 12.5);
    doc.set_data(3, 2, 1e-5);
    return doc;
}

// The expected text shows the writer's rules. Line ends are CRLF and the header is Windows-1252.
// GEFID, COLUMN and COLUMNINFO come first, and the other records follow in keyword order.
// Separators and a -99999999 void are added for every column that has none. Date and time are
// zero-padded to two digits, and data cells use six decimals in E form.
TEST(GefWriterTest, SmallDocumentIsWrittenByteForByte) {
    const std::string expected = "#GEFID= 1, 1, 0\r\n"
                                 "#COLUMN= 3\r\n"
                                 "#COLUMNINFO= 1, m, penetration length, 1\r\n"
                                 "#COLUMNINFO= 2, MPa, Tip resistance, 2\r\n"
                                 "#COLUMNINFO= 3, \xB0"
                                 "C, Temperature, 129\r\n"
                                 "#COLUMNSEPARATOR= ;\r\n"
                                 "#COLUMNVOID= 1, -99999999\r\n"
                                 "#COLUMNVOID= 2, -99999999\r\n"
                                 "#COLUMNVOID= 3, -99999999\r\n"
                                 "#LASTSCAN= 2\r\n"
                                 "#MEASUREMENTTEXT= 4, line  break, Cone type and serial number\r\n"
                                 "#MEASUREMENTVAR= 1, 1000, mm\xB2, nom. surface area cone tip\r\n"
                                 "#MEASUREMENTVAR= 3, 0.81, -, Net surface area quotient of the "
                                 "cone tip\r\n"
                                 "#PROJECTID= P-12, ,\r\n"
                                 "#RECORDSEPARATOR= !\r\n"
                                 "#STARTDATE= 2026, 03, 07\r\n"
                                 "#STARTTIME= 09, 05, 07\r\n"
                                 "#TESTID= CPT 1\\, north \\#2 \\= a\\\\b\r\n"
                                 "#ZID= 31000, -0.09, 0.001\r\n"
                                 "#EOH=\r\n"
                                 "1.000000E-02;-1.234560E+00;-99999999!\r\n"
                                 "2.000000E-02;1.250000E+01;1.000000E-05!\r\n";
    EXPECT_EQ(GefText(SmallDocument()), expected);
}

TEST(GefWriterTest, NumberTexts) {
    // A float is printed in its shortest float form, so 0.81f gives "0.81" rather than the digits
    // of its widened double.
    EXPECT_EQ(GefNumberText(0.81f), "0.81");
    EXPECT_EQ(GefNumberText(0.85f), "0.85");
    // Small and large values are written without an exponent.
    EXPECT_EQ(GefNumberText(1e-5), "0.00001");
    EXPECT_EQ(GefNumberText(1e20), "100000000000000000000");
    // Negative zero is written as "0", and NaN as "-".
    EXPECT_EQ(GefNumberText(-0.0), "0");
    EXPECT_EQ(GefNumberText(0.000001), "0.000001");
    EXPECT_EQ(GefNumberText(std::numeric_limits<double>::quiet_NaN()), "-");
    EXPECT_EQ(GefDataText(-1.23456), "-1.234560E+00");
    // The data form drops the sign of zero and uses two exponent digits, growing to three when
    // needed, as for 1e-120.
    EXPECT_EQ(GefDataText(-0.0), "0.000000E+00");
    EXPECT_EQ(GefDataText(123456789.0), "1.234568E+08");
    EXPECT_EQ(GefDataText(1e-120), "1.000000E-120");
}

// No init_gef_for_editing here: setting cells and column info alone sizes the document at two
// columns and three rows.
TEST(GefWriterTest, DeclaredVoidIsWrittenForUnsetAndEqualCells) {
    TGefDocument doc;
    doc.set_columninfo(1, "m", "penetration length", 1);
    doc.set_columninfo(2, "MPa", "Tip resistance", 2);
    // Only column 2 gets a void; column 1 falls back to -99999999 in the header.
    doc.set_columnvoid(2, 999.999);
    doc.set_data(1, 1, 1.0);
    doc.set_data(2, 1, 999.999);
    doc.set_data(1, 2, 2.0);
    // Infinity cannot be written as a number, so it is written as the column's void, like the cell
    // equal to 999.999 and the unset row 3.
    doc.set_data(2, 2, std::numeric_limits<double>::infinity());
    doc.set_data(1, 3, 3.0);
    const std::string text = GefText(doc);
    EXPECT_NE(text.find("#COLUMNVOID= 1, -99999999\r\n#COLUMNVOID= 2, 999.999\r\n"),
              std::string::npos);
    // All three column 2 cells are written as the void text "999.999", printed in header form
    // rather than E form.
    EXPECT_NE(text.find("#EOH=\r\n1.000000E+00;999.999!\r\n2.000000E+00;999.999!\r\n"
                        "3.000000E+00;999.999!\r\n"),
              std::string::npos);
}

// A cell is void by its column's COLUMNVOID record as it stands now: set,
// replaced, given no number, or removed.
TEST(GefWriterTest, VoidCellsFollowTheColumnVoidRecord) {
    // Void status is decided from the current COLUMNVOID record each time, not fixed when a cell
    // is set.
    TGefDocument doc;
    doc.set_columninfo(1, "m", "penetration length", 1);
    doc.set_data(1, 1, 9999.0);
    doc.set_data(1, 2, -1.0);
    EXPECT_FALSE(doc.is_void(1, 1));
    doc.set_columnvoid(1, 9999.0);
    EXPECT_TRUE(doc.is_void(1, 1));
    EXPECT_FALSE(doc.is_void(1, 2));
    // Keywords in SetRecord and RemoveRecord ignore case. "-1.000" is parsed as the number -1, so
    // row 2 becomes void and row 1 stops being void.
    doc.SetRecord("columnvoid", {"1", "-1.000"});
    EXPECT_FALSE(doc.is_void(1, 1));
    EXPECT_TRUE(doc.is_void(1, 2));
    EXPECT_EQ(doc.get_columnvoid(1), -1.0);
    // A void field that is not a number clears the column's void flag, so no set cell is void.
    doc.SetRecord("COLUMNVOID", {"1", "none"});
    EXPECT_FALSE(doc.get_columnvoid_flag(1));
    EXPECT_FALSE(doc.is_void(1, 2));
    doc.set_columnvoid(1, 9999.0);
    // Removing the record by its index 1 clears the void set one line earlier.
    doc.RemoveRecord("ColumnVoid", 1);
    EXPECT_FALSE(doc.get_columnvoid_flag(1));
    EXPECT_FALSE(doc.is_void(1, 1));
    // An unset cell is void whatever the record says.
    EXPECT_TRUE(doc.is_void(1, 3));
}

// A column declared by init_gef_for_editing but without COLUMNINFO makes rendering fail.
TEST(GefWriterTest, ColumnWithoutInformationIsAnError) {
    TGefDocument doc;
    doc.init_gef_for_editing(2, 1);
    doc.set_columninfo(1, "m", "penetration length", 1);
    // Rendering itself throws, so the document is rejected before any file is touched.
    EXPECT_THROW(GefText(doc), std::invalid_argument);
    // Columns must lie in 1..GefMaxColumns and rows start at 1; 0 and GefMaxColumns + 1 throw
    // out_of_range.
    EXPECT_THROW(doc.set_data(0, 1, 1.0), std::out_of_range);
    EXPECT_THROW(doc.set_data(GefMaxColumns + 1, 1, 1.0), std::out_of_range);
    EXPECT_THROW(doc.set_data(1, 0, 1.0), std::out_of_range);
}

// The folder listing shows that a write leaves no temporary files beside the target.
TEST(GefWriterTest, WriteReplacesTheFileWholeOrNotAtAll) {
    TTempFolder folder;
    const auto file = folder / "S1.GEF";
    // Puts known old content in place so that a later failed write can be seen to have left it
    // untouched.
    ReplaceFileAtomically(file, "old");
    SmallDocument().write_gef(file);
    EXPECT_EQ(ReadFileBytes(file), GefText(SmallDocument()));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"S1.GEF"});

    // A document that cannot be written leaves the old file as it was.
    TGefDocument broken;
    broken.init_gef_for_editing(1, 1);
    // One declared column without COLUMNINFO makes the write throw before the old file is
    // replaced.
    EXPECT_THROW(broken.write_gef(file), std::invalid_argument);
    EXPECT_EQ(ReadFileBytes(file), GefText(SmallDocument()));
    // A missing directory raises TFileError and leaves no new entry in the folder.
    EXPECT_THROW(SmallDocument().write_gef(folder / "missing" / "S2.GEF"), TFileError);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"S1.GEF"});
}

// Setting the same keyword and index again replaces that record in place; it neither adds a record
// nor changes the order.
TEST(GefWriterTest, LaterSetReplacesTheRecordOfItsKeywordAndIndex) {
    TGefDocument doc = SmallDocument();
    doc.set_measurementvar(1, 1500.0f, "mm\u00B2", "other");
    doc.set_testid("second");
    // Indexes are listed in ascending order, with one entry per index.
    EXPECT_EQ(doc.Indexes("MEASUREMENTVAR"), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(doc.get_measurementvar_waarde(1), 1500.0);
    EXPECT_EQ(doc.get_measurementvar_grootheid(1), "other");
    EXPECT_EQ(doc.get_testid(), "second");
}

// init_gef gives separate documents; free_gef releases one and sets the caller's pointer to null.
TEST(GefWriterTest, DocumentsAreIndependent) {
    auto first = init_gef();
    auto second = init_gef();
    first->set_testid("one");
    second->set_testid("two");
    EXPECT_EQ(first->get_testid(), "one");
    // Freeing the first document must not touch the second.
    free_gef(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second->get_testid(), "two");
}

} // namespace
} // namespace terravox
