/*
 * Builds one sounding-file writer per CreateSoundingFileWriter call. The factory's context,
 * settings, calibration device and medium go into a TTvoWriterSeams, and a TTvoFileWriter is built
 * from them. A local adapter holds that writer by value and forwards each ISoundingFileWriter call
 * to it with the same arguments.
 */
#include "files/TvoFileWriterFactory.h"

#include "files/TVXLogFile.h"

namespace terravox {

namespace {

class TTvoSoundingFile final : public ISoundingFileWriter {
public:
    explicit TTvoSoundingFile(const TTvoWriterSeams& seams) : FWriter(seams) {}
    void WriteCPT_TALVO_LOGFile_header(const TCpt& ASounding, bool BeforeStart) override {
        FWriter.WriteCPT_TALVO_LOGFile_header(ASounding, BeforeStart);
    }
    void WriteInterruption(const TCpt& ASounding, const std::string& stopCriterion) override {
        FWriter.WriteInterruption(ASounding, stopCriterion);
    }
    void WriteDataRecord(const TCpt& ASounding, std::string_view RawDigString, double Depth,
                         double PenetrationLength) override {
        FWriter.WriteDataRecord(ASounding, RawDigString, Depth, PenetrationLength);
    }
    std::optional<std::string> TakeWriteWarning() override { return FWriter.TakeWriteWarning(); }
    void WritePPDT_header(const TCpt& ASounding, double Depth_cm) override {
        FWriter.WritePPDT_header(ASounding, Depth_cm);
    }
    void WritePPDT_Data_log(const TCpt& ASounding) override {
        FWriter.WritePPDT_Data_log(ASounding);
    }

private:
    TTvoFileWriter FWriter;
};

} // namespace

std::unique_ptr<ISoundingFileWriter> TTvoFileWriterFactory::CreateSoundingFileWriter() {
    // Each writer gets its own TTvoFileWriter, built from the factory's members as they are at
    // this call; a null medium or device is passed on unchanged.
    return std::make_unique<TTvoSoundingFile>(
        TTvoWriterSeams{FContext, FSettings, FCalDevice, FMedium});
}

} // namespace terravox
