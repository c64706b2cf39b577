/*
 * Fills and reads the sounding's information page. InitCptInfo copies settings and the current
 * test into a field set for the view, and SetNewCurrentCptInfo writes the edited fields back into
 * both. IsCPTInfoOK and ValidateFileName refuse missing entries, bad numbers and a test number
 * that already has files. NextAfterInfoButtonClick runs these in that order, asks the operator to
 * confirm the cone, and only then creates the test's folder. The sounding path joins the projects
 * folder, the project number, a "CPT data" folder and the name part of the file-name field;
 * ApplyInfoOverride lets command-line keys preset single fields.
 */
#include "acquisition/CptInfoPage.h"

#include "acquisition/SMPObject.h"

#include "base/AsciiCase.h"
#include "base/EnumTraits.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Translate.h"
#include "base/Version.h"
#include "calibration/CalIniFile.h"
#include "calibration/ExtraSensorSignals.h"
#include "model/AppFolders.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace terravox {

namespace fs = std::filesystem;

namespace {

using I = TSignalIdent;

// Indices above this are application classes the page shows but never stores into the test.
constexpr int LastClassStored = static_cast<int>(TApplicationclass::Application_class_4);

bool HasNumberOutput(const TCPTFileTypeSet& types) {
    // Projects with any of these outputs get the shorter field limit set in InitCptInfo.
    return types.Contains(TCPTFileType::GEF) || types.Contains(TCPTFileType::TVX) ||
           types.Contains(TCPTFileType::BRONTIX);
}

// A number field as stored: 0 when the field holds no number (or no single).
float SingleOrZero(std::string_view text) {
    // Values that are not finite or lie outside float range are stored as 0 rather than
    // overflowing, so "1e40" stores 0.
    const double value = NumberFieldValue(text).value_or(0.0);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(value);
}

// The capacity in kN: rounded half to even, 100 for a text that is no number
// or no integer.
int CapacityOrDefault(std::string_view text, char decimalSeparator) {
    double value = 0.0;
    std::int64_t rounded = 0;
    // Any failure gives the default of 100 kN: text that is no number, a value TryRoundToInt64
    // refuses, or a result outside int.
    if (!TryStrToFloat(text, value, decimalSeparator) || !TryRoundToInt64(value, rounded) ||
        rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return 100;
    return static_cast<int>(rounded);
}

// The name part of a file-name field, whichever separator it was typed with.
std::string_view NamePart(std::string_view field) {
    // Both separators are searched, so "C:\a\T02.tvx" and "a/T02.tvx" both give "T02.tvx". A field
    // with no separator is returned whole.
    const std::size_t slash = field.find_last_of("/\\");
    return slash == std::string_view::npos ? field : field.substr(slash + 1);
}

std::string SaturationFluidText(const TCptInfoFields& f) {
    // Only Sf_Other falls through to the typed name; the two listed fluids are stored under their
    // translated names.
    switch (f.SaturationFluid) {
    case TSaturation_fluid::sf_Glycerin:
        return tr("Glycerin");
    case TSaturation_fluid::sf_Silicone_oil:
        return tr("Silicone oil");
    case TSaturation_fluid::Sf_Other:
        break;
    }
    return f.OtherSaturationFluid;
}

// The pore pressure signals are stored and shown exactly while it is used.
void SetPorePressureSignals(TCpt& cpt, bool used) {
    for (const auto& signal : cpt.SignalList()) {
        // All three pore pressure channels follow the one switch for both storing and viewing.
        if (signal->SignalIdent == I::u1 || signal->SignalIdent == I::u2 ||
            signal->SignalIdent == I::u3) {
            signal->Store = used;
            signal->View = used;
        }
    }
}

void RemoveEvery(TCpt& cpt, I identity) {
    // Repeats until nothing more is removed, so duplicate signals of one identity all go.
    while (RemoveASignal(&cpt, identity)) {
    }
}

// The separate total-force and FFD sensors follow the settings.
void AdjustExtraSensorSignals(TCpt& cpt, const TAppSettings& settings) {
    // Switching the option off removes the signal. Switching it on adds one only when none exists,
    // so repeated calls add no duplicate.
    if (!settings.UseTotalForce)
        RemoveEvery(cpt, I::Qt_Hydr);
    else if (cpt.getSignal(I::Qt_Hydr) == nullptr)
        AddTotalForceSignal(cpt, settings);
    if (!settings.UseFFD) {
        RemoveEvery(cpt, I::ffd_signal1);
        RemoveEvery(cpt, I::ffd_signal2);
    } else if (cpt.getSignal(I::ffd_signal1) == nullptr &&
               cpt.getSignal(I::ffd_signal2) == nullptr) {
        AddFFDSignals(cpt, settings);
    }
}

// What the logger sends reaches the sounding only through signals read from
// a calibration file.
bool HasMeasuredSignal(const TCpt& sounding) {
    return std::any_of(sounding.SignalList().begin(), sounding.SignalList().end(),
                       [](const auto& signal) { return signal->Measured; });
}

// The entry of `folder` named `name`, compared without ASCII case; empty
// when there is none.
fs::path EntryIgnoringCase(const fs::path& folder, const fs::path& name) {
    std::error_code error;
    // An exact match is tried first. A failed directory read sets error, which ends the scan and
    // counts as not found.
    if (fs::exists(folder / name, error))
        return folder / name;
    const std::string wanted = name.string();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (EqualsNoCase(it->path().filename().string(), wanted))
            return it->path();
    }
    return {};
}

// Whether `path` exists below `projects` with any spelling of case: a Windows
// PC or a FAT stick that gets the files cannot keep "t02" beside "T02".
bool ExistsIgnoringCase(const fs::path& projects, const fs::path& path) {
    // A path that cannot be made relative to the projects folder gives an empty result and is
    // checked as it stands.
    const fs::path below = path.lexically_relative(projects);
    if (below.empty()) {
        std::error_code error;
        return fs::exists(path, error);
    }
    fs::path found = projects;
    // Each part is matched one level at a time, so "Proj/T02" is found even when the disk holds
    // "proj/t02".
    for (const fs::path& part : below) {
        found = EntryIgnoringCase(found, part);
        if (found.empty())
            return false;
    }
    return true;
}

// A whole number as an INI file reads it; false when the text is none.
bool IntValue(std::string_view text, int& value) {
    return TryStrToInt(text, value);
}

template <class E> bool SetOrdinal(E& field, std::string_view text, E fallback) {
    int value = 0;
    if (!IntValue(text, value))
        return false;
    // A number outside the enumeration takes the fallback but still counts as read; only a
    // non-number returns false.
    field = value >= 0 && static_cast<std::size_t>(value) < EnumCount<E> ? static_cast<E>(value)
                                                                         : fallback;
    return true;
}

void RebuildFileName(TCptInfoFields& f) {
    // The file-name field is rebuilt from the project number and test number; InfoFileName decides
    // its form.
    f.FileName = InfoFileName(f.ProjectNumber, f.CptTestNo);
}

// Could typing have put `text` into a number field?
bool NumberFieldTakes(std::string_view text) {
    // An empty field counts as something typing could leave.
    return text.empty() || NumberFieldValue(text).has_value();
}

// The first number field of the page that holds no number, with its caption
// and the reason; empty when every one is a number or empty. The local grid
// only counts while its group is shown.
std::string NumberFieldsProblem(const TCptInfoFields& f) {
    struct TNumberField {
        const char* Caption;
        const std::string& Text;
        bool Shown;
    };
    // The order sets which problem is reported first: ground level, start depth, predrill depth,
    // then the two grid offsets.
    const TNumberField fields[] = {
        {N_("Ground level:"), f.GroundLevel, true},
        {N_("Depth at the start of the CPT test with reference to the ground level:"), f.StartDepth,
         true},
        {N_("Pre drilling depth:"), f.PredrillDepth, true},
        {N_("X-offset"), f.LocalGridXOffset, f.UseCoordinateSystem},
        {N_("Y-offset"), f.LocalGridYOffset, f.UseCoordinateSystem},
    };
    for (const TNumberField& field : fields) {
        // A hidden grid offset gives no problem whatever it holds.
        const std::string problem = field.Shown ? NumberFieldProblem(field.Text) : std::string();
        if (problem.empty())
            continue;
        std::string caption = tr(field.Caption);
        // A colon is added to captions without one, so the message reads as: caption, the quoted
        // text, then the reason.
        if (!caption.empty() && caption.back() != ':')
            caption += ':';
        return caption + " \"" + field.Text + "\" " + problem + ".";
    }
    return {};
}

} // namespace

fs::path BuildSoundingFileName(const std::string& projectsFolder, std::string_view projectNumber,
                               std::string_view fileNameField) {
    // Only the name part of the field is used, so a path typed into the field does not choose the
    // folder.
    return fs::path(StoredPathToNative(projectsFolder)) / FilterPathSegment(projectNumber) /
           "CPT data" / FilterPathSegment(NamePart(fileNameField));
}

// ---- The page ----

void TCptInfoPage::InitCptInfo() {
    const TAppSettings& s = FSeams.Settings;
    const TCpt& t = FSeams.CurrentCPT;
    const TConeInfoObject& cone = t.ConeInformation();
    TCptInfoFields f;
    // Projects with GEF, TVX or BRONTIX output limit these fields to 24 characters instead of 64.
    f.MaxNumberLength = HasNumberOutput(s.CPTFileTypeSet) ? 24 : 64;
    f.ConeType = cone.ConeType;

    f.OperatorName = s.CPTOperator;
    f.ProjectName = t.ProjectName;
    f.ProjectNumber = t.Jobnumber;
    f.ClientRepresentative = t.Client_representative;
    f.Client = t.ClientName;
    f.ClientCptTestNo = t.CPTNumberClient;
    f.Location = t.Location;
    // Ground level always starts at "0", not at a value stored in the test.
    f.GroundLevel = "0";
    f.Capacity = IntToStr(s.CapacityOfTheRig);
    f.AnchoringUsed = s.AnchoringUsed;
    f.FrictionReducerUsed = t.FrictionReducerUsed;

    // Only the file names of the cone and module files are shown, joined by a space.
    f.InstrumentText = fs::path(StoredPathToNative(cone.ConeFile)).filename().string() + " " +
                       fs::path(StoredPathToNative(cone.Modulefile)).filename().string();
    f.InstrumentMissing = cone.ConeFile.empty() && cone.Modulefile.empty();

    f.PorePressureGroupVisible = UPressent(&t);
    f.UsePorePressure = s.Use_U_if_pressent;
    f.PositionFilter = s.PositionPPfilter;
    f.SaturationFluid = s.Saturation_fluid;
    f.OtherSaturationFluid = s.OtherSaturation_fluidStr;

    f.RefLevelIndex = RefLevelIndexOfNumber(s.ZIDNumber);
    f.OwnRefLevel = s.OwnRefLevelValueStr;
    f.UseCoordinateSystem = s.UseXYCoor;
    // A position that is not in this page's list falls back to the entry of
    // the stored code.
    f.CoordinateSystemIndex = CoordinateSystemText(s.CoorSystem).empty()
                                  ? CoordinateSystemIndexOfNumber(s.XYIDNumber)
                                  : s.CoorSystem;
    // XYIDNumber 0 opens the page with the other-system field shown.
    f.OtherCoordinateSystemShownAtStart = s.XYIDNumber == 0;
    f.OtherCoordinateSystem = s.OwnCoorSysValueStr;

    f.PredrillingType = t.PredrillingType;
    f.PredrillingText = t.PredrillingText;
    f.BackfillingType = t.BackfillingType;
    f.BackfillingText = t.BackfillingText;
    f.StandardECPT = s.Standard_ECPT;
    f.StandardECPTOther = s.Standard_ECPT_Other;
    f.StandardMCPT = s.Standard_MCPT;
    f.StandardMCPTOther = s.Standard_MCPT_Other;
    // TE2 only when pore pressure is both present and used.
    f.TestType = UPressent_and_used(&t, s) ? "TE2" : "TE1";
    // A mechanical cone always shows class 7, a display-only choice that SetNewCurrentCptInfo does
    // not store back.
    f.ApplicationClassIndex = cone.ConeType == TConeType::ctMechanical
                                  ? static_cast<int>(TApplicationclass::Application_class_7)
                                  : static_cast<int>(t.Application_class);

    // Limits are applied before the file name is built, so the name uses the cut texts.
    LimitInfoFieldLengths(f);
    // With TVX output the test's existing file name is kept; otherwise the name is rebuilt from
    // the project and test numbers.
    if (s.CPTFileTypeSet.Contains(TCPTFileType::TVX))
        f.FileName = std::string(NamePart(t.FileName));
    else
        RebuildFileName(f);
    Show(f);
}

void TCptInfoPage::Show(const TCptInfoFields& f) {
    FSeams.View.ShowFields(f);
    const std::optional<fs::path> name = SoundingFileName(f);
    // The full path appears as caption only when a projects folder is set and the filtered name
    // part is not empty. Otherwise the caption is the program name, plus the test number when
    // there is one.
    if (name && !FilterPathSegment(NamePart(f.FileName)).empty())
        FSeams.View.SetCaption(name->string());
    else
        FSeams.View.SetCaption(std::string(ProgramName) +
                               (f.CptTestNo.empty() ? "" : " " + f.CptTestNo));
}

std::optional<fs::path> TCptInfoPage::SoundingFileName(const TCptInfoFields& f) const {
    // Without a projects folder there is no path. SetNewCurrentCptInfo then keeps the old file
    // name, and ValidateFileName refuses the page.
    if (FSeams.Settings.ProjectDirStr.empty())
        return std::nullopt;
    return BuildSoundingFileName(FSeams.Settings.ProjectDirStr, f.ProjectNumber, f.FileName);
}

void TCptInfoPage::SetNewCurrentCptInfo() {
    TAppSettings& s = FSeams.Settings;
    TCpt& t = FSeams.CurrentCPT;
    const char separator = FSeams.Context.DecimalSeparator;
    // Works on a copy of the view's fields, cut to length, so the view itself is not changed here.
    TCptInfoFields f = FSeams.View.Fields();
    LimitInfoFieldLengths(f);

    s.CPTOperator = f.OperatorName;
    t.CPTOperator = f.OperatorName;
    t.ProjectName = f.ProjectName;
    t.Jobnumber = f.ProjectNumber;
    t.SoundingNr = f.CptTestNo;
    t.Client_representative = f.ClientRepresentative;
    t.ClientName = f.Client;
    t.CPTNumberClient = f.ClientCptTestNo;
    // Without a projects folder the test keeps its old file name.
    if (const auto name = SoundingFileName(f))
        t.FileName = name->string();
    t.Location = f.Location;
    t.GroundLevel = SingleOrZero(f.GroundLevel);
    // Start depth and the grid offsets are stored as text through NumberFieldText, while ground
    // level and predrill depth are stored as numbers.
    t.Start_depth_relative_to_ground_surface = NumberFieldText(f.StartDepth, separator);
    t.CapacityTest = CapacityOrDefault(f.Capacity, separator);
    t.CapacityOfTheRig = s.CapacityOfTheRig;
    t.DescriptionCPT = f.Description;
    t.RemarksBeforehand = f.RemarksBeforehand;
    s.AnchoringUsed = f.AnchoringUsed;
    t.FrictionReducerUsed = f.FrictionReducerUsed;

    s.Use_U_if_pressent = f.UsePorePressure;
    // Switching pore pressure off also stops its signals from being stored or shown.
    SetPorePressureSignals(t, f.UsePorePressure);
    s.PositionPPfilter = f.PositionFilter;
    s.Saturation_fluid = f.SaturationFluid;
    s.OtherSaturation_fluidStr = f.OtherSaturationFluid;
    t.Saturation_fluit = SaturationFluidText(f);

    s.ZIDNumber = RefLevelNumber(f.RefLevelIndex);
    s.OwnRefLevelValueStr = f.OwnRefLevel;
    t.Ref_level = RefLevelText(f.RefLevelIndex);
    t.Own_ref_level = f.OwnRefLevel;

    const std::string coordinateSystem = CoordinateSystemText(f.CoordinateSystemIndex);
    // The stored code is taken from the system's text, while CoorSystem keeps the list position.
    s.XYIDNumber = CoordinateSystemNumber(coordinateSystem);
    s.CoorSystem = f.CoordinateSystemIndex;
    s.OwnCoorSysValueStr = f.OtherCoordinateSystem;
    s.UseXYCoor = f.UseCoordinateSystem;
    // The GPS gives unsigned degrees with a hemisphere letter; as numbers,
    // south and west are negative.
    s.CoorEastWest = StrToFloatDef(f.CoorEastWest, 0.0, separator) * (f.EastWest == "W" ? -1 : 1);
    s.CoorNorthSouth =
        StrToFloatDef(f.CoorNorthSouth, 0.0, separator) * (f.NorthSouth == "S" ? -1 : 1);
    t.Coor_system = coordinateSystem;
    t.Own_coor = f.OtherCoordinateSystem;
    t.UseXYCoor = f.UseCoordinateSystem;
    // The test keeps the coordinates as typed text without sign; only the settings hold the signed
    // numbers.
    t.Coor_E_W = f.CoorEastWest;
    t.Coor_N_S = f.CoorNorthSouth;
    t.LocalGrid_X_Offset = NumberFieldText(f.LocalGridXOffset, separator);
    t.LocalGrid_Y_Offset = NumberFieldText(f.LocalGridYOffset, separator);
    t.GPS_GGA_str = f.GPS_GGAStr;
    t.GPS_HDT_str = f.GPS_HDTStr;
    t.Coor_N_S_master_GPS_antenna = f.AntennaLatitude;
    t.Coor_E_W_master_GPS_antenna = f.AntennaLongitude;
    t.NortSouthStr = f.NorthSouth;
    t.EastWestStr = f.EastWest;

    t.PredrillingType = f.PredrillingType;
    // The free text is taken only for the "other" choice; for a listed type the test keeps
    // whatever text it had.
    if (f.PredrillingType == TPredrilling::pt_Other_namely)
        t.PredrillingText = f.PredrillingText;
    t.PreDrill_m = SingleOrZero(f.PredrillDepth);
    t.BackfillingType = f.BackfillingType;
    if (f.BackfillingType == TFillingHole::fh_Other_namely)
        t.BackfillingText = f.BackfillingText;

    s.Standard_ECPT = f.StandardECPT;
    s.Standard_ECPT_Other = f.StandardECPTOther;
    s.Standard_MCPT = f.StandardMCPT;
    s.Standard_MCPT_Other = f.StandardMCPTOther;
    t.Standard = StandardFollowed(s, t.ConeInformation().ConeType);
    // Any value other than "TE2" stores "TE1".
    t.Test_type = f.TestType == "TE2" ? "TE2" : "TE1";
    // "5", "6" and "7" are display choices only: the stored class stays.
    if (f.ApplicationClassIndex >= 0 && f.ApplicationClassIndex <= LastClassStored)
        t.Application_class = static_cast<TApplicationclass>(f.ApplicationClassIndex);

    t.Manufacturer_unit = s.Manufacturer_unit;
    t.Company_executing = s.Company_executing;
}

bool TCptInfoPage::IsCPTInfoOK() {
    TCptInfoFields f = FSeams.View.Fields();
    LimitInfoFieldLengths(f);
    const TConeInfoObject& cone = FSeams.CurrentCPT.ConeInformation();
    const char* error = nullptr;
    // Checks run in this order and only the first failure is reported: project number, test
    // number, calibration file, instrument, measured signals, file name.
    if (f.ProjectNumber.empty())
        error = N_("Enter a project number.");
    else if (f.CptTestNo.empty())
        error = N_("Enter a cpt test no.");
    else if (FSeams.Settings.CalFileCorruptOrDamaged)
        error = CalFileDamagedText;
    else if (cone.ConeFile.empty() && cone.Modulefile.empty())
        error = N_("Select an instrument.");
    else if (!HasMeasuredSignal(FSeams.CurrentCPT))
        error = CalFileDamagedText;
    else if (FilterPathSegment(NamePart(f.FileName)).empty())
        error = N_("Enter a file name.");
    if (error != nullptr) {
        FSeams.Prompts.Error(tr(error));
        return false;
    }
    // Number fields are checked only once every required entry is present.
    if (const std::string problem = NumberFieldsProblem(f); !problem.empty()) {
        FSeams.Prompts.Error(problem);
        return false;
    }
    // Existing files are checked last, after every field check has passed.
    return ValidateFileName();
}

bool TCptInfoPage::ValidateFileName() {
    TCptInfoFields f = FSeams.View.Fields();
    LimitInfoFieldLengths(f);
    const auto name = SoundingFileName(f);
    if (!name) {
        FSeams.Prompts.Error(tr("Choose a projects folder in the settings."));
        return false;
    }
    const std::string text = name->string();
    const fs::path projects = StoredPathToNative(FSeams.Settings.ProjectDirStr);
    // The test number is refused when the test file, its zero file or its TALVO file already
    // exists under any spelling of case.
    if (ExistsIgnoringCase(projects, *name) ||
        ExistsIgnoringCase(projects, TCpt::GetTVXzeroFileName(text)) ||
        ExistsIgnoringCase(projects, TCpt::GetTALVOName(text)) ||
        // The module appends to its data file: an old one would mix two tests.
        (FSeams.Settings.UseSMP && ExistsIgnoringCase(projects, GetSMP_TVXFileName(*name)))) {
        FSeams.Prompts.Error(
            tr("CPT test number already  exits for this project. Choose another number!"));
        return false;
    }
    return true;
}

TInfoPageResult TCptInfoPage::NextAfterInfoButtonClick() {
    TCpt& t = FSeams.CurrentCPT;
    // The test is marked compliant here; a refusal at the prompt below stops the page rather than
    // clearing the mark.
    t.Does_the_cone_comply_to_dimensions_and_seals = true;
    // Fields are written into the test and settings before checking, so even a refused page leaves
    // its edits there.
    SetNewCurrentCptInfo();
    // Sensor signals are adjusted before checking, because the measured-signal check reads the
    // signal list.
    AdjustExtraSensorSignals(t, FSeams.Settings);
    if (!IsCPTInfoOK())
        return TInfoPageResult::ipStay;
    // Any answer but Yes returns ipStop.
    if (FSeams.Prompts.Show(TPromptKind::pkConfirmation,
                            tr("Does the cone comply as to dimensions and seals?"),
                            {TPromptButton::pbYes, TPromptButton::pbAbort}) != TPromptButton::pbYes)
        return TInfoPageResult::ipStop;
    // Only a page that passed its checks makes folders, so a refused or
    // aborted page leaves none behind.
    const fs::path folder = fs::path(t.FileName).parent_path();
    std::error_code error;
    // An existing folder is no error for create_directories, so a test in a known project passes.
    fs::create_directories(folder, error);
    if (error) {
        FSeams.Prompts.Error(tr("Could not create the folder ") + folder.string());
        return TInfoPageResult::ipStay;
    }
    return TInfoPageResult::ipAccepted;
}

void TCptInfoPage::ProjectNumberEditChange() {
    // Typing in the project number rebuilds the file name from the cut fields and refreshes both
    // the view and the caption.
    TCptInfoFields f = FSeams.View.Fields();
    LimitInfoFieldLengths(f);
    RebuildFileName(f);
    Show(f);
}

void TCptInfoPage::CoordinateEditChange() {
    TCptInfoFields f = FSeams.View.Fields();
    // Editing a coordinate switches the coordinate system on in the fields, the settings and the
    // test at once.
    f.UseCoordinateSystem = true;
    FSeams.Settings.UseXYCoor = true;
    FSeams.CurrentCPT.UseXYCoor = true;
    Show(f);
}

// ---- Overrides from the command line ----

bool ApplyInfoOverride(TCptInfoFields& f, std::string_view key, std::string_view value) {
    // Each plain text key names one field through a member pointer; keys compare without ASCII
    // case.
    struct TTextKey {
        const char* Key;
        std::string TCptInfoFields::*Field;
        // Typing in the field rebuilds "File name:".
        bool RenamesFile;
        bool Number = false;
    };
    // "Operator" and "OperatorName" fill the same field.
    static constexpr std::array TextKeys{
        TTextKey{"JobNumber", &TCptInfoFields::ProjectNumber, true},
        TTextKey{"Soundingnr", &TCptInfoFields::CptTestNo, true},
        TTextKey{"Client_representative", &TCptInfoFields::ClientRepresentative, true},
        TTextKey{"ClientName", &TCptInfoFields::Client, true},
        TTextKey{"CPTNumberClient", &TCptInfoFields::ClientCptTestNo, true},
        TTextKey{"Location", &TCptInfoFields::Location, false},
        TTextKey{"ProjectName", &TCptInfoFields::ProjectName, false},
        TTextKey{"Groundlevel", &TCptInfoFields::GroundLevel, false, true},
        TTextKey{"PreDrill", &TCptInfoFields::PredrillDepth, false, true},
        TTextKey{"PredrillingOtherText", &TCptInfoFields::PredrillingText, false},
        TTextKey{"BackfillingText", &TCptInfoFields::BackfillingText, false},
        TTextKey{"OperatorName", &TCptInfoFields::OperatorName, false},
        TTextKey{"Operator", &TCptInfoFields::OperatorName, false},
    };
    for (const TTextKey& entry : TextKeys) {
        if (!EqualsNoCase(key, entry.Key))
            continue;
        // A number key refuses text that typing could not have put there and leaves the field as
        // it was; an empty value is accepted.
        if (entry.Number && !NumberFieldTakes(value))
            return false;
        f.*entry.Field = std::string(value);
        // The length limits apply to all fields after the assignment, so an over-long value is cut
        // as typing would cut it.
        LimitInfoFieldLengths(f);
        if (entry.RenamesFile)
            RebuildFileName(f);
        return true;
    }

    int number = 0;
    if (EqualsNoCase(key, "Friction reducer used")) {
        if (!IntValue(value, number))
            return false;
        // Any integer other than 0 means used; a non-number refuses the key.
        f.FrictionReducerUsed = number != 0;
        return true;
    }
    if (EqualsNoCase(key, "Predrilling or trenching type"))
        return SetOrdinal(f.PredrillingType, value, TPredrilling::pt_No_pilot_hole);
    if (EqualsNoCase(key, "Method of back filling the hole"))
        return SetOrdinal(f.BackfillingType, value, TFillingHole::fh_Hole_not_filled);
    if (EqualsNoCase(key, "Application class")) {
        // Unlike the two type keys, an out-of-range class is refused rather than replaced.
        if (!IntValue(value, number) || number < 0 ||
            static_cast<std::size_t>(number) >= EnumCount<TApplicationclass>)
            return false;
        f.ApplicationClassIndex = number;
        return true;
    }
    if (EqualsNoCase(key, "Test type")) {
        // TE1 and TE2 are accepted in any case, and ChooseTestType always gets the upper-case
        // spelling.
        if (!EqualsNoCase(value, "TE1") && !EqualsNoCase(value, "TE2"))
            return false;
        ChooseTestType(f, EqualsNoCase(value, "TE2") ? "TE2" : "TE1");
        return true;
    }
    if (EqualsNoCase(key, "FileName")) {
        // The key holds the whole path of the last sounding; the field its name.
        f.FileName = std::string(NamePart(value));
        // Cut here directly, because this branch neither calls LimitInfoFieldLengths nor rebuilds
        // the name.
        CutToCharacters(f.FileName, MaxInfoFileNameLength);
        return true;
    }
    // Unknown keys return false and change nothing.
    return false;
}

} // namespace terravox
