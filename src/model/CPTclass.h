#pragma once

// One sounding: the test information, the cone information, the signals with
// their samples, the dissipation tests, the chosen outputs and the depth
// bookkeeping.

#include "base/DateTime.h"
#include "model/ConeInformation.h"
#include "model/CptTypes.h"
#include "model/SignalClass.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace terravox {

class TCalDevice;
class TCpt;
class TProcessContext;

// A dissipation test as the sounding holds it. The sounding owns its tests and
// copies them with itself; the dissipation-test class derives from this.
class TPPDTestBase {
public:
    virtual ~TPPDTestBase() = default;
    // A copy of the test for another sounding.
    virtual std::unique_ptr<TPPDTestBase> Clone() const = 0;

protected:
    TPPDTestBase() = default;
    TPPDTestBase(const TPPDTestBase&) = default;
    TPPDTestBase& operator=(const TPPDTestBase&) = default;
};

// Per-sample outputs of a sounding, implemented by the file writers. A writer
// that throws stops AddDigitiserLine after the samples were added.

// The own sounding file: one data record per stored sample.
class ICptSoundingFileWriter {
public:
    virtual ~ICptSoundingFileWriter() = default;
    virtual void WriteDataRecord(const TCpt& sounding, std::string_view RawDigString, double Depth,
                                 double PenetrationLength) = 0;
};

// The legacy data file: appends the line of the newest sample
// (sounding.BuildDigitiserLine) to the data file of `FileName`.
class ICptLegacyDataFileWriter {
public:
    virtual ~ICptLegacyDataFileWriter() = default;
    virtual void WriteTVXOneFileLineAndClose(const TCpt& sounding, const std::string& FileName) = 0;
};

// The foreign data-file family: one raw data line per sample below zero.
class ICptForeignFileWriter {
public:
    virtual ~ICptForeignFileWriter() = default;
    virtual void WriteBrontixCPTdataLine(const TCpt& sounding, double PenetrationLength) = 0;
};

// The backup file of the friction-jacket cone: every logger line.
class ICptBackupFileWriter {
public:
    virtual ~ICptBackupFileWriter() = default;
    virtual void writebackupHeaderLine(const TCpt& sounding, std::string_view Line) = 0;
};

// The writers a sounding hands its samples to; not owned, each must outlive
// the sounding or be detached first. A selected output without a writer is
// simply not written.
struct TCptOutputs {
    ICptSoundingFileWriter* SoundingFile = nullptr;
    ICptLegacyDataFileWriter* LegacyDataFile = nullptr;
    ICptForeignFileWriter* ForeignFile = nullptr;
    ICptBackupFileWriter* BackupFile = nullptr;
};

// Copies of the application settings the sounding reads while it records.
// (Whether a module sounding forces the legacy files is the context's
// MAG_CPT_Force_TVX_format.)
struct TCptAppOptions {
    // The legacy data file carries the resultant inclination in channel 4.
    bool ResultantIncStore = false;
};

// One line of the legacy data file: the zero-corrected counts of channels 1 to
// 8, the sample number twice, and the whole seconds and hundredths of the
// sample's logger time.
struct TTVXDataLine {
    std::array<double, 8> ch{};
    int P = 0;
    int I = 0;
    std::int64_t S = 0;
    std::int64_t H = 0;
};

class TCpt {
public:
    // The context gives the signals their counts per millivolt and clock; it
    // must outlive the sounding.
    explicit TCpt(TProcessContext& context);
    TCpt(const TCpt&) = delete;
    TCpt& operator=(const TCpt&) = delete;
    ~TCpt();

    TProcessContext& Context() const { return FContext; }

    // ---- Depth bookkeeping, signals and ownership ----

    // The signals in the order added; owned.
    TSignalList& SignalList() { return *FSignalList; }
    const TSignalList& SignalList() const { return *FSignalList; }
    // Penetration per stored sample in cm.
    float DepthInterval_cm = 1.0f;
    // Owned.
    TConeInfoObject& ConeInformation() { return *FConeInformation; }
    const TConeInfoObject& ConeInformation() const { return *FConeInformation; }
    // The legacy data file while this sounding writes it; empty when closed.
    // Lines are appended and flushed one by one, so no handle stays open.
    std::filesystem::path AFile;
    // Penetration length of the last sample in metres.
    double PenetrationLength = 0.0;
    // Name with a three-character extension; every output name derives from it.
    std::string FileName;
    bool qc_zero_correction = false;
    bool Qst_zero_correction = false;
    bool fs_zero_correction = false;
    bool u_zero_correction = false;
    // The dissipation tests; owned.
    std::vector<std::unique_ptr<TPPDTestBase>>& PPDList() { return FPPDList; }
    const std::vector<std::unique_ptr<TPPDTestBase>>& PPDList() const { return FPPDList; }
    bool ValidGroundLevel = true;
    TDepthStart DepthStart = TDepthStart::dsGroundLevel;
    TCPTFileTypeSet OutputFileTypeSet;
    int StopCriteria = 0;
    // Depth in metres corrected for inclination, after the last line.
    double Depth = 0.0;
    bool Inlinometer = false;
    // Field of the i_y channel in a logger line; -1 = not yet known.
    int IyPos = -1;

    // Per-sample outputs and the application settings they follow.
    TCptOutputs Outputs;
    TCptAppOptions AppOptions;

    // ---- Test information ----

    std::string ClientName;
    std::string Jobnumber;
    std::string SoundingNr;
    TDateTime StartTime = 0.0;
    TDateTime StartDate = 0.0;
    std::string CPTOperator;
    std::string Location;
    float GroundLevel = 0.0f;
    float PreDrill_m = 0.0f;
    TDateTime EndDepthTimeData = 0.0;
    std::string ProjectName;
    TDateTime EndOfTestTime = 0.0;
    std::string WaterLevel;
    std::string ClientTestNumber;
    std::string CPTNumberClient;
    std::string CPT_Unit_name;
    TUnit_type Unit_type = TUnit_type::ut_Crawler_based;
    std::string Manufacturer_unit;
    std::string Company_executing;
    std::string Client_representative;
    std::string Start_depth_relative_to_ground_surface;
    std::string Saturation_fluit;
    bool UseXYCoor = false;
    std::string Coor_N_S;
    std::string Coor_E_W;
    std::string Coor_N_S_master_GPS_antenna;
    std::string Coor_E_W_master_GPS_antenna;
    std::string NortSouthStr;
    std::string EastWestStr;
    std::string Coor_system;
    std::string Own_coor;
    std::string GPS_GGA_str;
    std::string GPS_HDT_str;
    std::string LocalGrid_X_Offset;
    std::string LocalGrid_Y_Offset;
    std::string Ref_level;
    std::string Own_ref_level;
    std::string Standard;
    std::string Deviations_from_standard;
    std::string Test_type;
    TApplicationclass Application_class = TApplicationclass::Application_class_1_plus;
    std::string Software_version;
    std::string Sounding_operator_comments;
    std::string Stop_criteria;
    std::vector<std::string> DescriptionCPT;
    std::vector<std::string> RemarksBeforehand;
    int CapacityTest = 0;
    int CapacityOfTheRig = 0;
    bool FrictionReducerUsed = false;
    TFillingHole BackfillingType = TFillingHole::fh_Hole_not_filled;
    std::string BackfillingText;
    TPredrilling PredrillingType = TPredrilling::pt_No_pilot_hole;
    std::string PredrillingText;
    int Reaction_force_itemindex = 0;
    std::string Reaction_force_other;
    std::string OtherTypeOfRig;
    double CasingLength = 0.0;
    bool CasingUsed = false;
    bool CPT_hole_collapsed = false;
    bool NoWaterFound = false;
    bool Does_the_cone_comply_to_dimensions_and_seals = false;

    // ---- Recording ----

    // Adds one sample to every signal from a logger line and writes the
    // per-sample outputs. `Line` is the time-corrected line, `RawDigString`
    // the line as received.
    void AddDigitiserLine(std::string_view Line, std::string_view RawDigString, bool StoreInFile,
                          bool ZeroCor, bool ValueAtZeroDepth, int SepperatorCharCount);
    // Fills the first Value_m metres with zero samples (predrilled depth);
    // with the legacy output selected they also go to the legacy data file.
    // The hole has no inclination reading, so its corrected depth counts as
    // vertical: after the rows, Depth equals PenetrationLength.
    void AddZeroLines(double Value_m);

    // ---- Signals ----

    TSignal& AddSignal(std::unique_ptr<TSignal> signal);
    // Takes the first signal with the identity of `signal` out of the list
    // without freeing it; nullptr when there is none. When the cone
    // information's channel 1 referred to its calibration, it keeps a copy.
    std::unique_ptr<TSignal> RemoveSignal(const TSignal& signal);
    // Frees every signal; the cone information keeps a copy of a channel-1
    // calibration it referred to.
    void ClearSignalList();
    // Takes every signal this sounding holds out of the device's list.
    void RemoveSignalsfromCalDevice(TCalDevice& device) const;
    // First signal with that identity / source; nullptr when there is none.
    TSignal* getSignal(TSignalIdent identity) const;
    TSignal* GetSignalOnSignalSource(TSignalSource source) const;
    // Zero readings before / after the test of the first signal on `source`;
    // 0 when there is none.
    double GetZeroValueStart(TSignalSource source) const;
    double GetZeroValueEnd(TSignalSource source) const;
    // DepthInterval_cm times the samples of the first signal that has any.
    double GetCptLength_cm() const;
    // Spike filter on qc, fs, fs_SubCone and u2.
    void Filter(int ffactor);

    // Copies the record into `dest`, which should have no signals and no
    // dissipation tests yet. Depth interval, zero-correction switches, ground
    // level validity, depth start, depth, inclinometer flag, IyPos, outputs
    // and application options keep the destination's values.
    void AssignTo(TCpt& dest) const;

    // ---- Values for the legacy zero and data files ----

    double GetR1_TVX() const;
    // Replaces an Area of 0 in the channel-2 calibration by 10, hence not const.
    double GetR2_TVX();
    double GetR3_TVX() const;
    double GetR5_TVX() const;
    double GetIRes_zero_cal_Value() const;
    double GetIx_zero_cal_Value() const;
    double GetIy_zero_cal_Value() const;
    // The inclination calibration of the zero-file header.
    TChannelCal GeTChannelCal() const;
    int GetNumberTVXOfChannels() const;
    // The legacy data line of sample `Index`.
    TTVXDataLine BuildDigitiserLine(int Index) const;

    // ---- File names: the last three characters replaced ----

    static std::string GetTVOzeroFileName(std::string_view name);
    static std::string GetTALVOName(std::string_view name);
    static std::string GetTVXzeroFileName(std::string_view name);
    static std::string GetTVXOneFileName(std::string_view name);

private:
    // Ends the cone information's reference into `signal` (any signal for
    // nullptr).
    void DetachChannel1Cal(const TSignal* signal);

    // True while AddZeroLines adds the rows of the predrilled hole.
    bool FAddingPredrilledRows = false;

    TProcessContext& FContext;
    // The cone information may refer to a signal's calibration, so it is
    // declared after the signals and goes first.
    std::unique_ptr<TSignalList> FSignalList;
    std::unique_ptr<TConeInfoObject> FConeInformation;
    std::vector<std::unique_ptr<TPPDTestBase>> FPPDList;
};

} // namespace terravox
