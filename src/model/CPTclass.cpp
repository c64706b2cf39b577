/*
 * Records one sounding's samples from logger lines, keeps the cone information's channel-1
 * calibration reference valid while signals are removed, copies a whole record into another
 * sounding, and derives output file names. AddDigitiserLine reads a pair of neighbouring fields
 * for each signal and adds the sample. It then takes Depth from the depth signal's newest value
 * and passes the sample to whichever writers in Outputs are attached and selected. AddZeroLines
 * drives AddDigitiserLine with all-zero lines for the predrilled metres, with zero correction
 * switched off. Removing signals, destruction and AssignTo all keep one rule: the cone information
 * never points into a calibration that is freed or that belongs to another sounding.
 */
#include "model/CPTclass.h"

#include "base/NumberText.h"
#include "base/ScopedFlag.h"
#include "base/TextFile.h"
#include "base/Translate.h"
#include "model/CPTUtilRouts.h"
#include "model/CalDeviceClass.h"
#include "model/DigitiserLine.h"
#include "model/LoggerProfiles.h"
#include "model/ProcessContext.h"

#include <cmath>
#include <map>

namespace terravox {

namespace {

// Eight zero fields, each closed by "|". Predrilled rows pass it as both the processed and the raw
// line, and append it to the legacy data file.
constexpr std::string_view ZeroLine = "0|0|0|0|0|0|0|0|";

// Field `p` of a logger line. Unlike a plain separator skip, a position past
// the last "|" reads the last field, and a line ending in "|" gives an empty
// (0) field there; a position below 1 reads the first field.
std::int64_t SoundingLineField(std::string_view line, int p) {
    // Example: p = 3 on "12|34|56|" removes "12|" and then "34|", leaving "56|", so the field read
    // is 56. A p of 1 or less skips nothing.
    for (int skip = p - 1; skip > 0; --skip) {
        const std::size_t bar = line.find('|');
        if (bar == std::string_view::npos)
            break; // further removals remove nothing
        line.remove_prefix(bar + 1);
    }
    // The field holds no "|" now, so the shared reader only converts it.
    return GetValueFromDigitiserLine(line.substr(0, line.find('|')), 1);
}

// The channel-calibration slots of a data point, in a fixed order per class.
std::vector<TChannelCalRef*> CalSlots(TCalDataPoint* dataPoint) {
    if (auto* single = dynamic_cast<TChanCal*>(dataPoint))
        return {&single->ChannelCal};
    if (auto* subfs = dynamic_cast<TChanSubfsCal*>(dataPoint))
        return {&subfs->Channel1Cal, &subfs->Channel2Cal};
    if (auto* rf = dynamic_cast<TChanRfCal*>(dataPoint))
        return {&rf->Channel1Cal, &rf->Channel2Cal};
    // Any other data point class gives no slots, and so does a null data point, because
    // dynamic_cast of a null pointer yields null. Callers then loop over nothing.
    return {};
}

// Restores the zero-correction switches however the zero lines end.
class TZeroCorrectionOff {
public:
    // Saves the four zero-correction switches and clears them for the lifetime of the guard, so
    // predrilled rows are stored without zero correction.
    explicit TZeroCorrectionOff(TCpt& cpt)
        : FCpt(cpt), Fqc(cpt.qc_zero_correction), FQst(cpt.Qst_zero_correction),
          Ffs(cpt.fs_zero_correction), Fu(cpt.u_zero_correction) {
        cpt.qc_zero_correction = false;
        cpt.Qst_zero_correction = false;
        cpt.fs_zero_correction = false;
        cpt.u_zero_correction = false;
    }
    TZeroCorrectionOff(const TZeroCorrectionOff&) = delete;
    TZeroCorrectionOff& operator=(const TZeroCorrectionOff&) = delete;
    // Also clears AFile, so the legacy data file that AddZeroLines opened counts as closed
    // afterwards, even when a writer throws in the middle of the rows.
    ~TZeroCorrectionOff() {
        FCpt.qc_zero_correction = Fqc;
        FCpt.Qst_zero_correction = FQst;
        FCpt.fs_zero_correction = Ffs;
        FCpt.u_zero_correction = Fu;
        FCpt.AFile.clear();
    }

private:
    TCpt& FCpt;
    bool Fqc, FQst, Ffs, Fu;
};

} // namespace

// Both owned parts are created here, so SignalList() and ConeInformation() can dereference without
// a check from construction on.
TCpt::TCpt(TProcessContext& context)
    : Company_executing("CPT Kelvaro B.V. default"), Standard(tr("ISO 22476-1")), FContext(context),
      FSignalList(std::make_unique<TSignalList>()),
      FConeInformation(std::make_unique<TConeInfoObject>()) {}

TCpt::~TCpt() {
    // Channel 1 of the cone information may refer to the tip signal's
    // calibration: drop that before the signals go.
    FConeInformation->ReferChannel1Cal(nullptr);
    FPPDList.clear();
    FSignalList->Clear();
}

// ------------------------------------------------------------------ recording

void TCpt::AddDigitiserLine(std::string_view Line, std::string_view RawDigString, bool StoreInFile,
                            bool ZeroCor, bool ValueAtZeroDepth, int SepperatorCharCount) {
    // Each line advances the penetration by one interval: with DepthInterval_cm = 2, every call
    // adds 0.02 m.
    PenetrationLength += static_cast<double>(DepthInterval_cm) / 100.0;
    // A sample taken at zero depth overrides that step. The length becomes the predrilled depth
    // when the sounding starts at the predrill depth, and 0 otherwise.
    if (ValueAtZeroDepth)
        PenetrationLength =
            DepthStart == TDepthStart::dsPreDrillDepth ? static_cast<double>(PreDrill_m) : 0.0;

    for (const auto& signal : *FSignalList) {
        // During predrilled rows the depth signal stores the penetration length itself as both its
        // raw and its final value. This is why Depth equals PenetrationLength after AddZeroLines.
        if (FAddingPredrilledRows && signal->SignalIdent == TSignalIdent::Depth_signal) {
            signal->AddKnownValue(PenetrationLength, PenetrationLength);
            continue;
        }
        int p = 0;
        switch (signal->SignalSource) {
        // The time channel sits at the field given by the caller's separator count, not at a fixed
        // channel position.
        case TSignalSource::timepos:
            p = SepperatorCharCount;
            break;
        case TSignalSource::ss_Calulated_Ix_iy:
            // The field is looked up once, from the i_y signal's source value plus 1, and then
            // kept in IyPos. Without an i_y signal it stays -1, so the lookup repeats on every
            // line and the reader falls back to the first field.
            if (IyPos < 0) {
                const TSignal* iy = getSignal(TSignalIdent::i_y);
                IyPos = iy != nullptr ? static_cast<int>(iy->SignalSource) + 1 : -1;
            }
            p = IyPos;
            break;
        default:
            p = ChannelIDToDataStringPos(signal->SignalSource);
            break;
        }
        // V1 is field p and V2 is the field before it: p = 5 reads fields 5 and 4. For p = 1 both
        // read the first field, because positions below 1 read the first field.
        const auto V1 = static_cast<double>(SoundingLineField(Line, p));
        const auto V2 = static_cast<double>(SoundingLineField(Line, p - 1));
        signal->AddSignalValue(V1, V2, PenetrationLength, Depth, ZeroCor);
    }

    // Depth follows the depth signal's newest value. It is 0 when the sounding has no depth signal
    // or that signal has no samples yet.
    const TSignal* depthSignal = getSignal(TSignalIdent::Depth_signal);
    Depth = depthSignal != nullptr && !depthSignal->ValueList().empty()
                ? depthSignal->ValueList().back().Value
                : 0.0;

    const TConeType coneType = FConeInformation->ConeType;
    // The own sounding file gets a record only for lines the caller asks to store, so the
    // predrilled rows never reach it.
    if (OutputFileTypeSet.Contains(TCPTFileType::TALVO) && StoreInFile &&
        Outputs.SoundingFile != nullptr)
        Outputs.SoundingFile->WriteDataRecord(*this, RawDigString, Depth, PenetrationLength);
    // The backup writer is called for every line of the friction-jacket cone, whether or not the
    // line is stored.
    if (coneType == TConeType::ctDiscFrictionAuto && Outputs.BackupFile != nullptr)
        Outputs.BackupFile->writebackupHeaderLine(*this, Line);
    // The legacy data file has no depths: its reader puts the first line one
    // step below zero, so a sample at zero (taken for the GEF file) would
    // shift every line after it by a step.
    if (StoreInFile && PenetrationLength != 0.0 &&
        (OutputFileTypeSet.Contains(TCPTFileType::TVX) || FContext.MAG_CPT_Force_TVX_format) &&
        coneType != TConeType::ctDiscDoubleAuto && coneType != TConeType::ctDiscFrictionAuto &&
        Outputs.LegacyDataFile != nullptr)
        Outputs.LegacyDataFile->WriteTVXOneFileLineAndClose(*this, FileName);
    // Foreign data lines skip zero penetration and do not depend on StoreInFile, so predrilled
    // rows reach this writer too.
    if (OutputFileTypeSet.Contains(TCPTFileType::BRONTIX) && PenetrationLength != 0.0 &&
        Outputs.ForeignFile != nullptr)
        Outputs.ForeignFile->WriteBrontixCPTdataLine(*this, PenetrationLength);
}

void TCpt::AddZeroLines(double Value_m) {
    // The guard is declared first, so it is destroyed last: the switches and AFile are restored
    // only after the row flag is reset.
    const TZeroCorrectionOff guard(*this);
    const TScopedFlag predrilledRows(FAddingPredrilledRows);
    if (OutputFileTypeSet.Contains(TCPTFileType::TVX)) {
        // The predrilling lines open the legacy data file, whose reader counts
        // depth from its first line.
        AFile = GetTVXOneFileName(FileName);
        WriteTextLines(AFile, {});
    }
    std::int64_t count = 0;
    // One row per centimetre: 1.5 m gives 150 rows. A negative value gives no rows, and so does a
    // value that cannot be rounded into a 64-bit integer.
    if (!TryRoundToInt64(Value_m * 100.0, count))
        count = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        // StoreInFile, ZeroCor and ValueAtZeroDepth are all false. The time field comes from the
        // narrow logger line's separator count.
        AddDigitiserLine(ZeroLine, ZeroLine, false, false, false, NarrowLoggerLine.Separators);
        // AFile is set only when the legacy output is selected, so this is the only place the zero
        // rows reach that file.
        if (!AFile.empty())
            AppendTextLine(AFile, ZeroLine);
    }
}

// -------------------------------------------------------------------- signals

TSignal& TCpt::AddSignal(std::unique_ptr<TSignal> signal) {
    // Returns the signal as stored in the list, so callers can keep working with it after the
    // unique_ptr has moved.
    return FSignalList->Add(std::move(signal));
}

std::unique_ptr<TSignal> TCpt::RemoveSignal(const TSignal& signal) {
    // The match is by identity, not by address: passing a different object with the same identity
    // removes the first signal listed with it.
    TSignal* found = getSignal(signal.SignalIdent);
    // The detach runs before extraction, so the copy into the cone information is made while the
    // calibration still exists.
    if (found != nullptr)
        DetachChannel1Cal(found);
    return FSignalList->Extract(found);
}

void TCpt::ClearSignalList() {
    // Passing nullptr counts every signal as a possible owner, so any referred channel-1
    // calibration is copied before the list is freed.
    DetachChannel1Cal(nullptr);
    FSignalList->Clear();
}

void TCpt::DetachChannel1Cal(const TSignal* signal) {
    if (!FConeInformation->Channel1CalIsReferred())
        return;
    const TChannelCal* referred = &FConeInformation->Channel1Cal();
    bool inSignal = signal == nullptr;
    if (signal != nullptr)
        for (const TChannelCalRef* slot : CalSlots(signal->CalDataPoint()))
            inSignal = inSignal || (slot->Owns() && slot->Get() == referred);
    if (!inSignal)
        return;
    // The cone information keeps the values, in its own calibration, so it
    // never points into a signal that may be freed.
    FConeInformation->OwnChannel1Cal() = *referred;
    FConeInformation->ReferChannel1Cal(nullptr);
}

void TCpt::RemoveSignalsfromCalDevice(TCalDevice& device) const {
    for (const auto& signal : *FSignalList) {
        // The device only points at signals a sounding owns, so nothing is
        // handed back here.
        [[maybe_unused]] const auto notOwned = device.RemoveSignal(signal.get());
    }
}

TSignal* TCpt::getSignal(TSignalIdent identity) const {
    return GetSignalFromList(identity, FSignalList.get());
}

TSignal* TCpt::GetSignalOnSignalSource(TSignalSource source) const {
    for (const auto& signal : *FSignalList)
        if (signal->SignalSource == source)
            return signal.get();
    return nullptr;
}

double TCpt::GetZeroValueStart(TSignalSource source) const {
    const TSignal* signal = GetSignalOnSignalSource(source);
    return signal != nullptr ? static_cast<double>(signal->ZeroValue1Start_mv) : 0.0;
}

double TCpt::GetZeroValueEnd(TSignalSource source) const {
    const TSignal* signal = GetSignalOnSignalSource(source);
    return signal != nullptr ? static_cast<double>(signal->ZeroValue1End_mv) : 0.0;
}

// The first signal with samples decides the length: an interval of 2 cm with 150 samples gives 300
// cm. It is 0 when no signal has samples.
double TCpt::GetCptLength_cm() const {
    for (const auto& signal : *FSignalList)
        if (!signal->ValueList().empty())
            return static_cast<double>(DepthInterval_cm) *
                   static_cast<double>(signal->ValueList().size());
    return 0.0;
}

void TCpt::Filter(int ffactor) {
    // Signals missing from the sounding are skipped. Each present one is filtered on its own with
    // the same factor.
    for (TSignalIdent ident :
         {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::fs_SubCone, TSignalIdent::u2})
        if (TSignal* signal = getSignal(ident))
            signal->Filter(ffactor);
}

// -------------------------------------------------------------------- copying

void TCpt::AssignTo(TCpt& dest) const {
    if (&dest == this)
        return;
    // Scalars are copied one by one. The members the header lists keep the destination's values.
    dest.PreDrill_m = PreDrill_m;
    dest.GroundLevel = GroundLevel;
    dest.FileName = FileName;
    dest.OutputFileTypeSet = OutputFileTypeSet;
    dest.PenetrationLength = PenetrationLength;
    dest.StopCriteria = StopCriteria;
    dest.CasingLength = CasingLength;
    dest.StartTime = StartTime;
    dest.StartDate = StartDate;
    dest.EndDepthTimeData = EndDepthTimeData;
    dest.EndOfTestTime = EndOfTestTime;

    // A braced list in a range-for must have a single element type, so only std::string members
    // fit here; a member of another type will not compile in this list.
    for (auto field : {
             &TCpt::ClientName,
             &TCpt::Jobnumber,
             &TCpt::SoundingNr,
             &TCpt::CPTOperator,
             &TCpt::Location,
             &TCpt::ProjectName,
             &TCpt::WaterLevel,
             &TCpt::ClientTestNumber,
             &TCpt::CPTNumberClient,
             &TCpt::CPT_Unit_name,
             &TCpt::Manufacturer_unit,
             &TCpt::Company_executing,
             &TCpt::Client_representative,
             &TCpt::Start_depth_relative_to_ground_surface,
             &TCpt::Saturation_fluit,
             &TCpt::Coor_N_S,
             &TCpt::Coor_E_W,
             &TCpt::Coor_N_S_master_GPS_antenna,
             &TCpt::Coor_E_W_master_GPS_antenna,
             &TCpt::NortSouthStr,
             &TCpt::EastWestStr,
             &TCpt::Coor_system,
             &TCpt::Own_coor,
             &TCpt::GPS_GGA_str,
             &TCpt::GPS_HDT_str,
             &TCpt::LocalGrid_X_Offset,
             &TCpt::LocalGrid_Y_Offset,
             &TCpt::Ref_level,
             &TCpt::Own_ref_level,
             &TCpt::Standard,
             &TCpt::Deviations_from_standard,
             &TCpt::Test_type,
             &TCpt::Software_version,
             &TCpt::Sounding_operator_comments,
             &TCpt::Stop_criteria,
             &TCpt::BackfillingText,
             &TCpt::PredrillingText,
             &TCpt::Reaction_force_other,
             &TCpt::OtherTypeOfRig,
         })
        dest.*field = this->*field;
    for (auto flag : {&TCpt::UseXYCoor, &TCpt::FrictionReducerUsed, &TCpt::CasingUsed,
                      &TCpt::CPT_hole_collapsed, &TCpt::NoWaterFound,
                      &TCpt::Does_the_cone_comply_to_dimensions_and_seals})
        dest.*flag = this->*flag;
    // The choices of the test information pages travel with their texts.
    dest.Unit_type = Unit_type;
    dest.Application_class = Application_class;
    dest.CapacityTest = CapacityTest;
    dest.CapacityOfTheRig = CapacityOfTheRig;
    dest.BackfillingType = BackfillingType;
    dest.PredrillingType = PredrillingType;
    dest.Reaction_force_itemindex = Reaction_force_itemindex;
    // The lines are appended to whatever dest already holds, so a destination with lines of its
    // own ends up with both.
    dest.DescriptionCPT.insert(dest.DescriptionCPT.end(), DescriptionCPT.begin(),
                               DescriptionCPT.end());
    dest.RemarksBeforehand.insert(dest.RemarksBeforehand.end(), RemarksBeforehand.begin(),
                                  RemarksBeforehand.end());

    // The cone information is copied first, so its calibrations exist as targets for the mapping
    // below.
    FConeInformation->AssignTo(*dest.FConeInformation);

    // Calibrations of this record that a copied data point may refer to,
    // mapped to their counterparts in the destination. Without this a copy
    // would keep pointing into this record and dangle once it is freed.
    std::map<const TChannelCal*, TChannelCal*> counterpart;
    counterpart[&FConeInformation->OwnChannel1Cal()] = &dest.FConeInformation->OwnChannel1Cal();
    for (int channel = 2; channel <= TConeInfoObject::ChannelCount; ++channel)
        counterpart[&FConeInformation->ChannelCal(channel)] =
            &dest.FConeInformation->ChannelCal(channel);

    // Each signal is deep-copied into a new signal built on dest's context. Slots are paired by
    // position, and only owned slots register a counterpart.
    std::vector<TSignal*> copies;
    for (const auto& signal : *FSignalList) {
        auto copy = std::make_unique<TSignal>(dest.FContext);
        signal->AssignTo(*copy);
        TSignal& added = dest.AddSignal(std::move(copy));
        const auto from = CalSlots(signal->CalDataPoint());
        const auto to = CalSlots(added.CalDataPoint());
        for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
            if (from[i]->Owns())
                counterpart[from[i]->Get()] = to[i]->Get();
        copies.push_back(&added);
    }
    // The second pass runs only after every copy exists, because a slot may refer to a calibration
    // of a signal that is copied later in the list.
    for (TSignal* copy : copies)
        for (TChannelCalRef* slot : CalSlots(copy->CalDataPoint()))
            if (slot->Get() != nullptr && !slot->Owns()) {
                const auto it = counterpart.find(slot->Get());
                if (it != counterpart.end())
                    slot->Refer(it->second);
            }
    // The cone information's own channel-1 reference is remapped in the same way, through the same
    // map.
    if (FConeInformation->Channel1CalIsReferred()) {
        const auto it = counterpart.find(&FConeInformation->Channel1Cal());
        if (it != counterpart.end())
            dest.FConeInformation->ReferChannel1Cal(it->second);
    }

    // Null entries are skipped. Each test is cloned, so the two soundings never share a test.
    for (const auto& test : FPPDList)
        if (test != nullptr)
            dest.FPPDList.push_back(test->Clone());
}

// ----------------------------------------------------------------- file names

namespace {
// Cuts the last three characters and appends the extension: "SND001.CPT" becomes "SND001.TVO". A
// name shorter than three characters is replaced completely, so "ab" becomes "TVO".
std::string ReplaceExtension(std::string_view name, std::string_view extension) {
    std::string result(name.substr(0, name.size() >= 3 ? name.size() - 3 : 0));
    result += extension;
    return result;
}
} // namespace

// GetTVOzeroFileName and GetTALVOName give the same name for the same input.
std::string TCpt::GetTVOzeroFileName(std::string_view name) {
    return ReplaceExtension(name, "TVO");
}

std::string TCpt::GetTALVOName(std::string_view name) {
    return ReplaceExtension(name, "TVO");
}

// "000" names the legacy zero file and "100" the legacy data file, which AddZeroLines opens.
std::string TCpt::GetTVXzeroFileName(std::string_view name) {
    return ReplaceExtension(name, "000");
}

std::string TCpt::GetTVXOneFileName(std::string_view name) {
    return ReplaceExtension(name, "100");
}

} // namespace terravox
