/*
 * Tests the spreadsheet import of a borehole plan. Workbook builds a map of part names to XML
 * text, and Package zips that map with libzip into the bytes of an .xlsx file. Those bytes go to
 * TBorePlan::LoadBoreholeXlsx, or a fixture file is loaded through LoadBoreholeExcelfile. Columns
 * A, B and C of each row give a point's X, Y and borehole number. Loads that fail must throw
 * TBorePlanError naming where they failed and leave the plan's earlier point in place.
 */
#include "base/TextFile.h"
#include "files/BoreholePlan.h"
#include "files/XlsxSheet.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace terravox {
namespace {

namespace fs = std::filesystem;

// Relationship namespace, used both for the Type attributes and for the r: prefix in the workbook.
const std::string kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A package of the given parts, written with libzip.
std::string Package(const std::map<std::string, std::string>& parts) {
    // The process id is in the name, so test processes running side by side do not write the same
    // temporary archive.
    const fs::path file =
        fs::temp_directory_path() / ("terravox-xlsx-" + std::to_string(::getpid()) + ".zip");
    int error = 0;
    // ZIP_TRUNCATE empties a file left over from an earlier run; on failure libzip leaves its
    // error code in error.
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    // The buffers are passed with freep 0, so libzip does not own them; the map stays alive until
    // zip_close, which is when libzip reads the sources.
    for (const auto& [name, bytes] : parts)
        zip_file_add(zip, name.c_str(), zip_source_buffer(zip, bytes.data(), bytes.size(), 0),
                     ZIP_FL_OVERWRITE);
    // The archive is only written at zip_close, so a failure there means no usable package.
    EXPECT_EQ(zip_close(zip), 0);
    // A read failure gives an empty string, which the loader then refuses like any other
    // non-workbook.
    std::string bytes = ReadFileBytes(file).value_or("");
    // Only the bytes are returned; the file is gone before any load runs.
    fs::remove(file);
    return bytes;
}

// A workbook whose first sheet is xl/worksheets/sheet2.xml, named relative to
// the workbook, with shared strings.
std::map<std::string, std::string> Workbook(const std::string& sheetData,
                                            const std::string& shared = "<sst/>") {
    // "Plan" is listed first with id rId9, and its target resolves through "./" and "../" to
    // worksheets/sheet2.xml relative to xl/. The sheet with the lower sheetId and rId1 holds a
    // different row, so a loader that picked it would import the wrong points. The default shared
    // strings part has no entries.
    return {
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + kRelationships +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"" + kRelationships +
                                "\"><sheets><sheet name=\"Plan\" sheetId=\"5\" r:id=\"rId9\"/>"
                                "<sheet name=\"Other\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + kRelationships +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId9\" Type=\"" +
             kRelationships + "/worksheet\" Target=\"./worksheets/../worksheets/sheet2.xml\"/>" +
             "<Relationship Id=\"rId3\" Type=\"" + kRelationships +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r=\"1\"><c r=\"C1\"><v>99</v></c></row></sheetData>"
         "</worksheet>"},
        {"xl/worksheets/sheet2.xml",
         "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", shared},
    };
}

// The fixture plan.xlsx must give three points with these offsets and numbers, in sheet order.
TEST(BoreholePlanSheet, RealWriterWorkbook) {
    TBorePlan plan;
    plan.LoadBoreholeExcelfile(fs::path(TERRAVOX_FIXTURES) / "boreplan" / "plan.xlsx");
    ASSERT_EQ(plan.Points().size(), 3u);
    struct {
        double X, Y;
        int Number;
    } const expected[] = {{2.5, 3, 1}, {-4, -1.25, 2}, {0, 7, 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(plan.Points()[i].X_Offset, expected[i].X);
        EXPECT_DOUBLE_EQ(plan.Points()[i].Y_Offset, expected[i].Y);
        EXPECT_EQ(plan.Points()[i].BoreholeNumber, expected[i].Number);
    }
    // (4 + 2.5 + 2) x 25 = 212.5 and (1.25 + 7 + 2) x 25 = 256.25 pixels.
    EXPECT_EQ(plan.Area(), (TPlanAreaSize{212, 256}));
}

TEST(BoreholePlanSheet, SharedStringsFormulaResultsAndCellsWithoutReferences) {
    const std::string shared = "<sst><si><t>x</t></si><si><r><t>1</t></r><r><t>2</t></r>"
                               "<rPh><t>ignored</t></rPh></si></sst>";
    // Shared string 1 joins its runs "1" and "2" into "12" and leaves out the rPh text. Row 1 also
    // has a fourth cell, D1. Row 2 has no references, so its cells fall to A, B and C in order:
    // the saved formula results 3 serve as X and as the number, and the t="str" value 4.5 as Y.
    // Row 3 takes its number 40 from an inline string. Row 5 is never reached.
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\"><v>1.5</v></c><c r=\"B1\"><v>-2</v></c>"
        "<c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>0</v></c></row>"
        "<row><c><f>A1*2</f><v>3</v></c><c t=\"str\"><v>4.5</v></c>"
        "<c><f>ROUND(2.6,0)</f><v>3</v></c></row>"
        "<row r=\"3\"><c r=\"C3\" t=\"inlineStr\"><is><t>40</t></is></c></row>"
        "<row r=\"4\"><c r=\"A4\"><v>-8</v></c><c r=\"C4\" t=\"inlineStr\"><is><t></t></is></c>"
        "</row><row r=\"5\"><c r=\"C5\"><v>50</v></c></row>";
    TBorePlan plan;
    // The map has shared strings, so text cells of type "s" resolve through this test's sst.
    plan.LoadBoreholeXlsx(Package(Workbook(rows, shared)));
    ASSERT_EQ(plan.Points().size(), 3u);
    EXPECT_EQ(plan.Points()[0].BoreholeNumber, 12);
    EXPECT_DOUBLE_EQ(plan.Points()[1].X_Offset, 3);
    EXPECT_DOUBLE_EQ(plan.Points()[1].Y_Offset, 4.5);
    EXPECT_EQ(plan.Points()[1].BoreholeNumber, 3);
    EXPECT_EQ(plan.Points()[2].BoreholeNumber, 40);
    // Row 4 ends the plan and its X of -8 counts in the extent.
    EXPECT_EQ(plan.Points()[0].Left, 238); // (8 + 1.5) x 25 = 237.5, half to even
}

// Each case throws, and the message must contain the row, column, shared-string index, part or
// limit given in Named.
TEST(BoreholePlanSheet, WorkbooksThatCannotBeUsedAreRefusedNamingWhere) {
    const std::string one = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"><v>1</v></c></row>";
    struct TCase {
        std::string Bytes;
        std::string Named;
    } const cases[] = {
        {Package(Workbook(one + "<row r=\"2\"><c r=\"C2\"><v>2.5</v></c></row>")),
         "row 2: '2.5' is not a valid integer"},
        {Package(Workbook(one + "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>7a</t></is>"
                                "</c></row>")),
         "row 2: '7a'"},
        {Package(Workbook("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>east</t></is></c>"
                          "<c r=\"C1\"><v>1</v></c></row>")),
         "row 1 column 1: 'east' is not a number"},
        {Package(Workbook("<row r=\"1\"><c r=\"B1\"><f>A1</f></c><c r=\"C1\"><v>1</v></c></row>")),
         "row 1 column 2: a formula without a saved result"},
        {Package(Workbook("<row r=\"1\"><c r=\"C1\" t=\"s\"><v>3</v></c></row>")),
         "no shared string 3"},
        {Package(Workbook("<row r=\"1\"><c r=\"A1\"><v>2e7</v></c><c r=\"C1\"><v>1</v></c></row>")),
         "row 1: the offset is beyond"},
        {Package(Workbook("<row r=\"1\"><c r=\"C2\"><v>1</v></c></row>")), "cell reference 'C2'"},
        {Package({{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}), "no worksheet"},
        {Package({{"[Content_Types].xml", "<Types/>"}}), "no part xl/workbook.xml"},
        {"PK\x03\x04 not really", "not an .xlsx workbook"},
        {Package(Workbook(one, std::string(kMaxXlsxPartBytes + 1, ' '))), "larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        TBorePlan plan;
        // One known point is put in first, so the check after the attempt shows that a refused
        // workbook replaces nothing.
        plan.ReplaceByRows({{5, 5, "5"}});
        try {
            plan.LoadBoreholeXlsx(c.Bytes);
            ADD_FAILURE() << "imported; expected " << c.Named;
        } catch (const TBorePlanError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
        }
        // ASSERT stops the loop at the first case that changed the plan.
        ASSERT_EQ(plan.Points().size(), 1u);
    }
}

// The names carry no .xlsx extension. The plain and .csv names must throw exactly "Unknown file
// type.", while the .xls name must throw some other message.
TEST(BoreholePlanSheet, OnlyXlsxFilesAreRead) {
    TBorePlan plan;
    for (const char* name : {"plan.csv", "plan.xls", "plan"}) {
        try {
            plan.LoadBoreholeExcelfile(name);
            ADD_FAILURE() << name;
        } catch (const TBorePlanError& e) {
            // Compares two booleans: true == true for plan.csv and plan, false == false for
            // plan.xls.
            EXPECT_EQ(std::string(e.what()) == "Unknown file type.",
                      std::string_view(name) != "plan.xls")
                << e.what();
        }
    }
}

} // namespace
} // namespace terravox
