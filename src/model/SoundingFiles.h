#pragma once

// What the procedure asks of the sounding files: the own sounding file it
// writes while recording, and the zero values it reads from earlier work.
// Declared here, below both the procedure and the file formats, so that the
// formats never depend on the procedure.

#include "model/CPTclass.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace terravox {

class TPPDTest;

// The sounding file of one sounding: its header (at the start with
// `BeforeStart`, complete at the end) and, through the sounding's outputs,
// one data record per stored sample. Failures throw.
class ISoundingFileWriter : public ICptSoundingFileWriter {
public:
    virtual void WriteCPT_TALVO_LOGFile_header(const TCpt& ASounding, bool BeforeStart) = 0;
    // The test ends without its saving steps (the program closes): the
    // records kept back, and a stop criterion that says why the file ends.
    virtual void WriteInterruption(const TCpt& ASounding, const std::string& stopCriterion) = 0;
    // A data record that cannot be written is kept and written later; the
    // first failure of such an episode leaves a warning for the operator,
    // taken here by the main tick. A writer that keeps nothing back has none.
    virtual std::optional<std::string> TakeWriteWarning() { return std::nullopt; }
    // The start of the sounding's newest dissipation test at `Depth_cm`, and
    // its newest stored sample. Nothing without a test. A write that fails
    // is kept back as a data record is.
    virtual void WritePPDT_header(const TCpt& ASounding, double Depth_cm) = 0;
    virtual void WritePPDT_Data_log(const TCpt& ASounding) = 0;
};

// The legacy zero (".000") and data (".100") files of a sounding, named from
// its FileName; through the sounding's outputs, one data line per stored
// sample. Failures throw.
class ILegacyTvxFiles : public ICptLegacyDataFileWriter {
public:
    // Empties the data file and writes the zero file up to the zero readings
    // before the test.
    virtual void WriteTVXZeroFileStart(TCpt& ASounding) = 0;
    // The predrilled interval as zero lines at the top of the data file.
    virtual void AddZeroLinesToOneFile(TCpt& ASounding) = 0;
    // The whole zero file, with the part known only at the end of the test.
    virtual void WriteTVXZeroFileEnd(TCpt& ASounding) = 0;
};

// Makes the writer for a sounding that is about to be recorded; the
// procedure keeps it until the next sounding starts.
class ISoundingFileWriterFactory {
public:
    virtual ~ISoundingFileWriterFactory() = default;
    virtual std::unique_ptr<ISoundingFileWriter> CreateSoundingFileWriter() = 0;
};

// The foreign data-file family of one sounding at a time: the raw file's
// header at the start, its data records through the sounding's outputs, and
// at the end the raw file's after-test part and the processed file.
class IBrxFiles : public ICptForeignFileWriter {
public:
    virtual void WriteTestInformation(const TCpt& ASounding) = 0;
    // The raw file's dissipation block of a test of the sounding: its start,
    // each stored sample (the newest) and its end.
    virtual void WritePPDInfo(const TCpt& ASounding, const TPPDTest& APPD) = 0;
    virtual void WritePPDdataLine(const TCpt& ASounding, const TPPDTest& APPD) = 0;
    virtual void WritePPDEnd(const TCpt& ASounding, const TPPDTest& APPD) = 0;
    // End zero values into the raw file, and the processed file.
    virtual void WriteEndOfTest(const TCpt& ASounding) = 0;
};

// The backup file of the friction-jacket cone, one sounding at a time: the
// sounding hands it every line. Failures are kept, never thrown, for the main
// tick to show once per sounding.
class IBackupFile : public ICptBackupFileWriter {
public:
    // A friction-jacket sounding starts; `header` writes the file's header.
    virtual void StartSounding(const TCpt& ASounding, bool header) = 0;
    virtual std::optional<std::string> TakeWriteWarning() = 0;
};

// Readers of the zero values before the test from a sounding file or a GEF
// file, into the template's signals. False, with nothing changed, when the
// file cannot be read.
class IZeroValuesFileReader {
public:
    virtual ~IZeroValuesFileReader() = default;
    virtual bool ReadTVOZeroValues(const std::filesystem::path& file, TCpt& ACpt) = 0;
    virtual bool ReadGEFZeroValues(const std::filesystem::path& file, TCpt& ACpt) = 0;
};

} // namespace terravox
