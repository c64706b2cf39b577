/*
 * Writes the sounding file kept as an INI model in a TTvoFileStore (named by TCpt::GetTALVOName):
 * header entries, data records and dissipation entries. Header writes go through SaveHeader, which
 * first writes anything pending, then edits the model and saves it; any failure propagates to the
 * caller. Data records, dissipation starts and dissipation samples are first queued in
 * TState::Pending, then TryWritePending writes the queue oldest first. A write that fails leaves
 * the unwritten part queued, sets a warning once and logs it, and the next successful write
 * empties the queue. The remaining functions build the entry texts: test information, zero points
 * and drift, the data format and record lines, and the translated lists for stop criteria, rig
 * types and application classes.
 */
#include "files/TVXLogFile.h"

#include "base/Diagnostics.h"
#include "base/FileMedium.h"
#include "base/IniFile.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "base/Version.h"
#include "calibration/CalIniFile.h"
#include "files/DecimalSeparatorScope.h"
#include "files/TvoFileStore.h"
#include "files/TvoKeys.h"
#include "model/AppSettings.h"
#include "model/CPTUtilRouts.h"
#include "model/CalDeviceClass.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <optional>
#include <utility>

namespace terravox {
namespace {

// Section names used throughout, as short aliases of the tvo keys.
constexpr const char* General = tvo::General;
constexpr const char* TestInfo = tvo::TestInfo;
constexpr const char* Project = tvo::Project;
// Written in place of times and zero readings that do not exist yet when the header is written
// before the test.
constexpr const char* NotAvailableText = "N.A.";

using I = TSignalIdent;

std::string YesNo(bool value) {
    return value ? tr("Yes") : tr("No");
}

// Maps ch1 to ch8 onto 1 to 8, for example ch3 to 3, assuming those sources are consecutive in the
// enumeration; any other source gives nothing and is left out of the zero sections.
std::optional<int> ChannelNumber(TSignalSource source) {
    const auto ordinal = static_cast<int>(source);
    if (ordinal >= static_cast<int>(TSignalSource::ch1) &&
        ordinal <= static_cast<int>(TSignalSource::ch8)) {
        return ordinal - static_cast<int>(TSignalSource::ch1) + 1;
    }
    return std::nullopt;
}

std::string ChannelKey(int channel) {
    return "ch" + IntToStr(channel);
}

// These cone types get the fixed test type "TM3" and application class "7" in the header.
bool IsMechanicalCone(TConeType type) {
    return type == TConeType::ctMechanical || type == TConeType::ctDiscDouble ||
           type == TConeType::ctDiscDoubleAuto || type == TConeType::ctDiscTriple;
}

// The entry of a list whose last item ("other") is followed by the
// operator's own text. Neither list is translated: office software reads them.
template <typename TEnum, std::size_t N>
std::string TextWithOther(const std::array<const char*, N>& texts, TEnum value,
                          const std::string& otherText) {
    // The static_assert ties the list to the enumeration's size. An out-of-range value gives empty
    // text, and only the last entry has the operator's text appended to it.
    static_assert(N == EnumCount<TEnum>);
    const auto index = static_cast<std::size_t>(value);
    if (index >= N) {
        return {};
    }
    return texts[index] + (index == N - 1 ? otherText : std::string());
}

std::string BackfillingText(const TCpt& s) {
    static constexpr std::array<const char*, 5> texts{"Hole was not filled", "Original soil",
                                                      "Coarse sand", "Grout", "Other, namely:"};
    return TextWithOther(texts, s.BackfillingType, s.BackfillingText);
}

std::string PredrillingText(const TCpt& s) {
    static constexpr std::array<const char*, 5> texts{
        "No pilot hole", "Predrilling", "Core drilling", "Trenching", "Other_namely:"};
    return TextWithOther(texts, s.PredrillingType, s.PredrillingText);
}

std::string WaterLevelText(const TCpt& s) {
    // A level given with a comma is written with a point. A collapsed hole replaces either text.
    std::string text = s.NoWaterFound ? tr("No water found") : s.WaterLevel;
    if (!s.NoWaterFound) {
        std::replace(text.begin(), text.end(), ',', '.');
    }
    if (s.CPT_hole_collapsed) {
        text = tr("CPT hole collapsed");
    }
    return text;
}

// The translated entry of a list; empty past its end or for a nullptr entry.
template <std::size_t N>
std::string TranslatedEntry(const std::array<const char*, N>& texts, std::size_t index) {
    return index < N && texts[index] != nullptr ? tr(texts[index]) : std::string();
}

std::string PositionPPfilterText(TPositionPPfilter position) {
    static constexpr std::array<const char*, 3> texts{N_("U1"), N_("U2"), N_("U3")};
    return TranslatedEntry(texts, static_cast<std::size_t>(position));
}

// The master antenna coordinates always carry their hemisphere prefixes. The own coordinate system
// text is written only when the settings choose cs_Other.
void WriteGpsEntries(const TCpt& s, const TAppSettings& settings, TIniFile& ini) {
    ini.WriteFloat(TestInfo, tvo::DistanceTowerGPSAnntena, settings.DistanceTowerGPSAntenna);
    ini.WriteFloat(TestInfo, tvo::AngleBetweenGPSAntennasAndTowerPosition,
                   settings.AngleBetweenGPS);
    ini.WriteString(TestInfo, tvo::GPSGGAStr, s.GPS_GGA_str);
    ini.WriteString(TestInfo, tvo::GPSHDTStr, s.GPS_HDT_str);
    ini.WriteString(TestInfo, tvo::CoorNSMasterGPSAntenna,
                    s.NortSouthStr + s.Coor_N_S_master_GPS_antenna);
    ini.WriteString(TestInfo, tvo::CoorEWMasterGPSAntenna,
                    s.EastWestStr + s.Coor_E_W_master_GPS_antenna);
    // Geographic coordinates carry their hemisphere letters.
    const bool geographic = settings.XYIDNumber == 1;
    ini.WriteString(TestInfo, tvo::CoorNS, (geographic ? s.NortSouthStr : "") + s.Coor_N_S);
    ini.WriteString(TestInfo, tvo::CoorEW, (geographic ? s.EastWestStr : "") + s.Coor_E_W);
    ini.WriteString(TestInfo, tvo::CoorSystem, s.Coor_system);
    if (settings.CoorSystem == static_cast<int>(TCoorSystem::cs_Other)) {
        ini.WriteString(TestInfo, tvo::OwnCoor, s.Own_coor);
    }
    ini.WriteString(TestInfo, tvo::LocalGridXOffset, s.LocalGrid_X_Offset);
    ini.WriteString(TestInfo, tvo::LocalGridYOffset, s.LocalGrid_Y_Offset);
}

// Writes "<name> count" and then the entries name1 to nameN. An empty list writes neither the
// count nor any entry.
void WriteLines(TIniFile& ini, const std::vector<std::string>& lines, const std::string& name) {
    if (lines.empty()) {
        return;
    }
    ini.WriteInteger(TestInfo, name + " count", static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ini.WriteString(TestInfo, name + IntToStr(static_cast<std::int64_t>(i) + 1), lines[i]);
    }
}

// The test information in the order the entries are first written.
void WriteTestInfo(const TCpt& s, const TAppSettings& settings, bool BeforeStart, TIniFile& ini) {
    const bool mechanical = IsMechanicalCone(s.ConeInformation().ConeType);
    ini.WriteString(General, tvo::CPTUnitName, s.CPT_Unit_name);
    ini.WriteString(General, tvo::UnitType,
                    s.Unit_type == TUnit_type::ut_OtherTypeOfRig ? " " + s.OtherTypeOfRig + "; "
                                                                 : GetUnit_TypeStr(s.Unit_type));
    ini.WriteString(General, tvo::CompanyExecutingTheTest, s.Company_executing);
    ini.WriteString(General, tvo::ReactionForce, GetReactionForceText(s.Reaction_force_itemindex));
    ini.WriteString(General, tvo::ReactionForceOther, s.Reaction_force_other);
    ini.WriteString(TestInfo, tvo::Operator, s.CPTOperator);
    ini.WriteString(Project, tvo::ProjectName, s.ProjectName);
    ini.WriteString(Project, tvo::ProjectNumber, s.Jobnumber);
    ini.WriteInteger(TestInfo, tvo::CapacityOfTheTest, s.CapacityTest);
    ini.WriteInteger(General, tvo::CapacityOfTheRig, s.CapacityOfTheRig);
    ini.WriteString(TestInfo, tvo::TestNumber, s.SoundingNr);
    ini.WriteString(TestInfo, tvo::ClientTestNumber, s.CPTNumberClient);
    ini.WriteString(TestInfo, tvo::Client, s.ClientName);
    ini.WriteString(TestInfo, tvo::ClientRepresentative, s.Client_representative);
    ini.WriteString(TestInfo, tvo::StartDepthRelativeToGroundSurface,
                    s.Start_depth_relative_to_ground_surface);
    // When the settings do not choose another fluid, the value still ends with the blank that
    // joins the two parts.
    ini.WriteString(TestInfo, tvo::SaturationFluid,
                    s.Saturation_fluit + " " +
                        (settings.Saturation_fluid == TSaturation_fluid::Sf_Other
                             ? settings.OtherSaturation_fluidStr
                             : std::string()));
    ini.WriteString(TestInfo, tvo::PositionOfPorePressureFilter,
                    PositionPPfilterText(settings.PositionPPfilter));
    ini.WriteString(TestInfo, tvo::Location, s.Location);
    ini.WriteString(TestInfo, tvo::Date, FormatDateDMY(s.StartDate));
    ini.WriteString(TestInfo, tvo::StartTime, FormatTimeHMS(s.StartTime));
    ini.WriteString(TestInfo, tvo::TimeAtPenetrationDepth,
                    BeforeStart ? NotAvailableText : FormatTimeHMS(s.EndDepthTimeData));
    ini.WriteString(TestInfo, tvo::EndOfTestTime,
                    BeforeStart ? NotAvailableText : FormatTimeHMS(s.EndOfTestTime));
    // A pilot hole of any kind is needed before the predrilling depth and the backfilling method
    // are written.
    const bool pilotHole = s.PredrillingType != TPredrilling::pt_No_pilot_hole;
    if (pilotHole) {
        ini.WriteString(TestInfo, tvo::DepthOfPredrillingOrTrenchingDepth,
                        MyFloatToStrF(s.PreDrill_m, 2));
    }
    ini.WriteString(TestInfo, tvo::DepthToTheGroundwaterTable, WaterLevelText(s));
    ini.WriteString(TestInfo, tvo::GroundLevel, MyFloatToStrF(s.GroundLevel, 2));
    if (s.UseXYCoor) {
        WriteGpsEntries(s, settings, ini);
    }
    ini.WriteString(TestInfo, tvo::RefLevel, s.Ref_level);
    // The own reference level is written only when ZIDNumber is 0.
    if (settings.ZIDNumber == 0) {
        ini.WriteString(TestInfo, tvo::OwnRefLevel, s.Own_ref_level);
    }
    ini.WriteString(Project, tvo::Standard, s.Standard);
    if (!s.Deviations_from_standard.empty()) {
        ini.WriteString(Project, tvo::ParticularsOrDeviationsFromTheStandard,
                        s.Deviations_from_standard);
    }
    ini.WriteString(TestInfo, tvo::TestType, mechanical ? "TM3" : s.Test_type);
    ini.WriteString(TestInfo, tvo::ApplicationClass,
                    mechanical ? tr("7") : GetTVOAppClassStr(s.Application_class));
    ini.WriteString(General, tvo::SoftwareVersion, std::string("Terravox ") + VersionText);
    ini.WriteString(TestInfo, tvo::ObservationsDoneInTheTest, s.Sounding_operator_comments);
    // Stop criterion 9 writes the operator's own text from the settings; other values go through
    // GetStopCriteriaString.
    ini.WriteString(TestInfo, tvo::StopCriteria,
                    s.StopCriteria == 9 ? settings.OtherStopCriterion
                                        : GetStopCriteriaString(s.StopCriteria));
    ini.WriteInteger(TestInfo, tvo::CapacityOfTheTest, s.CapacityTest);
    ini.WriteString(TestInfo, tvo::FrictionReducerUsed, YesNo(s.FrictionReducerUsed));
    WriteLines(ini, s.DescriptionCPT, tvo::DescriptionLine);
    WriteLines(ini, s.RemarksBeforehand, tvo::RemarksBeforehandLine);
    if (pilotHole) {
        ini.WriteString(TestInfo, tvo::MethodOfBackFillingTheHole, BackfillingText(s));
    }
    ini.WriteString(TestInfo, tvo::PredrillingOrTrenchingType, PredrillingText(s));
    ini.WriteString(TestInfo, tvo::CasingUsed, YesNo(s.CasingUsed));
    if (s.CasingUsed) {
        ini.WriteString(TestInfo, tvo::CasingLength, MyFloatToStrF(s.CasingLength, 2));
    }
    ini.WriteString(TestInfo, tvo::DoesTheConeComplyAsToDimensionsAndSeals,
                    YesNo(s.Does_the_cone_comply_to_dimensions_and_seals));
    ini.WriteString(TestInfo, tvo::AnchoringUsed, YesNo(settings.AnchoringUsed));
}

// The newest dissipation test; nullptr when there is none.
const TPPDTest* NewestTest(const TCpt& s) {
    // Also nullptr when the last entry of the list is not a TPPDTest.
    return s.PPDList().empty() ? nullptr : dynamic_cast<const TPPDTest*>(s.PPDList().back().get());
}

// The section is numbered by the current count of tests, so the third test writes to "PPDT3".
std::string PPDTSection(const TCpt& s) {
    return "PPDT" + IntToStr(static_cast<std::int64_t>(s.PPDList().size()));
}

} // namespace

// Entries kept in memory because they could not be written yet.
struct TTvoFileWriter::TPendingWrite {
    // The section they go to, which becomes the growing one.
    std::string Section;
    // Records, in order, and the section's "Samples" after the last of them;
    // or, for the start of a dissipation test, its entries and no "Samples".
    TTvoFileStore::TEntries Entries;
    // Set for a group of records and absent for a dissipation start; WritePending uses this to
    // choose how to write the entry.
    std::optional<std::string> Samples;
    // How many records, or 1 for the start of a dissipation test.
    std::size_t Count = 1;
    // "PPDT"/"Count" that the start of a dissipation test writes.
    int TestCount = 0;
};

struct TTvoFileWriter::TState {
    // The store is bound to one file name; StateFor replaces the whole state when the name
    // changes.
    TState(std::filesystem::path file, IFileMedium& medium) : Store(std::move(file), medium) {}
    TTvoFileStore Store;
    // What is not written yet, oldest first: the records of a section in a
    // row share one entry, so they go to disk in one write.
    std::deque<TPendingWrite> Pending;
};

TTvoFileWriter::TTvoFileWriter(const TTvoWriterSeams& seams) : FSeams(seams) {}

TTvoFileWriter::~TTvoFileWriter() = default;

IFileMedium& TTvoFileWriter::Medium() {
    if (FSeams.Medium != nullptr) {
        return *FSeams.Medium;
    }
    if (!FLocalDisk) {
        FLocalDisk = std::make_unique<TLocalDisk>();
    }
    return *FLocalDisk;
}

// A first call, or a sounding with a different file name, gets a new store and an empty queue;
// otherwise the existing state is reused.
TTvoFileWriter::TState& TTvoFileWriter::StateFor(const TCpt& ASounding) {
    const std::filesystem::path file = TCpt::GetTALVOName(ASounding.FileName);
    if (!FState || FState->Store.FileName() != file) {
        FState = std::make_unique<TState>(file, Medium());
    }
    return *FState;
}

// A record joins the last queued entry only when that entry is a record group for the same
// section. Otherwise a new group starts with Count 0. Three data records in a row therefore form
// one group with Count 3, holding their entries in order and the last record's number as Samples.
// A dissipation start queued between them splits the row, because it has no Samples.
void TTvoFileWriter::KeepRecord(TState& state, const std::string& section,
                                std::vector<std::pair<std::string, std::string>> entries,
                                std::string samples) {
    if (state.Pending.empty() || !state.Pending.back().Samples ||
        state.Pending.back().Section != section) {
        state.Pending.push_back({section, {}, std::nullopt, 0});
    }
    TPendingWrite& last = state.Pending.back();
    last.Entries.insert(last.Entries.end(), std::make_move_iterator(entries.begin()),
                        std::make_move_iterator(entries.end()));
    last.Samples = std::move(samples);
    ++last.Count;
}

// The count is taken before writing, for the recovery message. Each entry is removed only after
// its write succeeds, so an exception leaves the failed entry and all later ones queued and then
// propagates. The message is logged only when a failure came before.
void TTvoFileWriter::WritePending(TState& state) {
    if (state.Pending.empty()) {
        return;
    }
    const std::size_t kept = PendingRecords();
    TTvoFileStore& store = state.Store;
    while (!state.Pending.empty()) {
        const TPendingWrite& write = state.Pending.front();
        if (write.Samples) {
            store.Append(write.Section, write.Entries, *write.Samples);
        } else {
            WriteDissipationStart(store, write);
        }
        state.Pending.pop_front();
    }
    if (FFailing) {
        FSeams.Context.Diagnostics().Info("The sounding file can be written again; " +
                                              IntToStr(static_cast<std::int64_t>(kept)) +
                                              " entries kept in memory were written",
                                          store.FileName().string());
    }
    FFailing = false;
}

// The model is brought up to date from the file before editing. On failure it is invalidated so
// that the next write starts again from disk; the error is rethrown.
void TTvoFileWriter::WriteDissipationStart(TTvoFileStore& store, const TPendingWrite& start) {
    store.Sync();
    try {
        store.SetTail(start.Section);
        TIniFile& ini = store.Model();
        ini.WriteInteger(tvo::Ppdt, tvo::Count, start.TestCount);
        for (const auto& [key, value] : start.Entries) {
            ini.WriteString(start.Section, key, value);
        }
        store.Save();
    } catch (const std::exception&) {
        store.Invalidate();
        throw;
    }
}

// Any exception is caught here, so a failed write never reaches the caller of a data or
// dissipation write.
void TTvoFileWriter::TryWritePending(TState& state) {
    try {
        WritePending(state);
    } catch (const std::exception& error) {
        // Called under the line handler: what is kept waits in memory, the
        // operator is warned through the main tick.
        NoteWriteFailure(state, error);
    }
}

// Only the first failure in a row builds the warning and logs it. Later failures add nothing until
// WritePending succeeds and clears FFailing.
void TTvoFileWriter::NoteWriteFailure(const TState& state, const std::exception& error) {
    if (FFailing) {
        return;
    }
    FFailing = true;
    const std::string file = state.Store.FileName().string();
    const auto* fileError = dynamic_cast<const TFileError*>(&error);
    const std::string reason = fileError != nullptr ? fileError->Reason() : error.what();
    FWarning = tr("Could not write to the sounding file") + " " + file + ": " + reason + ". " +
               tr("The samples are kept in memory and written as soon as the file can be "
                  "written again.");
    FSeams.Context.Diagnostics().Exception(
        TDiagnosticLevel::dlError, "Could not write a record; it is kept in memory", error, file);
}

// Returns the warning at most once: it is cleared as it is taken.
std::optional<std::string> TTvoFileWriter::TakeWriteWarning() {
    return std::exchange(FWarning, std::nullopt);
}

// Sums Count over every queued entry; 0 before any state exists.
std::size_t TTvoFileWriter::PendingRecords() const {
    std::size_t count = 0;
    if (FState) {
        for (const TPendingWrite& write : FState->Pending) {
            count += write.Count;
        }
    }
    return count;
}

// The decimal separator is a point for the duration of the call. Unlike record writes, a failed
// header write is thrown to the caller after the model is invalidated.
void TTvoFileWriter::SaveHeader(const TCpt& ASounding,
                                const std::function<void(TTvoFileStore&)>& edit) {
    const TDecimalSeparatorScope separator(FSeams.Context, '.');
    TState& state = StateFor(ASounding);
    // The records come first: the header never waits for them, nor they for it.
    WritePending(state);
    TTvoFileStore& store = state.Store;
    store.Sync();
    try {
        edit(store);
        store.Save();
    } catch (const std::exception&) {
        // What is in memory is not on disk: start from the file next time.
        store.Invalidate();
        throw;
    }
}

void TTvoFileWriter::WriteCPT_TALVO_LOGFile_header(const TCpt& ASounding, bool BeforeStart) {
    SaveHeader(ASounding, [&](TTvoFileStore& store) {
        TIniFile& ini = store.Model();
        WriteTestInfo(ASounding, FSeams.Settings, BeforeStart, ini);
        if (TCalDevice* device = FSeams.CalDevice; device != nullptr) {
            // The device names the file its calibration is in while it is written.
            const std::string deviceFile =
                std::exchange(device->FileName, store.FileName().string());
            try {
                WriteCalibrationFileFromListInOpenInifile(*device, FSeams.Settings, ini);
            } catch (const std::exception&) {
                device->FileName = deviceFile;
                throw;
            }
            device->FileName = deviceFile;
        }
        WriteTotalMetersInFile(ASounding, ini);
        // The start header is written before the zero reading after the test.
        const bool notAvailable = BeforeStart;
        WriteZeroStartCPT_LOGFileInOpenIni(ASounding, ini);
        WriteZeroEndCPT_LOGFileInOpenIni(ASounding, ini, notAvailable);
        WriteZeroDriftDuringCPT_LOGFileInOpenIni(ASounding, ini, notAvailable);
        ini.WriteString(tvo::Data, tvo::Format, TvoDataFormat(ASounding));
        if (BeforeStart) {
            // A new sounding: its records follow, "Samples" = 0 last.
            store.SetTail(tvo::Data);
            store.SetTailSamples("0");
        }
    });
}

// Only the stop criterion entry is changed; the rest of the header stays as the file holds it.
void TTvoFileWriter::WriteInterruption(const TCpt& ASounding, const std::string& stopCriterion) {
    SaveHeader(ASounding, [&](TTvoFileStore& store) {
        store.Model().WriteString(tvo::TestInfo, tvo::StopCriteria, stopCriterion);
    });
}

// The record number is the largest value count among the stored signals: 250 samples give key
// "C250" and Samples "250". With no stored signal the number is 0.
void TTvoFileWriter::WriteDataRecord(const TCpt& ASounding, std::string_view RawDigString,
                                     double Depth, double PenetrationLength) {
    const TDecimalSeparatorScope separator(FSeams.Context, '.');
    std::size_t n = 0;
    for (const auto& signal : ASounding.SignalList()) {
        if (signal->Store) {
            n = std::max(n, signal->ValueList().size());
        }
    }
    const std::string number = IntToStr(static_cast<std::int64_t>(n));
    TState& state = StateFor(ASounding);
    KeepRecord(state, tvo::Data,
               {{"C" + number, TvoDataRecord(ASounding, RawDigString, Depth, PenetrationLength)}},
               number);
    TryWritePending(state);
}

// Does nothing before any dissipation test exists. The section and the count follow the number of
// tests at the time of the call.
void TTvoFileWriter::WritePPDT_header(const TCpt& ASounding, double Depth_cm) {
    if (ASounding.PPDList().empty()) {
        return;
    }
    const TDecimalSeparatorScope separator(FSeams.Context, '.');
    TState& state = StateFor(ASounding);
    // The entries take their values now, whenever they reach the disk.
    const TDateTime now = FSeams.Context.Clock().Now();
    TPendingWrite start{PPDTSection(ASounding),
                        {{tvo::Date, FormatDateDMY(now)},
                         {tvo::StartTime, FormatTimeHMS(now)},
                         {tvo::Length, MyFloatToStrF(Depth_cm / 100.0, 2)}},
                        std::nullopt};
    // Written as the PPDT section's Count when this start reaches the disk.
    start.TestCount = static_cast<int>(ASounding.PPDList().size());
    state.Pending.push_back(std::move(start));
    TryWritePending(state);
}

// The keys are S<m>U, S<m>qc and S<m>T, where m is the test's sample count; for example, the 12th
// sample writes S12U, S12qc and S12T with u and qc to three decimals.
void TTvoFileWriter::WritePPDT_Data_log(const TCpt& ASounding) {
    const TPPDTest* test = NewestTest(ASounding);
    if (test == nullptr || test->PPDVarsList().empty()) {
        return;
    }
    const TDecimalSeparatorScope separator(FSeams.Context, '.');
    const TDispValue& sample = test->PPDVarsList().back();
    const std::string m = IntToStr(test->SampleCount());
    const std::string prefix = "S" + m;
    TState& state = StateFor(ASounding);
    KeepRecord(state, PPDTSection(ASounding),
               {{prefix + "U", MyFloatToStrF(sample.Value, 3)},
                {prefix + "qc", MyFloatToStrF(sample.QcValue, 3)},
                {prefix + "T", IntToStr(test->CalcTimeInSec(sample.TickCount))}},
               m);
    TryWritePending(state);
}

// One entry per stored signal whose source is channel 1 to 8, keyed "ch<n>", with the start zero
// in mV to two decimals.
void WriteZeroStartCPT_LOGFileInOpenIni(const TCpt& ASounding, TIniFile& IniFile) {
    for (const auto& signal : ASounding.SignalList()) {
        if (const auto channel = ChannelNumber(signal->SignalSource); signal->Store && channel) {
            IniFile.WriteString(tvo::ZeroBefore, ChannelKey(*channel),
                                MyFloatToStrF(signal->ZeroValue1Start_mv, 2));
        }
    }
}

void WriteZeroEndCPT_LOGFileInOpenIni(const TCpt& ASounding, TIniFile& IniFile, bool NotAvailable) {
    for (const auto& signal : ASounding.SignalList()) {
        if (const auto channel = ChannelNumber(signal->SignalSource); signal->Store && channel) {
            IniFile.WriteString(tvo::ZeroAfter, ChannelKey(*channel),
                                NotAvailable ? NotAvailableText
                                             : MyFloatToStrF(signal->ZeroValue1End_mv, 2));
        }
    }
}

// The channel comes from GetDriftChannel, and 0 skips the signal. The drift is end minus start: a
// zero moving from 1.50 to 1.75 mV writes 0.25.
void WriteZeroDriftDuringCPT_LOGFileInOpenIni(const TCpt& ASounding, TIniFile& IniFile,
                                              bool NotAvailable) {
    for (const auto& signal : ASounding.SignalList()) {
        if (const int channel = GetDriftChannel(signal->SignalIdent);
            signal->Store && channel != 0) {
            const double drift = static_cast<double>(signal->ZeroValue1End_mv) -
                                 static_cast<double>(signal->ZeroValue1Start_mv);
            IniFile.WriteString(tvo::ZeroDrift, ChannelKey(channel),
                                NotAvailable ? NotAvailableText : MyFloatToStrF(drift, 2));
        }
    }
}

// One unit per stored signal, in list order. A single stored signal with unit "MPa" gives ";Length
// [m];MPa;raw data from digitizer".
std::string TvoDataFormat(const TCpt& ASounding) {
    std::string format = ";Length [m];";
    for (const auto& signal : ASounding.SignalList()) {
        if (signal->Store) {
            format += signal->SignalUnitStr + ";";
        }
    }
    return format + "raw data from digitizer";
}

// The penetration length is written with three decimals, then the depth when the sounding has an
// inclinometer. Each stored signal's latest value is multiplied by its file factor and written
// with 7 decimals for EC_TVX_EC and 4 otherwise, each followed by "; ", and the raw digitiser text
// comes last.
std::string TvoDataRecord(const TCpt& ASounding, std::string_view RawDigString, double Depth,
                          double PenetrationLength) {
    std::string record = "CPT data;" + MyFloatToStrF(PenetrationLength, 3) + ";";
    if (ASounding.Inlinometer) {
        record += MyFloatToStrF(Depth, 3) + ";";
    }
    for (const auto& signal : ASounding.SignalList()) {
        if (!signal->Store) {
            continue;
        }
        const I ident = signal->SignalIdent;
        const double value = signal->GetLatestValue() * GetSoundingFileFactor(ident);
        record += MyFloatToStrF(value, ident == I::EC_TVX_EC ? 7 : 4) + "; ";
    }
    return record + std::string(RawDigString);
}

// Walks from the end so that an insertion never shifts a line not yet visited. A blank line goes
// before each section line whose previous line is not blank, and the first line never gets one.
void InsertSectionLineBreaks(std::vector<std::string>& Lines) {
    for (std::size_t i = Lines.size(); i-- > 1;) {
        if (!Lines[i].empty() && Lines[i].front() == '[' && !TrimBlanks(Lines[i - 1]).empty()) {
            Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(i), std::string());
        }
    }
}

std::string GetStopCriteriaString(int index) {
    static constexpr std::array<const char*, 9> texts{
        N_("End depth reached"), N_("Max. penetration force"),
        N_("Cone value"),        N_("Max. Local sleeve friction value"),
        N_("Max. PPT value"),    N_("Max. inclination value"),
        N_("Obstacle"),          N_("Danger of buckling"),
        N_("Malfunction")};
    // Nothing chosen, or an index the list does not have: the usual end.
    const bool listed = index >= 0 && static_cast<std::size_t>(index) < texts.size();
    // An index of -1 or 9 falls back to the first text, "End depth reached".
    return TranslatedEntry(texts, listed ? static_cast<std::size_t>(index) : 0);
}

std::string GetUnit_TypeStr(TUnit_type unitType) {
    // The other type of rig has no text of its own (the header adds the
    // operator's).
    static constexpr std::array<const char*, 6> texts{N_("Crawler based"),
                                                      N_("Free standing"),
                                                      N_("Trailer-based"),
                                                      N_("Truck-based"),
                                                      N_("Based on truck with additional tracks"),
                                                      nullptr};
    static_assert(texts.size() == EnumCount<TUnit_type>);
    // The last rig type maps to nullptr and so gives empty text.
    return TranslatedEntry(texts, static_cast<std::size_t>(unitType));
}

std::string GetTVOAppClassStr(TApplicationclass appClass) {
    static constexpr std::array<const char*, 8> texts{N_("1 plus"), N_("1"), N_("2"), N_("3"),
                                                      N_("4"),      N_("5"), N_("6"), N_("7")};
    static_assert(texts.size() == EnumCount<TApplicationclass>);
    // Index 0 is "1 plus", so an enumeration value's position is one ahead of the class number it
    // names from "1" on.
    return TranslatedEntry(texts, static_cast<std::size_t>(appClass));
}

} // namespace terravox
