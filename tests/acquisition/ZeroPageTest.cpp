/*
 * Drives the zero-value page through fakes for its view, file chooser, prompts and logger link,
 * with one test per phase: opening, live values, the zero readings before and after a sounding,
 * zero values taken from a legacy file, and Back. Each test builds signals on a template sounding
 * with AddSignal, starts the page with StartsdZeroValue, then feeds it data lines made by Line,
 * which turns millivolts into logger counts. Grid cells are addressed as column, then row. The
 * signal on channel n sits in row n + 1, so qc on channel 1 is row 2. Results are read from the
 * recording view, the sounding state and the bytes written to the port.
 */
#include "acquisition/ZeroPage.h"

#include "../base/TempFolder.h"
#include "LoggerLinkTestSupport.h"
#include "ZeroPageTestSupport.h"
#include "acquisition/ZeroReading.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/ConeInformation.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terravox {
namespace {

using namespace terravox::testing;
using I = TSignalIdent;
using S = TSoundingStates;

// Tip: 2000 mV full scale for 100 kN on 10 cm², so 20 mV is 1 unit.
TSignal& AddSignal(TCpt& cpt, I ident, TSignalSource source, double calZero = 0.0,
                   TCalcMethod method = TCalcMethod::calcm101) {
    // A deviation of d mV is therefore d / 20 units and d / 20 % of the 2000 mV span. calZero
    // becomes ZeroCalValue, the calibration zero that deviations are measured from: 25 mV read
    // against 5.0 gives 20 mV, 1 unit and 1 %. The returned reference lets a test change fields
    // such as Store afterwards.
    auto signal = std::make_unique<TSignal>(cpt.Context());
    signal->SignalIdent = ident;
    signal->SignalSource = source;
    signal->CalcMethod = method;
    signal->FormatId = TFormatId::fi6_2;
    auto dp = std::make_unique<TChanCal>();
    dp->ChannelCal.Own(std::make_unique<TChannelCal>());
    TChannelCal& K = *dp->ChannelCal.Get();
    K.ChannelType = TChannelType::ch1PCalValue;
    K.Load = 100.0;
    K.Area = 10.0;
    K.CalValue = 2000.0;
    K.ZeroCalValue = calZero;
    signal->SetCalDataPoint(std::move(dp));
    return cpt.AddSignal(std::move(signal));
}

// Counts for channels 1 to 8 and beyond (3 counts per mV), then four more fields.
std::string Line(const std::vector<double>& mV) {
    // Each value is multiplied by 3 and cast toward zero, and the line is padded to at least eight
    // channels. For example, Line({25.0}) gives "75|", then seven "0|", then the four trailing
    // zeros. The factor must match the CountsTo_mV set in the fixture, or every expected millivolt
    // text shifts.
    std::string line;
    for (std::size_t i = 0; i < std::max<std::size_t>(8, mV.size()); ++i)
        line += std::to_string(static_cast<long long>(i < mV.size() ? mV[i] * 3.0 : 0.0)) + "|";
    return line + "0|0|0|0|";
}

// The fixture shares one logger world, sample store, recording view and chooser with the page
// under test. Members are built in declaration order, so page must stay below w, store, view and
// chooser, whose parts it takes at construction, and templ must stay below w for its context.
class ZeroPage : public ::testing::Test {
protected:
    // 3 counts per mV matches Line. The Projects folder in the temporary folder is where the
    // legacy-file tests put zero files. The cone, module, job and sounding numbers reappear in the
    // captions, and sdInfo is the state the page opens from and that Back returns to.
    ZeroPage() {
        w.Context.CountsTo_mV = 3.0;
        w.Settings.ProjectDirStr = (folder / "Projects").string();
        templ.ConeInformation().ConeFile = "C10.cal";
        templ.ConeInformation().Modulefile = "M1.cal";
        templ.Jobnumber = "P-7";
        templ.SoundingNr = "12";
        w.State.SetSoundingState(S::sdInfo);
    }

    // Feeds exactly SampleCount lines, which fills the store. One more line makes the page write Q
    // to the port, as the zero-reading test shows.
    void TakeTenSamples(const std::string& line) {
        for (int i = 0; i < TZeroSampleStore::SampleCount; ++i)
            page.HandleCalLine(line);
    }

    TTempFolder folder;
    TLoggerLinkWorld w;
    TZeroSampleStore store;
    TRecordingZeroView view;
    TScriptedChooser chooser;
    TZeroPage page{{view, w.Prompts, chooser, w.Link, store, w.State, w.Settings, nullptr}};
    TCpt templ{w.Context};
};

TEST_F(ZeroPage, OpeningStartsTheLoggerAndFillsNamesAndCalibrationZeros) {
    AddSignal(templ, I::qc, TSignalSource::ch1, 5.4);
    AddSignal(templ, I::fs, TSignalSource::ch2);
    AddSignal(templ, I::u1, TSignalSource::ch3); // not a row of the grid
    AddSignal(templ, I::Temperature, TSignalSource::ch6);
    AddSignal(templ, I::Aux2, TSignalSource::CH10).Store = false;
    AddSignal(templ, I::Aux3, TSignalSource::CH9);
    // Opening writes T010G to the port, builds the captions from the cone, module, job and
    // sounding numbers, and resets progress to 0 of 10.
    page.StartsdZeroValue(templ, "sdZeroValues");

    EXPECT_EQ(w.State.State(), S::sdZeroValues);
    EXPECT_EQ(w.Port.Written, "T010G");
    EXPECT_EQ(view.Caption, "Zero values C10.cal sdZeroValues");
    EXPECT_EQ(view.GroupCaption, "C10.cal M1.cal Project number: P-7 CPT test no.: 12");
    EXPECT_EQ(view.Message,
              "Make sure the cone / measuring head is unloaded when taking the zero-reading.");
    EXPECT_EQ(view.ZeroPageShown, 1);
    EXPECT_EQ(view.Progress.back(), std::make_pair(0, 10));
    EXPECT_TRUE(view.Instructions.empty());

    EXPECT_EQ(view.Cell(3, 0), "Deviation from");
    EXPECT_EQ(view.Cell(3, 1), "calibration [mV]");
    EXPECT_EQ(view.Cell(10, 1), "test [mV]");
    EXPECT_EQ(view.Cell(0, 2), "qc");
    // The calibration zero of 5.4 mV is shown rounded to whole millivolts, while the signal keeps
    // 5.4 in ZeroValueCal_mV.
    EXPECT_EQ(view.Cell(2, 2), "5 mV");
    EXPECT_DOUBLE_EQ(templ.getSignal(I::qc)->ZeroValueCal_mV, 5.4);
    EXPECT_EQ(view.Cell(0, 3), "fs");
    // Row 4 belongs to channel 3 and stays blank, because u1 does not get a row.
    EXPECT_EQ(view.Cell(0, 4), "");
    // Temperature on channel 6 takes row 7 under the name T.
    EXPECT_EQ(view.Cell(0, 7), "T");
    // Channels beyond 8: stored signals in the next free rows, by name.
    EXPECT_EQ(view.Cell(0, 10), GetSignalName(I::Aux3));
    EXPECT_EQ(view.Cell(0, 11), "");
    // Widths follow the longest text, counted in characters.
    EXPECT_EQ(view.Widths.at(0), 7 * static_cast<int>(GetSignalName(I::Aux3).size()));
    EXPECT_EQ(view.Widths.at(2), 7 * static_cast<int>(std::string("Calibration").size()));
}

TEST_F(ZeroPage, LiveValuesShowDeviationInMillivoltsUnitsAndPercent) {
    AddSignal(templ, I::qc, TSignalSource::ch1, 5.0);
    AddSignal(templ, I::fs, TSignalSource::ch2);
    AddSignal(templ, I::u2, TSignalSource::ch3);
    AddSignal(templ, I::Qt, TSignalSource::ch7);
    AddSignal(templ, I::Aux3, TSignalSource::CH9);
    page.StartsdZeroValue(templ, "sdZeroValues");

    // qc 25 mV: 20 mV over its calibration zero, 1 MPa, 1 % of full scale.
    page.ShowZeroValues(Line({25.0, 50.0, -20.0, 0, 0, 0, 40.0, 0, 60.0}));
    // Column 1 is the reading, column 3 the deviation from the calibration zero, column 4 that
    // deviation in units and column 5 it as a percentage of the 2000 mV span.
    EXPECT_EQ(view.Cell(1, 2), "25.00 mV");
    EXPECT_EQ(view.Cell(3, 2), "20.00 mV ");
    EXPECT_EQ(view.Cell(4, 2), "  1.00 MPa");
    EXPECT_EQ(view.Cell(5, 2), "1.0%");
    EXPECT_EQ(view.Cell(1, 3), "50.0 mV"); // channels 2 to 4 with one decimal
    // fs reads 50 mV over a zero of 0, and 50 / 2000 = 2.5 %.
    EXPECT_EQ(view.Cell(5, 3), "2.5%");
    // u2 reads -20 mV, so its units carry a minus sign, while Dev_U_pr holds the size, 1.0 %.
    EXPECT_EQ(view.Cell(4, 4), "- 1.00 MPa");
    // Qt on channel 7 sits in row 8, and its 40 mV deviation is shown with 40 / 20 = 2.00 kN
    // appended.
    EXPECT_EQ(view.Cell(3, 8), "40.00 mV (  2.00 kN )");
    // Aux3, above channel 8, shows only the unit value: 60 / 20 = 3.00.
    EXPECT_EQ(view.Cell(3, 10), "  3.00");
    EXPECT_DOUBLE_EQ(page.Dev_qc_pr, 1.0);
    EXPECT_DOUBLE_EQ(page.Dev_fs_pr, 2.5);
    EXPECT_DOUBLE_EQ(page.Dev_U_pr, 1.0);

    // Red beyond 2 %; the pore-pressure row only with pore pressure in use.
    EXPECT_FALSE(page.CellIsRed(5, 2));
    EXPECT_TRUE(page.CellIsRed(5, 3));
    // Column 7 holds the start value of the zero reading and stays empty until a reading is taken.
    EXPECT_FALSE(page.CellIsRed(7, 3)); // no start value yet
    // u2 now reads 60 mV, which is 3 %.
    page.ShowZeroValues(Line({25.0, 0.0, 60.0}));
    EXPECT_TRUE(page.CellIsRed(5, 4));
    // CellIsRed reads the setting when it is called, so switching it off clears the red without a
    // new line.
    w.Settings.Use_U_if_pressent = false;
    EXPECT_FALSE(page.CellIsRed(5, 4));

    // While the rods are pulled only the current values move.
    w.State.SetSoundingState(S::sdWaitForPullingRots);
    // 125 mV would move the deviation to 120 mV, but in this state only column 1 changes; the
    // deviation cells and the percentage fields do not.
    page.ShowZeroValues(Line({125.0, 0.0, 0.0}));
    EXPECT_EQ(view.Cell(1, 2), "125.00 mV");
    EXPECT_EQ(view.Cell(3, 2), "20.00 mV ");
    EXPECT_DOUBLE_EQ(page.Dev_qc_pr, 1.0);
}

// The automated cones read one load cell on channel 1 as several signals:
// one row, named and filled by the last of them, never a mix of two.
TEST_F(ZeroPage, AnAutomatedConesLoadCellIsOneRow) {
    const struct {
        TConeType ConeType;
        std::vector<I> Signals;
        const char* Name;
        const char* Deviation;
    } cases[] = {
        {TConeType::ctDiscDoubleAuto, {I::qc_a, I::Qt_a}, "Qt Mech.", "  1.00 kN"},
        {TConeType::ctDiscFrictionAuto, {I::qc_a, I::Qt_a, I::fs_a}, "qc/fs", "  1.00"},
    };
    for (const auto& c : cases) {
        TCpt cone{w.Context};
        cone.ConeInformation().ConeType = c.ConeType;
        for (I ident : c.Signals)
            AddSignal(cone, ident, TSignalSource::ch1);
        // Each case builds its own sounding on the same page. Clearing the recorded cells first
        // keeps the previous case's rows from passing the empty-row check.
        view.Cells.clear();
        page.StartsdZeroValue(cone, "sdZeroValues");
        // 20 mV over a calibration zero of 0 is one unit: kN when the row is named for Qt, and no
        // unit for qc/fs.
        page.ShowZeroValues(Line({20.0}));
        EXPECT_EQ(view.Cell(0, 2), c.Name) << c.Name;
        EXPECT_EQ(view.Cell(4, 2), c.Deviation) << c.Name;
        EXPECT_EQ(view.Cell(0, 3), "") << c.Name;
    }
}

TEST_F(ZeroPage, ZeroReadingBeforeTheTestStoresChecksAndCanBeAborted) {
    TSignal& qc = AddSignal(templ, I::qc, TSignalSource::ch1, 0.0);
    page.StartsdZeroValue(templ, "sdZeroValues");
    // The live deviation before the reading is what flags its start value.
    page.ShowZeroValues(Line({60.0}));
    // Calibrate starts sampling: the state becomes sdZeroCal, Back is hidden and the cable window
    // is hidden once.
    page.CalibrateButtonClick();
    EXPECT_EQ(w.State.State(), S::sdZeroCal);
    EXPECT_FALSE(view.BackVisible);
    EXPECT_EQ(view.CableWindowHidden, 1);
    EXPECT_FALSE(page.ZeroReadingBeforeComplete());
    // Clicks while the samples come in change nothing.
    page.CalibrateButtonClick();
    page.BackZeroBeforeButtonClick();
    EXPECT_EQ(w.State.State(), S::sdZeroCal);

    // Clearing the port record shows that collecting the samples writes nothing.
    w.Port.Written.clear();
    TakeTenSamples(Line({60.0}));
    EXPECT_EQ(view.Progress.back(), std::make_pair(10, 10));
    EXPECT_TRUE(page.ZeroReadingBeforeComplete());
    EXPECT_EQ(w.Port.Written, "");
    // Only the line after the tenth makes the page write Q. That line is not averaged in, since
    // the start value below stays at 60.
    page.HandleCalLine(Line({999.0}));
    EXPECT_EQ(w.Port.Written, "Q");

    // 60 mV on a 2000 mV span is a drift of 3 %.
    w.Prompts.Expect(TPromptKind::pkWarning,
                     "Zero drift too high for qc (E): 3.00 %\n"
                     "Press <Abort> to stop the test or <Ignore> to proceed.",
                     TPromptButton::pbAbort);
    // With true the drift is checked. Answering Abort makes the call return false, yet the average
    // is already stored as the start value and its cell turns red.
    EXPECT_FALSE(page.AcceptZeroReadingBefore(true));
    EXPECT_FLOAT_EQ(qc.ZeroValue1Start_mv, 60.0f);
    EXPECT_EQ(view.Cell(7, 2), "60.0 mV");
    EXPECT_TRUE(page.CellIsRed(7, 2));

    w.Prompts.Expect(TPromptKind::pkInformation, "Position the cone to ground level and press Ok.");
    // For false no warning is scripted, only the positioning prompt, and the call returns true.
    // Done confirms that every scripted prompt was used.
    EXPECT_TRUE(page.AcceptZeroReadingBefore(false));
    EXPECT_TRUE(w.Prompts.Done());
}

TEST_F(ZeroPage, ZeroReadingAfterTheTestShowsTheDrift) {
    AddSignal(templ, I::qc, TSignalSource::ch1, 0.0);
    AddSignal(templ, I::u2, TSignalSource::ch3, 0.0);
    page.StartsdZeroValue(templ, "sdZeroValues");
    // The start values are set by hand after opening, as a reading before the test would have left
    // them.
    templ.getSignal(I::qc)->ZeroValue1Start_mv = 10.0f;
    templ.getSignal(I::u2)->ZeroValue1Start_mv = -5.0f;

    w.State.SetSoundingState(S::sdWaitForPullingRots);
    // The after-test page shows three instruction lines and hides Back, and a Back click changes
    // nothing in this state.
    page.ShowZeroPageAfterTest();
    ASSERT_EQ(view.Instructions.size(), 3u);
    EXPECT_EQ(view.Instructions[2], "do the \"end-of-test\" zero reading.");
    EXPECT_FALSE(view.BackVisible);
    page.BackZeroBeforeButtonClick();
    EXPECT_EQ(w.State.State(), S::sdWaitForPullingRots);
    // Calibrate in sdWaitForPullingRots starts the end reading: the state becomes sdZeroValuesEnd
    // and the zero button is disabled. Accepting before the samples are in fails.
    page.CalibrateButtonClick();
    EXPECT_EQ(w.State.State(), S::sdZeroValuesEnd);
    EXPECT_FALSE(view.ZeroButtonEnabled);
    EXPECT_FALSE(page.AcceptZeroReadingAfter(templ));

    // qc averages 40 mV against a start of 10, a drift of 30 mV, 1.5 MPa and 1.5 %. u2 averages -4
    // against -5, a drift of 1 mV and 0.05 %.
    TakeTenSamples(Line({40.0, 0.0, -4.0}));
    ASSERT_TRUE(page.AcceptZeroReadingAfter(templ));
    EXPECT_EQ(w.State.State(), S::sdInfoAfter);
    // Column 9 is the end reading, column 10 the drift from the start value and column 12 the
    // drift in units.
    EXPECT_EQ(view.Cell(9, 2), "40.0 mV");
    EXPECT_EQ(view.Cell(10, 2), "30.0 mV");
    EXPECT_EQ(view.Cell(12, 2), "  1.50 MPa");
    EXPECT_EQ(view.Cell(10, 4), "1.0 mV");
    EXPECT_DOUBLE_EQ(page.Dev_qc_during_pr, 1.5);
    EXPECT_DOUBLE_EQ(page.Dev_U_during_pr, 0.05);
    // A drift of 1.5 % is already red after the test, while 0.05 % is not.
    EXPECT_TRUE(page.CellIsRed(10, 2));
    EXPECT_FALSE(page.CellIsRed(10, 4));
}

// A legacy zero file with 1.5 mV on channel 1 and -2.25 mV on channel 2.
void WriteLegacyZeroFile(const std::filesystem::path& path) {
    // 28 numbered header lines with CRLF endings come before the channel lines. Only channels 1
    // and 2 are written, which the fallback test relies on for a file without channel 3.
    std::string text;
    for (int line = 1; line <= 28; ++line)
        text += "Header line " + std::to_string(line) + "\r\n";
    text += "Channel 1  :   1.5   mV\r\nChannel 2  :  -2.25   mV\r\n"
            "Zeroshifts after penetration :\r\n";
    WriteBytes(path, text);
}

TEST_F(ZeroPage, ZeroValuesFromALegacyFileReplaceTheReading) {
    TSignal& qc = AddSignal(templ, I::qc, TSignalSource::ch1);
    TSignal& fs = AddSignal(templ, I::fs, TSignalSource::ch2);
    const std::filesystem::path projects = folder / "Projects";
    std::filesystem::create_directories(projects);
    // The file is written as T01.000 while the chooser answers T01.100, yet the values below come
    // from the .000 file.
    WriteLegacyZeroFile(projects / "T01.000");
    chooser.Answer = projects / "T01.100";

    page.StartsdZeroValue(templ, "sdZeroValues");
    // With the tick set, Calibrate opens the chooser instead of sampling, and a readable file
    // completes the zero reading at once.
    view.Tick = true;
    page.CalibrateButtonClick();
    EXPECT_EQ(chooser.Title, "Open a cpt to get the zero values");
    EXPECT_EQ(chooser.StartDir, projects);
    EXPECT_EQ(chooser.Patterns,
              (std::vector<std::string>{"TVO CPT-file|*.TVO", "TVX xxxxxxxx.1xx file|*.1*"}));
    EXPECT_TRUE(page.UsePrevZeros);
    EXPECT_TRUE(page.ZeroReadingBeforeComplete());
    EXPECT_FLOAT_EQ(qc.ZeroValue1Start_mv, 1.5f);
    EXPECT_FLOAT_EQ(fs.ZeroValue1Start_mv, -2.25f);
    // The friction's second zero is the tip's, as from a sounding file.
    EXPECT_FLOAT_EQ(fs.ZeroValue2Start_mv, 1.5f);

    // Samples that still arrive do not overwrite the values from the file.
    TakeTenSamples(Line({500.0, 500.0}));
    w.Prompts.Expect(TPromptKind::pkInformation, "Position the cone to ground level and press Ok.");
    EXPECT_TRUE(page.AcceptZeroReadingBefore(true));
    EXPECT_FLOAT_EQ(qc.ZeroValue1Start_mv, 1.5f);
    EXPECT_EQ(view.Cell(7, 2), "1.5 mV");
}

TEST_F(ZeroPage, NoUsableZeroFileFallsBackToAReadingAndSaysSo) {
    TSignal& qc = AddSignal(templ, I::qc, TSignalSource::ch1);
    // A start value set beforehand shows that failed attempts leave it untouched.
    qc.ZeroValue1Start_mv = 7.0f;
    const std::filesystem::path projects = folder / "Projects";
    std::filesystem::create_directories(projects);
    AddSignal(templ, I::u2, TSignalSource::ch3);
    // A zero file without the pore-pressure channel.
    WriteLegacyZeroFile(projects / "NoU.000");
    const std::string fallback = "A new zero reading is taken instead.";
    // The same zero file twice elsewhere in the projects: which one is meant
    // cannot be told.
    for (const char* sub : {"A", "B"}) {
        std::filesystem::create_directories(projects / sub);
        // Twice.000 exists only in the subfolders A and B, not in Projects itself.
        WriteLegacyZeroFile(projects / sub / "Twice.000");
    }
    // An empty Answer means the chooser returned no file; Kind is the prompt expected for the
    // case.
    struct TCase {
        std::optional<std::filesystem::path> Answer;
        std::string Warning;
        TPromptKind Kind = TPromptKind::pkWarning;
    };
    // A missing or ambiguous file gives an error prompt, while an unreadable file or no choice
    // gives a warning. Each message ends with the fallback sentence.
    const std::string noHeader = "Can not find the TVX header file\n";
    const std::vector<TCase> cases = {
        {std::nullopt, "No file with zero values was chosen.\n" + fallback},
        {projects / "Missing.100", noHeader + (projects / "Missing.100").string() + "\n" + fallback,
         TPromptKind::pkError},
        {projects / "Twice.100", noHeader + (projects / "Twice.100").string() + "\n" + fallback,
         TPromptKind::pkError},
        {projects / "NoU.100", "The zero values could not be read from this file:\n" +
                                   (projects / "NoU.100").string() + "\n" + fallback},
        // The sounding-file and GEF readers are not plugged in here.
        {projects / "Old.TVO", "The zero values could not be read from this file:\n" +
                                   (projects / "Old.TVO").string() + "\n" + fallback},
        {projects / "Old.GEF", "The zero values could not be read from this file:\n" +
                                   (projects / "Old.GEF").string() + "\n" + fallback},
    };
    // Every case reopens the page and sets the tick again. After the prompt the tick is cleared,
    // UsePrevZeros is false, and sampling has started in sdZeroCal.
    for (const TCase& c : cases) {
        page.StartsdZeroValue(templ, "sdZeroValues");
        view.Tick = true;
        chooser.Answer = c.Answer;
        w.Prompts.Expect(c.Kind, c.Warning);
        page.CalibrateButtonClick();
        EXPECT_FALSE(page.UsePrevZeros);
        EXPECT_FALSE(view.Tick);
        EXPECT_EQ(w.State.State(), S::sdZeroCal);
        EXPECT_FALSE(page.ZeroReadingBeforeComplete());
        EXPECT_FLOAT_EQ(qc.ZeroValue1Start_mv, 7.0f);
    }
    // A reading taken after the failed attempts still stores its average, 3 mV.
    TakeTenSamples(Line({3.0}));
    w.Prompts.Expect(TPromptKind::pkInformation, "Position the cone to ground level and press Ok.");
    EXPECT_TRUE(page.AcceptZeroReadingBefore(false));
    EXPECT_FLOAT_EQ(qc.ZeroValue1Start_mv, 3.0f);
    EXPECT_TRUE(w.Prompts.Done());
}

TEST_F(ZeroPage, BackStopsTheLoggerAndEmptiesTheGrid) {
    AddSignal(templ, I::qc, TSignalSource::ch1, 5.0);
    page.StartsdZeroValue(templ, "sdZeroValues");
    page.ShowZeroValues(Line({25.0}));
    w.Port.Written.clear();
    // Back writes Q, closes the port, returns to sdInfo and the information page, and resets the
    // grid to its header texts.
    page.BackZeroBeforeButtonClick();
    EXPECT_EQ(w.State.State(), S::sdInfo);
    EXPECT_EQ(w.Port.Written, "Q");
    EXPECT_FALSE(w.Port.IsOpen());
    EXPECT_EQ(view.BackToInfo, 1);
    EXPECT_EQ(view.Cell(1, 2), "");
    EXPECT_EQ(view.Cell(0, 0), "Parameter");
    // Lines still on their way show nothing.
    page.ShowZeroValues(Line({25.0}));
    EXPECT_EQ(view.Cell(1, 2), "");
}

} // namespace
} // namespace terravox
