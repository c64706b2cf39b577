#pragma once

// The test-information page before a sounding and the comments dialog after
// it: prefill, storing into the template record and the settings, the file
// name of the sounding and the checks that keep the operator on the page.

#include "model/CptTypes.h"

#include <filesystem>
#include <string>
#include <string_view>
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
};

// The page of the sounding window.
class ICptInfoPageView {
public:
    virtual ~ICptInfoPageView() = default;
    // Shows the fields (and the visibility that follows from them).
    virtual void ShowFields(const TCptInfoFields& fields) = 0;
    // The fields as the operator left them.
    virtual TCptInfoFields Fields() const = 0;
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
    TInfoPageResult NextAfterInfoButtonClick();
    // Rewrites the "File name:" field after a change of the numbers.
    void ProjectNumberEditChange();

private:
    TCptInfoPageSeams FSeams;
};

// Replaces the characters a file name cannot hold by "_".
std::string FilterStringForChars(std::string_view text);

// Sets the field of a "LastCpt" settings key (JobNumber, Soundingnr,
// Location, ProjectName, ClientName, PreDrill, Groundlevel, OperatorName, ...)
// on the page; false for a key the page has no field for.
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

// The dialog's preset for a finished sounding.
TCommentsAfterTest PresetCommentsAfterTest(const TCpt& ASounding, const TAppSettings& settings);
// Copies the answers into the sounding and the settings.
void StoreCommentsAfterTest(const TCommentsAfterTest& answers, TCpt& ASounding,
                            TAppSettings& settings);

} // namespace terravox
