/*
 * Runs the nmea and smp subcommands, which pass standard input through the program's own GPS
 * receiver and conductivity-module conversion and print CSV. RunNmeaCommand turns its options into
 * TAppSettings and builds a TGpsReceiver over them. The receiver reports each line to an observer,
 * and that observer writes a row only for a position outcome. Input is fed in chunks and then
 * closed with EndOfInput. RunSmpCommand first loads the calibration file, then converts each input
 * line into one output row.
 */
#include "DeviceCommands.h"

#include "acquisition/CptInfoPage.h"
#include "acquisition/GpsPosition.h"
#include "acquisition/SMPObject.h"
#include "acquisition/SMPcalc.h"
#include "base/NumberText.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

#include <istream>
#include <ostream>

namespace terravox::cli {

namespace {

// Parses with '.' as the decimal separator, whatever other settings say.
bool ReadNumber(const std::string& text, double& value) {
    return TryStrToFloat(text, value, '.');
}

} // namespace

std::string DeviceCommandsUsage() {
    return "  nmea [--distance M] [--angle DEG] [--pos]\n"
           "      Reads GPS sentences from standard input through the program's receiver\n"
           "      and prints one CSV row per position used.\n"
           "  smp --cal FILE\n"
           "      Converts one conductivity module message per input line with the\n"
           "      module calibration FILE and prints the eleven computed values.\n";
}

int RunNmeaCommand(const std::vector<std::string>& args, TCliStreams streams) {
    TAppSettings settings;
    // An option takes its value only when one follows and it parses. Otherwise the branch falls
    // through to the error, so "--angle x" is reported as a bad "--angle" with ExitUsage.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--pos") {
            settings.GPS_Use_POS_Str_bool = true;
        } else if (args[i] == "--distance" && hasValue &&
                   ReadNumber(args[i + 1], settings.DistanceTowerGPSAntenna)) {
            ++i;
        } else if (args[i] == "--angle" && hasValue &&
                   ReadNumber(args[i + 1], settings.AngleBetweenGPS)) {
            ++i;
        } else {
            streams.Err << "terravox-cli nmea: bad option \"" << args[i] << "\"\n";
            return ExitUsage;
        }
    }
    TProcessContext context;
    TGpsReceiver receiver(settings, context);
    TInfoFieldsPage page;
    bool fix = false;
    streams.Out << "line,time,quality,latitude,ns,longitude,ew,hdop,heading,coor_n_s,coor_e_w\n";
    // The receiver calls this for each line it handles. Checksum and form failures are reported on
    // stderr with their line number, but only a goPosition outcome writes a row. With --pos, the
    // time, quality, hemisphere and HDOP columns are left empty.
    receiver.SetObserver([&](const TNmeaLine& line, TGpsOutcome outcome) {
        if (outcome == TGpsOutcome::goChecksum || outcome == TGpsOutcome::goForm)
            streams.Err << "line " << line.LineNumber << ": "
                        << (outcome == TGpsOutcome::goChecksum ? "checksum" : "form") << "\n";
        if (outcome != TGpsOutcome::goPosition)
            return;
        // Records that at least one row was printed; this decides the exit code.
        fix = true;
        const std::string_view body = NmeaBody(line.Text);
        const bool pos = settings.GPS_Use_POS_Str_bool;
        // The heading is taken from the receiver's stored HDT sentence; it is empty when
        // GPS_Heading is false.
        const std::string heading =
            receiver.GPS_Heading ? GetHeading_gr(NmeaBody(receiver.GPS_HDTStr)) : std::string();
        streams.Out << line.LineNumber << "," << (pos ? "" : GetGPSMessagePar(body, 2)) << ","
                    << (pos ? "" : GetGPSMessagePar(body, 7)) << "," << receiver.LatidudeStr << ","
                    << (pos ? "" : receiver.NortSouthStr) << "," << receiver.LongitudeStr << ","
                    << (pos ? "" : receiver.EastWestStr) << "," << (pos ? "" : GetHorDilPrec(body))
                    << "," << heading << "," << receiver.CoorNorthSouth << ","
                    << receiver.CoorEastWest << "\n";
    });
    // In pieces, as a port would deliver them.
    char buffer[4096];
    // The loop goes on while a full read succeeds or a short last read still left bytes. gcount
    // gives the size of each piece, so 5000 input bytes arrive as 4096 and 904.
    while (streams.In.read(buffer, sizeof buffer) || streams.In.gcount() > 0)
        receiver.ApdGPSComPortTriggerAvail(
            std::string_view(buffer, static_cast<std::size_t>(streams.In.gcount())), &page);
    // Called once, after the last chunk and before the drop counts are printed.
    receiver.EndOfInput(&page);
    streams.Err << "checksum drops: " << receiver.ChecksumDrops
                << ", form drops: " << receiver.FormDrops << "\n";
    return fix ? ExitOk : ExitFailure;
}

int RunSmpCommand(const std::vector<std::string>& args, TCliStreams streams) {
    // Accepts exactly "--cal FILE" and nothing else.
    if (args.size() != 2 || args[0] != "--cal") {
        streams.Err << "terravox-cli smp: give --cal FILE\n";
        return ExitUsage;
    }
    TProcessContext context;
    TAppSettings settings;
    TSMPObject module(context);
    if (!module.loadSMPcalvaluesIniFile(args[1], settings)) {
        streams.Err << "terravox-cli smp: not a module calibration file: " << args[1] << "\n";
        return ExitCalibration;
    }
    // Runs after the load, which filled `settings`, so the module's parameters receive the
    // constants just read.
    CopySMPConst(settings, module.SMPparameters);
    streams.Out << "Gx,Gy,Cx,Cy,Ctotx,Ctoty,Wtotx,Wtoty,Ttot,IonconcX,IonconcY\n";
    std::string line;
    while (std::getline(streams.In, line)) {
        // Drops a CR left by CRLF input, so the line matches the module's "\r\n"-prefixed form.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        TSMPMeasValues v;
        // The module sends CR LF before the fields.
        switch (C101xy("\r\n" + line, module.SMPparameters, module.SmpCalConst, v)) {
        case TSMPConversion::scMalformed:
            streams.Out << "malformed\n";
            continue;
        case TSMPConversion::scArithmetic:
            streams.Out << "arithmetic\n";
            continue;
        case TSMPConversion::scOk:
            break;
        }
        std::string row;
        // The values are joined with commas, in the order of the header.
        for (const double x : {v.Gx, v.Gy, v.Cx, v.Cy, v.Ctotx, v.Ctoty, v.Wtotx, v.Wtoty, v.Ttot,
                               v.IonconcX, v.IonconcY})
            row += (row.empty() ? "" : ",") + FloatToStrShortest(x);
        streams.Out << row << "\n";
    }
    // Once the calibration has loaded, malformed or arithmetic lines do not change the exit code.
    return ExitOk;
}

} // namespace terravox::cli
