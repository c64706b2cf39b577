/*
 * Exercises the page on which the operator enters a CPT sounding's data before it starts. The page
 * fills a TCptInfoFields record from the template TCpt and TAppSettings and hands it to the view;
 * tests edit that record in place, and the page reads it back through the same view when storing
 * with SetNewCurrentCptInfo or moving on with NextAfterInfoButtonClick. Next runs its checks in a
 * fixed order, refuses a test number that already has files, asks the cone question through
 * scripted prompts, and builds the sounding's file name below the projects folder; several tests
 * check that no input leads outside that folder.
 */
#include "acquisition/CptInfoPage.h"

#include "../base/TempFolder.h"
#include "../support/ScriptedPrompts.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace terravox {
namespace {

using namespace terravox::testing;
using I = TSignalIdent;
namespace fs = std::filesystem;

// The page as the operator left it: what was shown comes back, edited by the
// test in between.
class TRecordingInfoView final : public ICptInfoPageView {
public:
    // Keeps the shown record and returns it from Fields, so whatever a test writes into Shown is
    // what the page reads back as the operator's input; ShowCount tells how often the page
    // refilled the form.
    void ShowFields(const TCptInfoFields& fields) override {
        Shown = fields;
        ++ShowCount;
    }
    TCptInfoFields Fields() const override { return Shown; }
    void SetCaption(const std::string& text) override { Caption = text; }

    TCptInfoFields Shown;
    std::string Caption;
    int ShowCount = 0;
};

// The template takes ownership of the new signal and returns a reference to the stored one, so
// callers can set flags such as Measured on it afterwards.
TSignal& AddSignal(TCpt& cpt, I ident) {
    auto signal = std::make_unique<TSignal>(cpt.Context());
    signal->SignalIdent = ident;
    return cpt.AddSignal(std::move(signal));
}

// Counts the signals with the given ident, so a test can tell whether one was added twice or
// removed.
int CountOf(const TCpt& cpt, I ident) {
    return static_cast<int>(std::count_if(cpt.SignalList().begin(), cpt.SignalList().end(),
                                          [&](const auto& s) { return s->SignalIdent == ident; }));
}

const std::string ConeQuestion = "Does the cone comply as to dimensions and seals?";
const std::string ExistsMessage =
    "CPT test number already  exits for this project. Choose another number!";

class CptInfoPage : public ::testing::Test {
protected:
    // Without a cone file and a measured signal the page reports no instrument, so each test
    // starts with an instrument that passes; P-7 becomes the project number shown.
    CptInfoPage() {
        settings.ProjectDirStr = projects.string();
        templ.ConeInformation().ConeFile = "/cal/C10.cal";
        // What the calibration file gave the instrument.
        AddSignal(templ, I::fs).Measured = true;
        templ.Jobnumber = "P-7";
    }

    // Prefills the page and lets the operator type a test number.
    TCptInfoFields& Open(const std::string& testNo = "12") {
        // InitCptInfo refills the view first; the typed number is then announced through
        // ProjectNumberEditChange so the page rebuilds the file name and caption, and the returned
        // reference is the view's own record, so later edits reach the page.
        page.InitCptInfo();
        view.Shown.CptTestNo = testNo;
        page.ProjectNumberEditChange();
        return view.Shown;
    }

    TInfoPageResult NextAnswering(TPromptButton answer) {
        // The answer is scripted before the click because Next asks the cone question only after
        // its checks pass.
        prompts.Expect(TPromptKind::pkConfirmation, ConeQuestion, answer);
        return page.NextAfterInfoButtonClick();
    }

    // Order matters: projects is built from folder, and templ and page take members declared above
    // them.
    TTempFolder folder;
    fs::path projects = folder / "Projects";
    TProcessContext context;
    TAppSettings settings;
    TScriptedPrompts prompts;
    TRecordingInfoView view;
    TCpt templ{context};
    TCptInfoPage page{{view, prompts, settings, context, templ}};
};

TEST_F(CptInfoPage, PrefillComesFromTheTemplateAndTheSettings) {
    AddSignal(templ, I::qc);
    AddSignal(templ, I::u2);
    templ.ConeInformation().Modulefile = "C:\\cal\\M1.cal";
    templ.ProjectName = "Dike";
    templ.Client_representative = "Rep";
    templ.ClientName = "Client";
    templ.CPTNumberClient = "K-1";
    templ.Location = "Quay";
    templ.GroundLevel = 3.5f;
    templ.FrictionReducerUsed = true;
    templ.PredrillingType = TPredrilling::pt_Trenching;
    templ.PredrillingText = "spade";
    templ.BackfillingType = TFillingHole::fh_Grout;
    templ.Application_class = TApplicationclass::Application_class_3;
    templ.FileName = (projects / "P-7" / "CPT data" / "P-7_11.GEF").string();
    settings.CPTOperator = "Jan";
    settings.CapacityOfTheRig = 200;
    settings.AnchoringUsed = true;
    settings.ZIDNumber = 32001;
    settings.XYIDNumber = 0;
    settings.CoorSystem = 5;
    settings.Standard_ECPT = TStandard_ECPT::Other_Standard_ECPT;
    settings.Standard_ECPT_Other = "local";
    page.InitCptInfo();
    const TCptInfoFields& f = view.Shown;

    EXPECT_EQ(view.ShowCount, 1);
    EXPECT_EQ(f.OperatorName, "Jan");
    EXPECT_EQ(f.ProjectName, "Dike");
    EXPECT_EQ(f.ProjectNumber, "P-7");
    EXPECT_EQ(f.CptTestNo, "");
    EXPECT_EQ(f.ClientRepresentative, "Rep");
    EXPECT_EQ(f.Client, "Client");
    EXPECT_EQ(f.ClientCptTestNo, "K-1");
    EXPECT_EQ(f.Location, "Quay");
    EXPECT_EQ(f.GroundLevel, "0"); // not the template's
    EXPECT_EQ(f.StartDepth, "");
    EXPECT_EQ(f.Capacity, "200");
    EXPECT_TRUE(f.AnchoringUsed);
    EXPECT_TRUE(f.FrictionReducerUsed);
    // Only the file names are shown, taken from a slash path and a backslash path alike and joined
    // by a space.
    EXPECT_EQ(f.InstrumentText, "C10.cal M1.cal");
    EXPECT_FALSE(f.InstrumentMissing);
    // With a u2 signal in the template the pore pressure group shows and is ticked, which gives
    // test type TE2.
    EXPECT_TRUE(f.PorePressureGroupVisible);
    EXPECT_TRUE(f.UsePorePressure);
    EXPECT_EQ(f.TestType, "TE2");
    EXPECT_EQ(f.RefLevelIndex, 4); // TAW
    EXPECT_EQ(f.CoordinateSystemIndex, 5);
    EXPECT_TRUE(f.OtherCoordinateSystemShownAtStart);
    EXPECT_EQ(f.CoorNorthSouth, "000000");
    EXPECT_EQ(f.CoorEastWest, "000000");
    EXPECT_EQ(f.PredrillingType, TPredrilling::pt_Trenching);
    EXPECT_EQ(f.PredrillingText, "spade");
    EXPECT_EQ(f.PredrillDepth, "0");
    EXPECT_EQ(f.BackfillingType, TFillingHole::fh_Grout);
    EXPECT_EQ(f.StandardECPT, TStandard_ECPT::Other_Standard_ECPT);
    EXPECT_EQ(f.StandardECPTOther, "local");
    EXPECT_EQ(f.ApplicationClassIndex, 3);
    // GEF, TVX and BRX are on by default.
    EXPECT_EQ(f.MaxNumberLength, 24);
    // With TVX output the name of the last file is offered.
    EXPECT_EQ(f.FileName, "P-7_11.GEF");
}

TEST_F(CptInfoPage, PrefillWithoutNumberOutputsOrPorePressure) {
    settings.CPTFileTypeSet = {TCPTFileType::TALVO};
    settings.ZIDNumber = 12345; // not in the list
    settings.CoorSystem = 12;   // neither: the entry of the stored code
    settings.XYIDNumber = 32000;
    templ.ConeInformation().ConeType = TConeType::ctMechanical;
    templ.ConeInformation().ConeFile.clear();
    templ.FileName = "/old/P-7_11.GEF";
    page.InitCptInfo();
    const TCptInfoFields& f = view.Shown;

    // With TALVO as the only output the numbers may be 64 characters long, and the offered name is
    // built from the numbers, not taken from the old file: with no test number yet that is
    // "P-7_.GEF".
    EXPECT_EQ(f.MaxNumberLength, 64);
    EXPECT_EQ(f.FileName, "P-7_.GEF");
    // A mechanical cone has no pore pressure, so the group hides and the test type is TE1.
    EXPECT_FALSE(f.PorePressureGroupVisible);
    EXPECT_EQ(f.TestType, "TE1");
    EXPECT_EQ(f.ApplicationClassIndex, 7);
    EXPECT_EQ(f.RefLevelIndex, 2); // NAP
    EXPECT_EQ(f.CoordinateSystemIndex, 6);
    // Clearing the cone file leaves no instrument.
    EXPECT_TRUE(f.InstrumentMissing);
    EXPECT_FALSE(f.OtherCoordinateSystemShownAtStart);
}

TEST_F(CptInfoPage, NumbersAreLimitedTo24CharactersWithNumberOutputs) {
    const std::string thirty(30, '9');
    templ.Jobnumber = thirty;
    page.InitCptInfo();
    // The thirty-character job number is cut to 24 while the default outputs are on.
    EXPECT_EQ(view.Shown.ProjectNumber, std::string(24, '9'));

    // Whatever the view lets through is cut as well, by characters.
    view.Shown.CptTestNo = std::string(23, 'a') + "ü" + "bc";
    view.Shown.Client = std::string(70, 'c');
    page.SetNewCurrentCptInfo();
    EXPECT_EQ(templ.Jobnumber, std::string(24, '9'));
    EXPECT_EQ(templ.SoundingNr, std::string(23, 'a') + "ü");
    EXPECT_EQ(templ.ClientName, std::string(64, 'c'));

    settings.CPTFileTypeSet = {TCPTFileType::TALVO};
    templ.Jobnumber = thirty;
    page.InitCptInfo();
    // With TALVO only, the project number is no longer cut to 24.
    EXPECT_EQ(view.Shown.ProjectNumber, thirty);

    // Two long numbers make a name past the 56 characters one may type; it
    // keeps its extension, which every other file name is derived from.
    view.Shown.CptTestNo = std::string(30, '1');
    page.ProjectNumberEditChange();
    // That is 30 + 1 + 30 + 4 = 65 characters, yet the name is offered whole and stored as the
    // template file's name.
    EXPECT_EQ(view.Shown.FileName, thirty + "_" + std::string(30, '1') + ".GEF");
    page.SetNewCurrentCptInfo();
    EXPECT_EQ(fs::path(templ.FileName).filename(), view.Shown.FileName);
}

TEST_F(CptInfoPage, StoringFillsTemplateAndSettings) {
    AddSignal(templ, I::u2);
    settings.CapacityOfTheRig = 180;
    settings.Manufacturer_unit = "Maker";
    settings.Company_executing = "Firm";
    TCptInfoFields& f = Open("12");
    f.OperatorName = "Piet";
    f.ProjectName = "Dike";
    f.ClientRepresentative = "Rep";
    f.Client = "Client";
    f.ClientCptTestNo = "K-1";
    f.Location = "Quay";
    f.GroundLevel = "-1.25";
    f.StartDepth = "0,5"; // either decimal mark; kept with the process's
    f.Capacity = "150.5";
    f.Description = {"line 1", "line 2"};
    f.RemarksBeforehand = {"remark"};
    f.AnchoringUsed = true;
    f.FrictionReducerUsed = true;
    f.PositionFilter = TPositionPPfilter::pf_U3;
    f.SaturationFluid = TSaturation_fluid::Sf_Other;
    f.OtherSaturationFluid = "Water";
    f.RefLevelIndex = 0;
    f.OwnRefLevel = "Quay edge";
    f.UseCoordinateSystem = true;
    f.CoordinateSystemIndex = 3;
    f.CoorNorthSouth = "450123.5";
    f.CoorEastWest = "east";
    f.LocalGridXOffset = "10";
    f.LocalGridYOffset = "20";
    f.NorthSouth = "S";
    f.EastWest = "E";
    f.GPS_GGAStr = "$GPGGA,...";
    f.GPS_HDTStr = "$GPHDT,...";
    f.AntennaLatitude = "52.1";
    f.AntennaLongitude = "5.3";
    f.PredrillingType = TPredrilling::pt_Other_namely;
    f.PredrillingText = "auger";
    f.PredrillDepth = "1,5";
    f.BackfillingType = TFillingHole::fh_Coarse_sand;
    // Dropped when stored, because the backfilling type is not the "Other" choice.
    f.BackfillingText = "ignored";
    f.StandardMCPT = TStandard_MCPT::ASTM_D3441_05;
    f.StandardMCPTOther = "other";
    f.ApplicationClassIndex = 2;
    templ.BackfillingText = "kept";
    page.SetNewCurrentCptInfo();

    // The operator name goes to both settings and template; the project and test numbers come from
    // the template and from Open.
    EXPECT_EQ(settings.CPTOperator, "Piet");
    EXPECT_EQ(templ.CPTOperator, "Piet");
    EXPECT_EQ(templ.ProjectName, "Dike");
    EXPECT_EQ(templ.Jobnumber, "P-7");
    EXPECT_EQ(templ.SoundingNr, "12");
    EXPECT_EQ(templ.Client_representative, "Rep");
    EXPECT_EQ(templ.ClientName, "Client");
    EXPECT_EQ(templ.CPTNumberClient, "K-1");
    EXPECT_EQ(templ.FileName, (projects / "P-7" / "CPT data" / "P-7_12.GEF").string());
    EXPECT_EQ(templ.Location, "Quay");
    EXPECT_FLOAT_EQ(templ.GroundLevel, -1.25f);
    EXPECT_EQ(templ.Start_depth_relative_to_ground_surface, "0.5");
    EXPECT_EQ(templ.CapacityTest, 150); // half to even
    EXPECT_EQ(templ.CapacityOfTheRig, 180);
    EXPECT_EQ(templ.DescriptionCPT, (std::vector<std::string>{"line 1", "line 2"}));
    EXPECT_EQ(templ.RemarksBeforehand, std::vector<std::string>{"remark"});
    EXPECT_TRUE(settings.AnchoringUsed);
    EXPECT_TRUE(templ.FrictionReducerUsed);
    EXPECT_EQ(settings.PositionPPfilter, TPositionPPfilter::pf_U3);
    EXPECT_EQ(settings.Saturation_fluid, TSaturation_fluid::Sf_Other);
    EXPECT_EQ(settings.OtherSaturation_fluidStr, "Water");
    EXPECT_EQ(templ.Saturation_fluit, "Water");
    // Index 0 is the own reference level, stored as ZID 0 with the text the operator typed.
    EXPECT_EQ(settings.ZIDNumber, 0);
    EXPECT_EQ(settings.OwnRefLevelValueStr, "Quay edge");
    EXPECT_EQ(templ.Ref_level, "Own reference level");
    EXPECT_EQ(templ.Own_ref_level, "Quay edge");
    // Coordinate system index 3 is stored as XYID 31000 and as code 3, and the template gets the
    // system's full name.
    EXPECT_EQ(settings.XYIDNumber, 31000);
    EXPECT_EQ(settings.CoorSystem, 3);
    EXPECT_TRUE(settings.UseXYCoor);
    // South as a number is negative; the text keeps its letter.
    EXPECT_DOUBLE_EQ(settings.CoorNorthSouth, -450123.5);
    // An east/west text that is no number is stored as 0 in the settings, while the template keeps
    // the text.
    EXPECT_DOUBLE_EQ(settings.CoorEastWest, 0.0);
    EXPECT_EQ(templ.Coor_system, "RD Rijksdriehoekscoördinatensysteem (The Netherlands)");
    EXPECT_TRUE(templ.UseXYCoor);
    EXPECT_EQ(templ.Coor_N_S, "450123.5");
    EXPECT_EQ(templ.Coor_E_W, "east");
    EXPECT_EQ(templ.LocalGrid_X_Offset, "10");
    EXPECT_EQ(templ.LocalGrid_Y_Offset, "20");
    EXPECT_EQ(templ.NortSouthStr, "S");
    EXPECT_EQ(templ.EastWestStr, "E");
    EXPECT_EQ(templ.GPS_GGA_str, "$GPGGA,...");
    EXPECT_EQ(templ.GPS_HDT_str, "$GPHDT,...");
    EXPECT_EQ(templ.Coor_N_S_master_GPS_antenna, "52.1");
    EXPECT_EQ(templ.Coor_E_W_master_GPS_antenna, "5.3");
    EXPECT_EQ(templ.PredrillingType, TPredrilling::pt_Other_namely);
    EXPECT_EQ(templ.PredrillingText, "auger");
    EXPECT_FLOAT_EQ(templ.PreDrill_m, 1.5f);
    EXPECT_EQ(templ.BackfillingType, TFillingHole::fh_Coarse_sand);
    EXPECT_EQ(templ.BackfillingText, "kept"); // only "Other, namely:" stores its text
    EXPECT_EQ(settings.Standard_MCPT, TStandard_MCPT::ASTM_D3441_05);
    EXPECT_EQ(settings.Standard_MCPT_Other, "other");
    // The u2 added at the start, with pore pressure left on, gives TE2.
    EXPECT_EQ(templ.Test_type, "TE2");
    EXPECT_EQ(templ.Application_class, TApplicationclass::Application_class_2);
    // These two are copied unchanged from the settings.
    EXPECT_EQ(templ.Manufacturer_unit, "Maker");
    EXPECT_EQ(templ.Company_executing, "Firm");
}

TEST_F(CptInfoPage, CapacityIsRoundedOr100) {
    // Halves round to even: 150.5 to 150, 151.5 to 152, -2.5 to -2; empty text, text that is no
    // number, and 1e12 all store 100.
    const struct {
        const char* Text;
        int Stored;
    } cases[] = {{"150.5", 150}, {"151.5", 152}, {"-2.5", -2}, {"", 100},
                 {"abc", 100},   {"1e12", 100},  {"99", 99}};
    TCptInfoFields& f = Open();
    // The same record is stored again on each pass; only Capacity changes.
    for (const auto& c : cases) {
        f.Capacity = c.Text;
        page.SetNewCurrentCptInfo();
        EXPECT_EQ(templ.CapacityTest, c.Stored) << c.Text;
    }
}

TEST_F(CptInfoPage, OnlyTheFirstFiveApplicationClassesAreStored) {
    templ.Application_class = TApplicationclass::Application_class_3;
    TCptInfoFields& f = Open();
    // Indices 5 to 7 store no class, so the template keeps its earlier one; index 0 stores class 1
    // plus.
    for (int choice : {5, 6, 7}) {
        f.ApplicationClassIndex = choice;
        page.SetNewCurrentCptInfo();
        EXPECT_EQ(templ.Application_class, TApplicationclass::Application_class_3) << choice;
    }
    f.ApplicationClassIndex = 0;
    page.SetNewCurrentCptInfo();
    EXPECT_EQ(templ.Application_class, TApplicationclass::Application_class_1_plus);
}

TEST_F(CptInfoPage, PorePressureOffStoresTE1AndDropsTheUSignals) {
    for (I ident : {I::qc, I::u1, I::u2, I::u3})
        AddSignal(templ, ident);
    TCptInfoFields& f = Open();
    ASSERT_EQ(f.TestType, "TE2");
    // Pore pressure off turns u1, u2 and u3 off for both storing and viewing, leaves qc stored and
    // clears Use_U_if_pressent in the settings.
    SwitchPorePressure(f, false);
    EXPECT_EQ(f.TestType, "TE1");
    page.SetNewCurrentCptInfo();

    EXPECT_EQ(templ.Test_type, "TE1");
    EXPECT_FALSE(settings.Use_U_if_pressent);
    for (I ident : {I::u1, I::u2, I::u3}) {
        EXPECT_FALSE(templ.getSignal(ident)->Store);
        EXPECT_FALSE(templ.getSignal(ident)->View);
    }
    EXPECT_TRUE(templ.getSignal(I::qc)->Store);

    // The template carries over, so switching it on again brings them back.
    ChooseTestType(f, "TE2");
    // Choosing TE2 ticks pore pressure in the record again.
    EXPECT_TRUE(f.UsePorePressure);
    page.SetNewCurrentCptInfo();
    EXPECT_TRUE(templ.getSignal(I::u2)->Store);
    EXPECT_TRUE(templ.getSignal(I::u2)->View);
    EXPECT_EQ(templ.Test_type, "TE2");
}

TEST_F(CptInfoPage, FileNameIsBuiltFromTheFilteredNumbers) {
    templ.Jobnumber = "A/B:1";
    // The caption shows "Terravox" while no test number has been typed, and the full path once
    // both numbers are in.
    page.InitCptInfo();
    // The window's title names the file the numbers make, as typed; the
    // program until they make one.
    EXPECT_EQ(view.Caption, "Terravox");
    Open("7?");
    // The numbers are joined with an underscore before filtering: "A/B:1" + "_" + "7?" becomes
    // "A_B_1_7_", with each of the nine characters in the filter list turned into one underscore.
    EXPECT_EQ(view.Shown.FileName, "A_B_1_7_.GEF");
    EXPECT_EQ(FilterStringForChars("\\/:?*\"<>|ok"), "_________ok");
    const fs::path file = projects / "A_B_1" / "CPT data" / "A_B_1_7_.GEF";
    EXPECT_EQ(view.Caption, file.string());

    // Accepting the cone question stores the path, creates the CPT data folder and records that
    // the cone complies.
    EXPECT_EQ(NextAnswering(TPromptButton::pbYes), TInfoPageResult::ipAccepted);
    // The sounding keeps this name, and the window this title, once recording starts.
    EXPECT_EQ(templ.FileName, file.string());
    EXPECT_TRUE(fs::is_directory(file.parent_path()));
    EXPECT_EQ(templ.Jobnumber, "A/B:1"); // the number itself is kept as typed
    EXPECT_TRUE(templ.Does_the_cone_comply_to_dimensions_and_seals);
    EXPECT_TRUE(prompts.Done());
}

TEST_F(CptInfoPage, NoInputLeadsOutsideTheProjectsFolder) {
    // Each case pairs a project number with a file-name field that tries to climb out, names an
    // absolute path, or carries control characters.
    const struct {
        const char* Project;
        const char* FileField;
    } cases[] = {
        {"../../etc", "passwd"},  {"..", ".."},           {".", "."},
        {"/abs", "/abs/x.GEF"},   {"a\\..\\b", "..\\.."}, {"P", "../../x.GEF"},
        {"P\n\x01", "x\x7f.GEF"}, {" .P", " ..GEF"},
    };
    const fs::path base = fs::weakly_canonical(projects);
    for (const auto& c : cases) {
        const fs::path name = BuildSoundingFileName(projects.string(), c.Project, c.FileField);
        // weakly_canonical resolves any . and .. that remain, so the checks see where the path
        // really points.
        const fs::path normal = fs::weakly_canonical(name);
        // Exactly project folder / "CPT data" / name below the projects folder.
        EXPECT_EQ(normal.parent_path().parent_path().parent_path(), base) << c.Project;
        EXPECT_EQ(normal.parent_path().filename(), "CPT data") << c.Project;
        // No part below the projects folder may start with a dot or hold a control character under
        // 0x20.
        for (const fs::path& part : fs::relative(normal, base)) {
            const std::string text = part.string();
            EXPECT_NE(text.front(), '.') << text;
            EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char ch) {
                return static_cast<unsigned char>(ch) < 0x20;
            })) << text;
        }
    }
    // Test numbers reach the path through the file-name field only.
    EXPECT_EQ(InfoFileName("..", "../x"), "___.._x.GEF");

    // A projects folder written on Windows names the same folder.
    std::string windows = projects.string();
    // Backslashes stand in for the slashes, as Windows writes the folder; the result must equal
    // the path built with slashes.
    std::replace(windows.begin(), windows.end(), '/', '\\');
    EXPECT_EQ(BuildSoundingFileName(windows, "P", "x.GEF"), projects / "P" / "CPT data" / "x.GEF");
}

TEST_F(CptInfoPage, PathSafeNamesOnNext) {
    // The numbers are joined before filtering: "../../outside" + "_" + "../7" is
    // ".._.._outside_.._7"; slashes and the leading dots become underscores, giving
    // "___.._outside_.._7".
    templ.Jobnumber = "../../outside";
    Open("../7");
    EXPECT_EQ(NextAnswering(TPromptButton::pbYes), TInfoPageResult::ipAccepted);
    // Dots inside a name are harmless; leading ones are not.
    EXPECT_EQ(templ.FileName,
              (projects / "___.._outside" / "CPT data" / "___.._outside_.._7.GEF").string());
    // The temporary folder holds nothing but the projects folder, so nothing was created beside
    // it.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Projects"});
}

TEST_F(CptInfoPage, AnExistingTestNumberIsRefusedBeforeTheConeQuestion) {
    // A file under this project and number with the GEF, 000 or TVO extension blocks the number.
    for (const char* existing : {"P-7_12.GEF", "P-7_12.000", "P-7_12.TVO"}) {
        TTempFolder other;
        settings.ProjectDirStr = other.Path().string();
        fs::create_directories(other / "P-7" / "CPT data");
        WriteBytes(other / "P-7" / "CPT data" / existing, "x");
        Open("12");
        // Only the error is scripted and no cone question, so the page must refuse and stay before
        // asking about the cone.
        prompts.Expect(TPromptKind::pkError, ExistsMessage);
        EXPECT_EQ(page.NextAfterInfoButtonClick(), TInfoPageResult::ipStay) << existing;
        EXPECT_TRUE(prompts.Done()) << existing;
    }
    // The module's data file counts only for a test that uses the module.
    for (const bool module : {true, false}) {
        TTempFolder other;
        settings.ProjectDirStr = other.Path().string();
        settings.UseSMP = module;
        fs::create_directories(other / "P-7" / "CPT data");
        WriteBytes(other / "P-7" / "CPT data" / "P-7_12.SEF", "x");
        Open("12");
        if (module)
            prompts.Expect(TPromptKind::pkError, ExistsMessage);
        // ValidateFileName returns false, after showing its error, only when the SEF file counts.
        EXPECT_EQ(page.ValidateFileName(), !module);
        EXPECT_TRUE(prompts.Done()) << module;
    }
    // A number that differs only in case names the same file on a Windows PC
    // or a FAT stick; so does the project folder.
    for (const char* project : {"P-7", "p-7"}) {
        TTempFolder other;
        settings.ProjectDirStr = other.Path().string();
        fs::create_directories(other / project / "CPT data");
        // The stored file name is lower case and, on one pass, the project folder is too, yet they
        // still match P-7 and T02.
        WriteBytes(other / project / "CPT data" / "P-7_t02.tvo", "x");
        Open("T02");
        prompts.Expect(TPromptKind::pkError, ExistsMessage);
        EXPECT_EQ(page.NextAfterInfoButtonClick(), TInfoPageResult::ipStay) << project;
        EXPECT_TRUE(prompts.Done()) << project;
    }
    // Another number of the same project is free.
    settings.ProjectDirStr = projects.string();
    fs::create_directories(projects / "P-7" / "CPT data");
    WriteBytes(projects / "P-7" / "CPT data" / "P-7_12.GEF", "x");
    // Test 13 has no file, since only P-7_12.GEF exists, so Next goes through.
    Open("13");
    EXPECT_EQ(NextAnswering(TPromptButton::pbYes), TInfoPageResult::ipAccepted);
}

TEST_F(CptInfoPage, ChecksStopInTheirOrder) {
    const struct {
        const char* Project;
        const char* TestNo;
        bool Instrument;
        const char* FileField;
        const char* Message;
    } cases[] = {
        {"", "", false, "x.GEF", "Enter a project number."},
        {"P", "", false, "x.GEF", "Enter a cpt test no."},
        {"P", "1", false, "x.GEF", "Select an instrument."},
        {"P", "1", true, "dir/", "Enter a file name."},
    };
    // Each case fails one check with every earlier one valid, so the message shows which check
    // runs first; the cone file is put back at the end of each pass.
    for (const auto& c : cases) {
        if (!c.Instrument)
            templ.ConeInformation().ConeFile.clear();
        page.InitCptInfo();
        view.Shown.ProjectNumber = c.Project;
        view.Shown.CptTestNo = c.TestNo;
        view.Shown.FileName = c.FileField;
        prompts.Expect(TPromptKind::pkError, c.Message);
        EXPECT_EQ(page.NextAfterInfoButtonClick(), TInfoPageResult::ipStay) << c.Message;
        EXPECT_TRUE(prompts.Done()) << c.Message;
        templ.ConeInformation().ConeFile = "C10.cal";
    }
    // A module alone is an instrument too; refused pages made no folder.
    templ.ConeInformation().ConeFile.clear();
    templ.ConeInformation().Modulefile = "M1.cal";
    Open();
    // IsCPTInfoOK checks without writing anything, so the projects folder is still absent.
    EXPECT_TRUE(page.IsCPTInfoOK());
    EXPECT_FALSE(fs::exists(projects));

    // With no projects folder chosen, file-name validation fails with its own message.
    settings.ProjectDirStr.clear();
    prompts.Expect(TPromptKind::pkError, "Choose a projects folder in the settings.");
    EXPECT_FALSE(page.ValidateFileName());
}

TEST_F(CptInfoPage, ARefusedCalibrationOrOneWithoutMeasuredSignalsIsNoInstrument) {
    const std::string damaged =
        "Could not load calibrationfile. Calibration file is damaged or file is missing.";
    Open();
    // The load that refused the calibration cleared the names as well.
    settings.CalFileCorruptOrDamaged = true;
    templ.ConeInformation().ConeFile.clear();
    prompts.Expect(TPromptKind::pkError, damaged);
    EXPECT_FALSE(page.IsCPTInfoOK());

    settings.CalFileCorruptOrDamaged = false;
    templ.ConeInformation().ConeFile = "/cal/C10.cal";
    // Rf is derived and not measured, so this calibration still gives no instrument and the same
    // message appears.
    templ.ClearSignalList();
    AddSignal(templ, I::Rf); // derived only
    prompts.Expect(TPromptKind::pkError, damaged);
    EXPECT_FALSE(page.IsCPTInfoOK());
    EXPECT_TRUE(prompts.Done());
}

TEST_F(CptInfoPage, NextRefusesANumberFieldThatHoldsNoNumber) {
    const struct {
        // A pointer to member picks the text field that each case spoils.
        std::string TCptInfoFields::*Field;
        const char* Message;
        bool Coordinates;
    } cases[] = {
        {&TCptInfoFields::GroundLevel, "Ground level: \"1.5m\" is not a number", false},
        {&TCptInfoFields::PredrillDepth, "Pre drilling depth: \"1.5m\" is not a number", false},
        {&TCptInfoFields::LocalGridXOffset, "X-offset: \"1.5m\" is not a number", true},
    };
    for (const auto& c : cases) {
        TCptInfoFields& f = Open();
        f.UseCoordinateSystem = c.Coordinates;
        // The trailing m makes "1.5m" no number under the rule the message states.
        f.*c.Field = "1.5m";
        prompts.Expect(TPromptKind::pkError, std::string(c.Message) +
                                                 ": use digits, one decimal mark (\".\" or "
                                                 "\",\") and a leading sign.");
        EXPECT_EQ(page.NextAfterInfoButtonClick(), TInfoPageResult::ipStay) << c.Message;
        EXPECT_TRUE(prompts.Done()) << c.Message;
    }
    // A hidden local grid does not hold the page up.
    TCptInfoFields& f = Open();
    f.UseCoordinateSystem = false;
    f.LocalGridXOffset = "1.5m";
    // With coordinates off the bad X-offset is ignored and Next reaches the cone question, where
    // Abort stops it.
    EXPECT_EQ(NextAnswering(TPromptButton::pbAbort), TInfoPageResult::ipStop);
}

TEST_F(CptInfoPage, AbortOnTheConeQuestionStops) {
    Open();
    // Abort ends the page with ipStop, and no folder has been made.
    EXPECT_EQ(NextAnswering(TPromptButton::pbAbort), TInfoPageResult::ipStop);
    EXPECT_TRUE(prompts.Done());
    EXPECT_FALSE(fs::exists(projects));
}

TEST_F(CptInfoPage, SeparateSensorSignalsFollowTheSettings) {
    AddSignal(templ, I::qc);
    AddSignal(templ, I::Qt_Hydr);
    AddSignal(templ, I::ffd_signal1);
    AddSignal(templ, I::ffd_signal2);
    settings.UseTotalForce = true; // present already: not added twice
    settings.UseFFD = false;
    Open();
    // Next sets the separate sensor signals from the settings even when the cone question is
    // answered with Abort.
    NextAnswering(TPromptButton::pbAbort);
    EXPECT_EQ(CountOf(templ, I::Qt_Hydr), 1);
    EXPECT_EQ(CountOf(templ, I::ffd_signal1) + CountOf(templ, I::ffd_signal2), 0);

    settings.UseTotalForce = false;
    // A second Next on the same page, without Open, removes Qt_Hydr once total force is off and
    // leaves qc alone.
    NextAnswering(TPromptButton::pbAbort);
    EXPECT_EQ(CountOf(templ, I::Qt_Hydr), 0);
    EXPECT_EQ(CountOf(templ, I::qc), 1);
}

TEST_F(CptInfoPage, TypingACoordinateTicksUseCoordinates) {
    Open();
    // Editing a coordinate ticks the coordinate system in the view and turns UseXYCoor on in both
    // settings and template at once.
    page.CoordinateEditChange();
    EXPECT_TRUE(view.Shown.UseCoordinateSystem);
    EXPECT_TRUE(settings.UseXYCoor);
    EXPECT_TRUE(templ.UseXYCoor);
}

} // namespace
} // namespace terravox
