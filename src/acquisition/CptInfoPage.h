#pragma once

// The test-information page before a sounding and the comments dialog after
// it: prefill, storing into the template record and the settings, the file
// name of the sounding and the checks that keep the operator on the page.

#include "model/CptTypes.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terravox {

class IPrompts;
class TCpt;
class TProcessContext;
struct TAppSettings;

// Everything the information page shows and the operator can change, as
// texts and choices. The sounding window maps it onto its widgets; headless
// runs edit it directly.
struct TCptInfoFields {
    std::string OperatorName;
    std::string ProjectName;
    std::string ProjectNumber;
    std::string CptTestNo;
    std::string ClientRepresentative;
    std::string Client;
    std::string ClientCptTestNo;
    std::string FileName;
    std::string Location;
    std::string GroundLevel;
    std::string StartDepth;
    std::string Capacity;
    std::vector<std::string> Description;
    std::vector<std::string> RemarksBeforehand;
    bool AnchoringUsed = false;
    bool FrictionReducerUsed = false;
    // The "Instrument:" label and whether its group is drawn red.
    std::string InstrumentText;
    bool InstrumentMissing = false;
    bool PorePressureGroupVisible = false;
    bool UsePorePressure = false;
    TPositionPPfilter PositionFilter = TPositionPPfilter::pf_U2;
    TSaturation_fluid SaturationFluid = TSaturation_fluid::sf_Glycerin;
    std::string OtherSaturationFluid;
    // Positions in the reference-level and coordinate-system lists.
    int RefLevelIndex = 2;
    std::string OwnRefLevel;
    bool UseCoordinateSystem = false;
    int CoordinateSystemIndex = 3;
    std::string OtherCoordinateSystem;
    std::string CoorNorthSouth = "000000";
    std::string CoorEastWest = "000000";
    std::string LocalGridXOffset;
    std::string LocalGridYOffset;
    TPredrilling PredrillingType = TPredrilling::pt_No_pilot_hole;
    std::string PredrillingText;
    std::string PredrillDepth = "0";
    TFillingHole BackfillingType = TFillingHole::fh_Hole_not_filled;
    std::string BackfillingText;
    TStandard_ECPT StandardECPT = TStandard_ECPT::ISO_22476_1;
    std::string StandardECPTOther;
    TStandard_MCPT StandardMCPT = TStandard_MCPT::ISO_22476_12_TM4;
    std::string StandardMCPTOther;
    // "TE1" or "TE2".
    std::string TestType = "TE1";
    // 0 is "1 plus", 1 to 7 the classes "1" to "7".
    int ApplicationClassIndex = 0;
    // Longest project and test number the page accepts (64, or 24 with GEF,
    // TVX or BRX output).
    int MaxNumberLength = 64;

    // The template cone's type: a mechanical cone shows other groups.
    TConeType ConeType = TConeType::ctCompression;
    // The application's coordinate system code was 0 at prefill: the
    // other-system text shows whatever the list says until the list changes.
    bool OtherCoordinateSystemShownAtStart = false;
    // What the GPS receiver put on the page: the hemisphere letters beside the
    // coordinates, the last position and heading sentences and the antenna
    // position before it was moved to the push tower.
    std::string NorthSouth;
    std::string EastWest;
    std::string GPS_GGAStr;
    std::string GPS_HDTStr;
    std::string AntennaLatitude;
    std::string AntennaLongitude;
    // The GPS information labels: precision or "GPS not locked (...)", and
    // the heading.
    std::string GpsInformation;
    std::string GpsHeading;
};

// Field lengths as the page's edits limit typing.
constexpr int MaxInfoTextLength = 64;
constexpr int MaxInfoFileNameLength = 56;
// Cuts the numbers and client texts to their lengths (whole characters, not
// bytes). "File name:" is left alone: the name built from two long numbers
// must keep its extension; only typing is limited to 56.
void LimitInfoFieldLengths(TCptInfoFields& fields);
// Cuts `text` to `count` characters.
void CutToCharacters(std::string& text, int count);

// What the page shows or hides for the present choices.
struct TCptInfoVisibility {
    bool PorePressureGroup = false;
    bool OtherSaturationFluid = false;
    bool OwnRefLevel = false;
    // Coordinate labels, list, fields, GPS labels and the local grid group.
    bool CoordinateGroup = false;
    bool OtherCoordinateSystem = false;
    bool OtherPredrilling = false;
    bool OtherBackfilling = false;
    bool ElectricalStandard = false;
    bool OtherStandardECPT = false;
    bool MechanicalStandard = false;
    bool OtherStandardMCPT = false;
    bool TestType = false;
    std::string NorthSouthLabel;
    std::string EastWestLabel;
};
TCptInfoVisibility InfoPageVisibility(const TCptInfoFields& fields, TConeType coneType);

// "TE2" switches the pore pressure on, "TE1" off (other texts change nothing).
void ChooseTestType(TCptInfoFields& fields, std::string_view testType);
// Pore pressure on selects "TE2", off "TE1".
void SwitchPorePressure(TCptInfoFields& fields, bool on);
// The labels of the north-south and east-west coordinate fields for a
// position in the coordinate-system list ("Y:" and "X:" for grid systems).
std::pair<std::string, std::string> CoordinateLabels(int coordinateSystemIndex);

// The reference-level list (translated), one entry (empty outside the list),
// the number of an entry and the entry of a number ("NAP" for a number not in
// the list).
std::vector<std::string> RefLevelTexts();
std::string RefLevelText(int index);
int RefLevelNumber(int index);
int RefLevelIndexOfNumber(int ZIDNumber);
// The coordinate-system list (translated), one entry (empty outside the list),
// the entry of a number ("Other, namely:" for one not in the list), and the
// number of a list text, found by comparing with the translated entries; 0
// for any other text.
std::vector<std::string> CoordinateSystemTexts();
std::string CoordinateSystemText(int index);
int CoordinateSystemIndexOfNumber(int XYIDNumber);
int CoordinateSystemNumber(std::string_view listText);
// The stop criteria of the comments dialog (translated); the last is
// "Other, namely:".
std::vector<std::string> StopCriterionTexts();
// Number fields take digits, one decimal mark and a leading sign. The mark
// may be typed as "." or ",", whatever the process's separator: a rig laptop
// set up for one language is often handed to an operator used to the other.
// May `key` go in at byte `position` of `text`?
bool NumberFieldAcceptsKey(std::string_view text, std::size_t position, char key);
// Why a number field's text is no number ("is not a number: ..."); empty for
// a number or an empty field.
std::string NumberFieldProblem(std::string_view text);
// The number of a number field; nothing for an empty field or one that holds
// no number.
std::optional<double> NumberFieldValue(std::string_view text);
// A number field's text with its decimal mark written as `decimalSeparator`,
// for fields the sounding keeps as text; any other text is kept as it is.
std::string NumberFieldText(std::string_view text, char decimalSeparator);

// The page of the sounding window.
class ICptInfoPageView {
public:
    virtual ~ICptInfoPageView() = default;
    // Shows the fields, with what InfoPageVisibility(fields, fields.ConeType)
    // says is visible.
    virtual void ShowFields(const TCptInfoFields& fields) = 0;
    // The fields as the operator left them.
    virtual TCptInfoFields Fields() const = 0;
    // The sounding window's title while the page is shown.
    virtual void SetCaption(const std::string& text) = 0;
    // The GPS receiver changed the coordinates, hemisphere letters, sentences
    // or labels of `fields`.
    virtual void ShowGpsFields(const TCptInfoFields& fields) { ShowFields(fields); }
};

// A page without a window, for runs without a screen: it keeps what it is
// shown.
class TInfoFieldsPage final : public ICptInfoPageView {
public:
    void ShowFields(const TCptInfoFields& fields) override { Shown = fields; }
    TCptInfoFields Fields() const override { return Shown; }
    void SetCaption(const std::string& text) override { Caption = text; }
    TCptInfoFields Shown;
    std::string Caption;
};

// What the page works with; all must outlive it.
struct TCptInfoPageSeams {
    ICptInfoPageView& View;
    IPrompts& Prompts;
    TAppSettings& Settings;
    TProcessContext& Context;
    // The template record that carries the test information to the next test.
    TCpt& CurrentCPT;
};

// What "Next" leads to.
enum class TInfoPageResult {
    // A check failed; its message was shown and the operator stays.
    ipStay,
    // "Abort" on the cone question: acts as "Stop".
    ipStop,
    // Stored and checked: the procedure opens the logger port and starts the
    // logger detection.
    ipAccepted,
};

class TCptInfoPage {
public:
    explicit TCptInfoPage(const TCptInfoPageSeams& seams) : FSeams(seams) {}

    // Prefills the page from the template and the settings.
    void InitCptInfo();
    // Stores the page into the template and the settings.
    void SetNewCurrentCptInfo();
    bool IsCPTInfoOK();
    bool ValidateFileName();
    // Steps up to the cone question; the logger port is the procedure's.
    // Accepted also means the template's FileName is set and its folders
    // exist.
    TInfoPageResult NextAfterInfoButtonClick();
    // Rewrites the "File name:" field after a change of the numbers.
    void ProjectNumberEditChange();
    // Typing in a coordinate field ticks "Use coordinate system" and sets
    // UseXYCoor on the settings and the template.
    void CoordinateEditChange();

    // The sounding file the page's fields name; nothing without a projects
    // folder.
    std::optional<std::filesystem::path> SoundingFileName(const TCptInfoFields& fields) const;

private:
    // Shows the fields, and as the window's title the name of the sounding
    // file they make (the title the window keeps once recording starts), or
    // the program's name and the test number while they make none.
    void Show(const TCptInfoFields& fields);

    TCptInfoPageSeams FSeams;
};

// Replaces the characters a file name cannot hold by "_".
std::string FilterStringForChars(std::string_view text);
// FilterStringForChars, and also control characters and leading dots and
// blanks, so the result is one plain name inside its folder ("." and ".."
// included). Empty stays empty.
std::string FilterPathSegment(std::string_view text);
// The "File name:" field for a project and test number: "A_B_1_7_.GEF".
std::string InfoFileName(std::string_view projectNumber, std::string_view testNumber);
// projectsFolder / project number / "CPT data" / name part of the file-name
// field, each part filtered so the result stays inside projectsFolder. The
// projects folder may be stored with "\" separators.
std::filesystem::path BuildSoundingFileName(const std::string& projectsFolder,
                                            std::string_view projectNumber,
                                            std::string_view fileNameField);

// Sets the field of a "LastCpt" settings key (JobNumber, Soundingnr,
// Location, ProjectName, ClientName, PreDrill, Groundlevel, OperatorName, ...)
// on the page; false for a key the page has no field for or a value the field
// cannot take. Keys compare without case. Texts are cut to the field's length;
// a number or client key rebuilds "File name:" as typing would, so a
// FileName key should come last.
bool ApplyInfoOverride(TCptInfoFields& fields, std::string_view key, std::string_view value);

// The comments dialog after the test.
struct TCommentsAfterTest {
    // Position in the stop-criterion list; 9 is "Other, namely:".
    int StopCriterionIndex = 0;
    std::string OtherStopCriterion;
    std::string WaterLevel;
    bool NoWater = false;
    bool HoleCollapsed = false;
    std::string Comments;
    bool CasingUsed = false;
    std::string CasingLength;
};

class ICommentsDialog {
public:
    virtual ~ICommentsDialog() = default;
    // The dialog is on screen (the main tick keeps running under it).
    virtual bool Showing() const = 0;
    // Shows the dialog modally with `values` and returns what the operator
    // left in it.
    virtual TCommentsAfterTest Execute(const TCommentsAfterTest& values) = 0;
};

// Why the comments dialog cannot close with `answers` (a water depth or a
// casing length that is no number, or a water depth together with "No
// water"); empty when it can.
std::string CommentsAfterTestProblem(const TCommentsAfterTest& answers);

// The dialog's preset for a finished sounding.
TCommentsAfterTest PresetCommentsAfterTest(const TCpt& ASounding, const TAppSettings& settings);
// Copies the answers into the sounding and the settings.
void StoreCommentsAfterTest(const TCommentsAfterTest& answers, TCpt& ASounding,
                            TAppSettings& settings);

} // namespace terravox
