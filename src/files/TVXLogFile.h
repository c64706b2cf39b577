#pragma once

// The own sounding file (".TVO"): the header at the start and, complete, at
// the end; one data record per stored sample; the dissipation sections.

#include "model/CPTclass.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terravox {

class TTvoFileStore;

class IFileMedium;
class TCalDevice;
class TIniFile;
class TProcessContext;
struct TAppSettings;

// What the writer works with; all must outlive it.
struct TTvoWriterSeams {
    TProcessContext& Context;
    const TAppSettings& Settings;
    // The calibration device of the selected instrument; its sections go into
    // the header. May be nullptr (no calibration sections).
    TCalDevice* CalDevice = nullptr;
    // Where the file is written; nullptr is this machine's disk.
    IFileMedium* Medium = nullptr;
};

// Writes the sounding file of one sounding, named from its FileName. Every
// call leaves a complete, readable file on disk; a failure throws TFileError
// and leaves the file as it was before the call.
//
// A data record or dissipation entry that cannot be written (disk full,
// medium gone) is kept in memory, in order, with every later one, and written
// before the next one or the next header: recording goes on, and once the
// medium is back the file holds every sample. The first failure of such an
// episode is recorded and leaves a warning for the operator (TakeWriteWarning).
//
// The section that grows ("Data" while recording, the newest "PPDT"+k during
// a dissipation test) is kept last in the file with its "Samples" entry as the
// last line, so a record costs one small write however long the file is.
class TTvoFileWriter final : public ICptSoundingFileWriter {
public:
    explicit TTvoFileWriter(const TTvoWriterSeams& seams);
    ~TTvoFileWriter() override;
    TTvoFileWriter(const TTvoFileWriter&) = delete;
    TTvoFileWriter& operator=(const TTvoFileWriter&) = delete;

    // All header entries, the calibration sections, "conestats", the zero
    // shifts and the data format; `BeforeStart` (the header written while the
    // zero reading before the test is accepted) writes "N.A." for the times
    // at the end and the zero values after the test, and "Samples" = 0.
    void WriteCPT_TALVO_LOGFile_header(const TCpt& ASounding, bool BeforeStart);
    // The records kept back and `stopCriterion` as the test's stop criterion,
    // the rest of the header as it stands: a test that ends without its
    // saving steps has no end time or zero reading to write.
    void WriteInterruption(const TCpt& ASounding, const std::string& stopCriterion);
    // One data record (WriteCPT_TALVO_LOGFile_dataline), with the records
    // kept back before it; never throws for a write that fails.
    void WriteDataRecord(const TCpt& ASounding, std::string_view RawDigString, double Depth,
                         double PenetrationLength) override;
    // Nothing when the sounding has no dissipation test. As the records,
    // with what is kept back before them; never throw for a write that fails.
    void WritePPDT_header(const TCpt& ASounding, double Depth_cm);
    void WritePPDT_Data_log(const TCpt& ASounding);

    // The operator's warning of a write failure that began since the last
    // call; nothing when there is none. Once writing works again, a later
    // failure warns again.
    std::optional<std::string> TakeWriteWarning();
    // Records, dissipation samples and dissipation starts not written yet.
    std::size_t PendingRecords() const;

private:
    struct TPendingWrite;
    struct TState;
    // The store of the sounding's file, reloaded when the name changed.
    TState& StateFor(const TCpt& ASounding);
    IFileMedium& Medium();
    // Keeps one record (its entries, then the section's "Samples" value).
    void KeepRecord(TState& state, const std::string& section,
                    std::vector<std::pair<std::string, std::string>> entries, std::string samples);
    // Writes what is kept, in order; throws as the store does.
    void WritePending(TState& state);
    // WritePending, a failure noted instead of thrown.
    void TryWritePending(TState& state);
    void WriteDissipationStart(TTvoFileStore& store, const TPendingWrite& start);
    void NoteWriteFailure(const TState& state, const std::exception& error);
    // The kept records, then `edit` on the header in memory, saved whole; a
    // failure throws and the file is read again next time.
    void SaveHeader(const TCpt& ASounding, const std::function<void(TTvoFileStore&)>& edit);

    TTvoWriterSeams FSeams;
    std::unique_ptr<IFileMedium> FLocalDisk;
    std::unique_ptr<TState> FState;
    // A failure episode is running; its warning waits for the operator.
    bool FFailing = false;
    std::optional<std::string> FWarning;
};

// The three zero-shift sections of the header. `NotAvailable` writes "N.A."
// for the values after the test and the drift (not taken yet).
void WriteZeroStartCPT_LOGFileInOpenIni(const TCpt& ASounding, TIniFile& IniFile);
void WriteZeroEndCPT_LOGFileInOpenIni(const TCpt& ASounding, TIniFile& IniFile, bool NotAvailable);
void WriteZeroDriftDuringCPT_LOGFileInOpenIni(const TCpt& ASounding, TIniFile& IniFile,
                                              bool NotAvailable);

// The "Data"/"Format" value: the column titles of the records.
std::string TvoDataFormat(const TCpt& ASounding);
// The text of one data record.
std::string TvoDataRecord(const TCpt& ASounding, std::string_view RawDigString, double Depth,
                          double PenetrationLength);

// One empty line before every section header but the first line; a header
// that has one already gets no second.
void InsertSectionLineBreaks(std::vector<std::string>& Lines);

// Texts of the header (translated).
std::string GetStopCriteriaString(int index);
std::string GetUnit_TypeStr(TUnit_type unitType);
std::string GetTVOAppClassStr(TApplicationclass appClass);

} // namespace terravox
