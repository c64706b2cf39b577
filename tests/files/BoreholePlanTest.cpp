/*
 * Tests TBorePlan's XML plan format and the free geometry functions that size the plan area and
 * place points in pixels. PlanXml, Point and Offsets build XML text in the shape the saved file
 * has. The BoreholePlanFiles fixture gives each file test its own empty temporary folder. The
 * geometry tests fold an extent and check areas, places and axis marks. The plan tests load from
 * XML text, files and spreadsheet rows, and check that a bad value throws TBorePlanError naming
 * the element or row while the earlier plan stays as it was.
 */
#include "files/BoreholePlan.h"

#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

namespace terravox {
namespace {

namespace fs = std::filesystem;

// The root is BorePlan in namespace "Terravox", the same header the round-trip test finds in a
// saved file.
std::string PlanXml(const std::string& points) {
    return "<?xml version=\"1.0\"?><BorePlan xmlns=\"Terravox\">" + points + "</BorePlan>";
}

// Points are elements named Borehole<n>; the loader looks them up by number, not by position in
// the text.
std::string Point(int n, const std::string& children) {
    const std::string name = "Borehole" + std::to_string(n);
    return "<" + name + ">" + children + "</" + name + ">";
}

// Children in the order the saver writes them: X, Y, then the number.
std::string Offsets(const std::string& x, const std::string& y, const std::string& number) {
    return "<X-Offset>" + x + "</X-Offset><Y-Offset>" + y + "</Y-Offset><BoreholeNumber>" + number +
           "</BoreholeNumber>";
}

class BoreholePlanFiles : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so neither other tests nor other
    // processes share it. remove_all first clears anything a crashed run left.
    void SetUp() override {
        FDir = fs::temp_directory_path() /
               ("terravox-plan-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }
    fs::path FDir;
};

// X spans -2 to 10 and Y spans -4 to 3. PlanAreaSize adds 2 units to each span and uses 25 pixels
// a unit: (2 + 10 + 2) x 25 = 350 wide and (4 + 3 + 2) x 25 = 225 high. The enlarged size is built
// from the largest X and Y plus 2 units, times 25, plus 1000.
TEST(BoreholePlanGeometry, AreaAndPlacesFollowTheExtent) {
    TPlanExtent extent;
    extent.FoldX(-2);
    extent.FoldX(10);
    extent.FoldY(-4);
    extent.FoldY(3);
    EXPECT_EQ(PlanAreaSize(extent), (TPlanAreaSize{(2 + 10 + 2) * 25, (4 + 3 + 2) * 25}));
    EXPECT_EQ(EnlargedPlanAreaSize(extent), (TPlanAreaSize{12 * 25 + 1000, 5 * 25 + 1000}));
    const int height = PlanAreaSize(extent).Height;
    // The lowest and leftmost point sits in the corner; half pixels round to even.
    EXPECT_EQ(PointPlace(extent, height, -2, -4), (TPixelPlace{0, height - 30}));
    // X 0.5 gives (0.5 + 2) x 25 = 62.5, which rounds to 62. Y 0.5 gives (0.5 + 4) x 25 = 112.5,
    // which rounds to 112, counted up from height - 30. At 1.5, 87.5 and 137.5 round to 88 and
    // 138.
    EXPECT_EQ(PointPlace(extent, height, 0.5, 0.5), (TPixelPlace{62, height - 30 - 112}));
    EXPECT_EQ(PointPlace(extent, height, 1.5, 1.5), (TPixelPlace{88, height - 30 - 138}));
}

// With only X -100 and Y -80 folded, each span is zero, giving 2 x 25 = 50 pixels. The enlarged
// size from the negative maximum plus 2 would be smaller, so it falls back to PlanAreaSize.
TEST(BoreholePlanGeometry, EnlargingNeverShrinksBelowThePoints) {
    TPlanExtent negative;
    negative.FoldX(-100);
    negative.FoldY(-80);
    EXPECT_EQ(EnlargedPlanAreaSize(negative), PlanAreaSize(negative));
    EXPECT_EQ(PlanAreaSize(negative), (TPlanAreaSize{(100 - 100 + 2) * 25, 2 * 25}));
}

// Each yCase fits (Height + Top - Strip) / 25: (1125 - 200 - 500) / 25 = 17, and (50 - 600) / 25 =
// -22 below zero.
TEST(BoreholePlanGeometry, AxisMarks) {
    struct TCase {
        int Height, Top, Strip, First;
    } const yCases[] = {{1125, 0, 500, 25}, {1125, -200, 500, 17}, {50, 0, 600, -22}};
    for (const auto& c : yCases)
        EXPECT_EQ(YAxisFirstValue(c.Height, c.Top, c.Strip), c.First) << c.Height << " " << c.Top;
    // A Y mark's value is the first value plus the step. Its two positions are 28 and 20 pixels
    // above the strip, less 25 pixels per step: 1000 steps moves them by 25000.
    EXPECT_EQ(YAxisMark(25, 500, 0), (TAxisMark{25, 472, 480}));
    EXPECT_EQ(YAxisMark(25, 500, 1000), (TAxisMark{1025, 500 - 25000 - 28, 500 - 25000 - 20}));
    EXPECT_EQ(XAxisFirstValue(0), 0);
    EXPECT_EQ(XAxisFirstValue(-497), 20);
    EXPECT_EQ(XAxisMark(20, 2), (TAxisMark{22, 98, 97}));
}

TEST(BoreholePlan, XmlLoadSizesByTheFileAndSpreadsheetCountsTheEndRow) {
    TBorePlan fromFile;
    // The two points span X 2 to 10 and Y 0 to 3. Org_ places are on the unenlarged area; Top and
    // Left are on the 1300 x 1125 area, where 1300 = 12 x 25 + 1000 and 1125 = 5 x 25 + 1000.
    fromFile.LoadBoreholeXML(
        PlanXml(Point(1, Offsets("2", "3", "1")) + Point(2, Offsets("10", "0", "2"))));
    ASSERT_EQ(fromFile.Points().size(), 2u);
    // Placed on an area (0 + 3 + 2) x 25 = 125 high, then enlarged to 1125 x 1300.
    EXPECT_EQ(fromFile.Points()[0].Org_Top, 125 - 30 - 75);
    EXPECT_EQ(fromFile.Points()[0].Org_Left, (2 + 2) * 25);
    EXPECT_EQ(fromFile.Area(), (TPlanAreaSize{1300, 1125}));
    EXPECT_EQ(fromFile.Points()[0].Top, 1125 - 30 - 75);
    // Y 0 is the lowest point here, so it sits at the bottom margin of 30 pixels.
    EXPECT_EQ(fromFile.Points()[1].Top, 1125 - 30);

    // The empty row that ends the sheet is (0, 0), so the smallest X is 0.
    TBorePlan fromSheet;
    // Rows have an empty number on the end row, so X 0 joins the extent and the width is (10 - 0 +
    // 2) x 25 = 300; point 1 at X 2 is (2 - 0) x 25 = 50 from the left.
    fromSheet.ReplaceByRows({{2, 3, "1"}, {10, 0, "2"}});
    ASSERT_EQ(fromSheet.Points().size(), 2u);
    EXPECT_EQ(fromSheet.Area(), (TPlanAreaSize{(10 + 2) * 25, (3 + 2) * 25}));
    EXPECT_EQ(fromSheet.Points()[0].Left, 2 * 25);
    EXPECT_EQ(fromSheet.Points()[0].BoreholeNumber, 1);
    // An end row with offsets still counts in the extent.
    fromSheet.ReplaceByRows({{2, 3, "7"}, {-4, 0, ""}, {-50, 0, "8"}});
    ASSERT_EQ(fromSheet.Points().size(), 1u);
    EXPECT_EQ(fromSheet.Area().Width, (4 + 2 + 2) * 25);
    EXPECT_EQ(fromSheet.Points()[0].Left, (4 + 2) * 25);
}

TEST(BoreholePlan, XmlLoadFillsGapsAndStopsAtTheFirstMissingPoint) {
    TBorePlan plan;
    // Borehole2 has no X or number, and it takes 1.5 and 11 from Borehole1. The state "Drilled"
    // reads as BH_not_measured, and a Boreholefile ending in .TVO is kept as written.
    plan.LoadBoreholeXML(PlanXml(
        Point(1, Offsets("1.5", "-2", "11") + "<BoreholeState>Measured</BoreholeState>" +
                     "<Boreholefile>/data/S11.TVO</Boreholefile>") +
        Point(2, "<Y-Offset>4</Y-Offset><BoreholeState>Drilled</BoreholeState>") +
        Point(4, Offsets("9", "9", "44")) +
        Point(3, Offsets("7", "8", "33") + "<BoreholeState>Distortion_measure</BoreholeState>")));
    // Borehole3 is found wherever it stands; Borehole4 after it is read too.
    ASSERT_EQ(plan.Points().size(), 4u);
    const auto& second = plan.Points()[1];
    EXPECT_DOUBLE_EQ(second.X_Offset, 1.5);
    EXPECT_DOUBLE_EQ(second.Y_Offset, 4);
    EXPECT_EQ(second.BoreholeNumber, 11);
    EXPECT_EQ(second.BoreholeState, TBoreHoleState::BH_not_measured);
    EXPECT_EQ(plan.Points()[0].BoreholeState, TBoreHoleState::BH_measured);
    EXPECT_EQ(plan.Points()[0].Boreholefile, "/data/S11.TVO");
    EXPECT_EQ(plan.Points()[2].BoreholeState, TBoreHoleState::BH_Distortion_measure);

    // Borehole3 is absent, so the load stops after Borehole2 and Borehole4 is not read.
    TBorePlan gap;
    gap.LoadBoreholeXML(PlanXml(Point(1, Offsets("1", "1", "1")) +
                                Point(2, Offsets("2", "2", "2")) +
                                Point(4, Offsets("4", "4", "4"))));
    EXPECT_EQ(gap.Points().size(), 2u);
}

// Y -6 is the lowest point, so its Top is height - 30. After Resize adds 400 pixels of height, it
// stays 30 pixels above the new bottom.
TEST(BoreholePlan, NegativeYPointsStayOnThePlanWhenItIsResized) {
    TBorePlan plan;
    plan.LoadBoreholeXML(PlanXml(Point(1, Offsets("0", "-6", "1"))));
    const int height = plan.Area().Height;
    EXPECT_EQ(plan.Points()[0].Top, height - 30);
    plan.Resize({plan.Area().Width, height + 400});
    EXPECT_EQ(plan.Points()[0].Top, height + 400 - 30);
}

// Cases cover an offset out of range, a malformed exponent, an overflowing exponent, a comma
// decimal, a fractional or overflowing number, an empty element, a wrong root and truncated XML.
// In the second case Borehole1 is read before Borehole2 fails, and still nothing is kept, so the
// load replaces the plan only as a whole.
TEST(BoreholePlan, BadValuesEndTheLoadNamingTheElementAndKeepThePlan) {
    struct TCase {
        std::string Xml;
        std::string Named;
    } const cases[] = {
        {PlanXml(Point(1, Offsets("1e9", "0", "1"))), "Borehole1/X-Offset"},
        {PlanXml(Point(1, Offsets("1", "1", "1")) + Point(2, Offsets("0", "-1e7.5", "2"))),
         "Borehole2/Y-Offset"},
        {PlanXml(Point(1, Offsets("1", "1e999", "1"))), "Borehole1/Y-Offset"},
        {PlanXml(Point(1, Offsets("1,5", "0", "1"))), "Borehole1/X-Offset"},
        {PlanXml(Point(1, Offsets("1", "0", "3.5"))), "Borehole1/BoreholeNumber"},
        {PlanXml(Point(1, Offsets("1", "0", "99999999999"))), "Borehole1/BoreholeNumber"},
        {PlanXml(Point(1, "<X-Offset/>")), "Borehole1/X-Offset"},
        {"<Plan><Borehole1/></Plan>", "no BorePlan"},
        {"<BorePlan><Borehole1>", "not an XML document"},
    };
    for (const auto& c : cases) {
        TBorePlan plan;
        plan.LoadBoreholeXML(PlanXml(Point(1, Offsets("5", "5", "5"))));
        const TPlanAreaSize area = plan.Area();
        try {
            plan.LoadBoreholeXML(c.Xml);
            ADD_FAILURE() << "loaded: " << c.Xml;
        } catch (const TBorePlanError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
        }
        ASSERT_EQ(plan.Points().size(), 1u) << c.Xml;
        EXPECT_EQ(plan.Points()[0].BoreholeNumber, 5);
        // The area is compared too, so a failed load may not resize the plan either.
        EXPECT_EQ(plan.Area(), area);
    }
}

// Rows are named from 1: "2b" is not an integer, 2e8 is beyond the offset range, and NaN is
// refused in the first row.
TEST(BoreholePlan, SpreadsheetRowsThatCannotBeUsedNameTheRow) {
    const std::vector<TPlanRow> cases[] = {
        {{1, 1, "1"}, {2, 2, "2b"}},
        {{1, 1, "1"}, {2, 2e8, "2"}},
        {{1, std::numeric_limits<double>::quiet_NaN(), "1"}},
    };
    const char* const named[] = {"row 2", "row 2", "row 1"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TBorePlan plan;
        plan.ReplaceByRows({{5, 5, "5"}});
        try {
            plan.ReplaceByRows(cases[i]);
            ADD_FAILURE() << "imported case " << i;
        } catch (const TBorePlanError& e) {
            EXPECT_NE(std::string(e.what()).find(named[i]), std::string::npos) << e.what();
        }
        ASSERT_EQ(plan.Points().size(), 1u);
        EXPECT_EQ(plan.Points()[0].BoreholeNumber, 5);
    }
}

TEST_F(BoreholePlanFiles, RoundTripKeepsPointsInOrder) {
    TBorePlan plan;
    // -0.1234564 has more decimals than the file keeps, and "-9" shows that a negative number is
    // accepted.
    plan.ReplaceByRows({{1.25, -3.5, "7"}, {-0.1234564, 2, "8"}, {12, 0.000001, "-9"}});
    // MarkBoreholeMeasured swaps the .GEF extension for .TVO, which is the path the saved file is
    // expected to hold.
    MarkBoreholeMeasured(plan.Points()[0], "/site/P1/S7.GEF");
    plan.Points()[2].BoreholeState = TBoreHoleState::BH_Distortion_measure;
    const fs::path file = FDir / "plan.XML";
    plan.SaveBoreholeXMLfile(file);

    const std::string text = ReadFileBytes(file).value();
    EXPECT_NE(text.find("<BorePlan xmlns=\"Terravox\">"), std::string::npos);
    // Offsets are written with six decimals and each child is indented by four spaces on its own
    // line.
    EXPECT_NE(text.find("<X-Offset>1.250000</X-Offset>\n    <Y-Offset>-3.500000</Y-Offset>\n"
                        "    <BoreholeNumber>7</BoreholeNumber>\n"
                        "    <BoreholeState>Measured</BoreholeState>\n"
                        "    <Boreholefile>/site/P1/S7.TVO</Boreholefile>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Borehole2>\n    <X-Offset>-0.123456</X-Offset>"), std::string::npos);
    // Only the three points are written, so there is no Borehole4.
    EXPECT_EQ(text.find("<Borehole4>"), std::string::npos);

    TBorePlan loaded;
    ASSERT_TRUE(loaded.LoadBoreholeXMLfile(file));
    ASSERT_EQ(loaded.Points().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& a = plan.Points()[i];
        const auto& b = loaded.Points()[i];
        // Six written decimals allow at most 5e-7 of difference; -0.1234564 comes back as
        // -0.123456.
        EXPECT_NEAR(a.X_Offset, b.X_Offset, 5e-7);
        EXPECT_NEAR(a.Y_Offset, b.Y_Offset, 5e-7);
        EXPECT_EQ(a.BoreholeNumber, b.BoreholeNumber);
        EXPECT_EQ(a.BoreholeState, b.BoreholeState);
        EXPECT_EQ(a.Boreholefile, b.Boreholefile);
    }
}

TEST_F(BoreholePlanFiles, SecondPlanAddsItsPointsAndDeleteEmptiesThePlan) {
    TBorePlan plan;
    // A missing file returns false rather than throwing, and leaves the plan empty.
    EXPECT_FALSE(plan.LoadBoreholeXMLfile(FDir / "missing.XML"));
    EXPECT_TRUE(plan.Points().empty());
    WriteTextLines(FDir / "a.XML", {PlanXml(Point(1, Offsets("1", "1", "1")))});
    WriteTextLines(FDir / "b.XML",
                   {PlanXml(Point(1, Offsets("2", "2", "2")) + Point(2, Offsets("3", "3", "3")))});
    ASSERT_TRUE(plan.LoadBoreholeXMLfile(FDir / "a.XML"));
    // A second file is appended after the points already loaded: one plus two makes three.
    ASSERT_TRUE(plan.LoadBoreholeXMLfile(FDir / "b.XML"));
    ASSERT_EQ(plan.Points().size(), 3u);
    EXPECT_EQ(plan.Points()[2].BoreholeNumber, 3);
    plan.DelAllBoreHoles();
    EXPECT_TRUE(plan.Points().empty());
    // An error names the file.
    WriteTextLines(FDir / "c.XML", {PlanXml(Point(1, Offsets("x", "2", "2")))});
    try {
        plan.LoadBoreholeXMLfile(FDir / "c.XML");
        ADD_FAILURE() << "loaded";
    } catch (const TBorePlanError& e) {
        EXPECT_NE(std::string(e.what()).find("c.XML: Borehole1/X-Offset"), std::string::npos)
            << e.what();
    }
}

TEST(BoreholePlan, MeasuredPointAndSpreadsheetPlanName) {
    TBoreHolePoint point;
    // Only the extension is swapped, even a lower-case one; the space in the name stays.
    MarkBoreholeMeasured(point, "/x/CPT 7.gef");
    EXPECT_EQ(point.Boreholefile, "/x/CPT 7.TVO");
    EXPECT_EQ(point.BoreholeState, TBoreHoleState::BH_measured);
    const TDateTime at = CombineDateTime(EncodeDate(2024, 3, 7), EncodeTime(14, 5, 59, 0));
    // The name keeps the folder and prefixes the file with an unpadded year-month-day and the hour
    // and minute run together, so 14:05 gives "145"; seconds are dropped.
    EXPECT_EQ(SpreadsheetPlanFileName("/site/Plan.xlsx", at),
              fs::path("/site/2024-3-7_145Plan.XML"));
    const TDateTime late = CombineDateTime(EncodeDate(2024, 12, 17), EncodeTime(9, 40, 0, 0));
    // Only the last extension is replaced, so "a.b.xls" becomes "a.b.XML"; a bare name stays
    // without a folder.
    EXPECT_EQ(SpreadsheetPlanFileName("a.b.xls", late), fs::path("2024-12-17_940a.b.XML"));
}

} // namespace
} // namespace terravox
