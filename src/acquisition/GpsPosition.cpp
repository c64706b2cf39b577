/*
 * Reads NMEA sentences from a GPS serial port and puts the rig's position and heading on the
 * information page. TGpsPort owns the port's data callback and passes bytes to TGpsReceiver only
 * while a page is open. The receiver cuts the bytes into lines, and Handle picks a handler by the
 * sentence's formatter, or takes only "$POS" sentences when that setting is on. A valid heading
 * sentence stores a heading that later GGA sentences use to move the antenna position by the
 * antenna's distance and angle. An invalid heading clears it, so no stale heading is applied. Each
 * line's outcome may add to the checksum or form drop counts and goes to the optional observer.
 */
#include "acquisition/GpsPosition.h"

#include "acquisition/CptInfoPage.h"
#include "acquisition/SerialPort.h"
#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Translate.h"

#include "model/AppSettings.h"
#include "model/ProcessContext.h"
#include <algorithm>

#include <cmath>
#include <numbers>

namespace terravox {

namespace {

// The circumference of a sphere of radius 6371 km.
constexpr double EarthCircumference = 40030173.592041145443;
// The "Geographic Coordinate System" entry of the page's list.
constexpr int GeographicCoordinateIndex = 1;

double Radians(double degrees) {
    return degrees / 180.0 * std::numbers::pi;
}

double DecimalDegrees(double v) {
    // Example: 5212.5 (52 degrees, 12.5 minutes) gives d = 52 and 12.5 / 60 + 52, about 52.2083
    // degrees.
    const double d = std::trunc(v / 100.0);
    return (v - 100.0 * d) / 60.0 + d;
}

std::string DegreesField(std::string_view sentence, int position, char separator) {
    const std::string field = GetGPSMessagePar(sentence, position);
    // An empty field stays empty; a field that does not parse as a number is shown as 0.
    if (field.empty())
        return {};
    return FloatToStrF(DecimalDegrees(GpsNumber(field).value_or(0.0)), TFloatFormat::ffFixed, 18,
                       10, separator);
}

// "ddmm.mmm" (or "dddmm.mmm"): digits, at most one decimal mark, minutes
// below 60 and the degrees within `maxDegrees`.
bool WellFormedDegrees(std::string_view field, double maxDegrees) {
    bool mark = false;
    bool digit = false;
    // Both '.' and ',' count as the decimal mark, since GpsNumber accepts either; an empty field
    // leaves digit false and fails.
    for (const char c : field) {
        if (c == '.' || c == ',') {
            if (mark)
                return false;
            mark = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    const std::optional<double> v = GpsNumber(field);
    if (!digit || !v)
        return false;
    // Example: 5260.0 has 60 minutes and fails; 9100.0 has 91 degrees and fails as a latitude.
    const double minutes = *v - 100.0 * std::trunc(*v / 100.0);
    return minutes < 60.0 && DecimalDegrees(*v) <= maxDegrees;
}

std::string Tag(std::string_view body) {
    // The first comma field of a sentence is its tag, for example "$GPGGA".
    return GetGPSMessagePar(body, 1);
}

// The formatter of "$ttFFF" whatever the talker: "GGA" of "$GNGGA".
std::string_view Formatter(std::string_view tag) {
    // "$POS" has four characters, so it has no formatter here and Handle matches it by its tag.
    if (tag.size() != 6 || tag.front() != '$')
        return {};
    return tag.substr(3);
}

} // namespace

std::string GetGPSMessagePar(std::string_view GGAStr, int Position) {
    std::size_t start = 0;
    // Fields are 1-based, and field 1 is the tag: in "$GPHDT,123.4,T" field 2 is "123.4". A
    // missing field gives an empty string.
    for (int field = 1; field < Position; ++field) {
        const std::size_t comma = GGAStr.find(',', start);
        if (comma == std::string_view::npos)
            return {};
        start = comma + 1;
    }
    // Positions below 1 skip the loop, so they are rejected here instead of returning field 1.
    if (Position < 1)
        return {};
    const std::size_t end = GGAStr.find(',', start);
    // The last field has no closing comma, so npos as the length takes the rest of the text.
    return std::string(GGAStr.substr(start, end == std::string_view::npos ? end : end - start));
}

// Field numbers of a GGA sentence: 4 north or south, 6 east or west, 9 horizontal dilution and 10
// altitude; field 2 is the heading of HDT and THS.
std::string GetNorthSouthInfo(std::string_view sentence) {
    return GetGPSMessagePar(sentence, 4);
}
std::string GetEastWestInfo(std::string_view sentence) {
    return GetGPSMessagePar(sentence, 6);
}
std::string GetMeanSeaLevel(std::string_view sentence) {
    return GetGPSMessagePar(sentence, 10);
}
std::string GetHorDilPrec(std::string_view sentence) {
    return GetGPSMessagePar(sentence, 9);
}
std::string GetHeading_gr(std::string_view sentence) {
    return GetGPSMessagePar(sentence, 2);
}

std::string GetLatitude(std::string_view sentence, char decimalSeparator) {
    return DegreesField(sentence, 3, decimalSeparator);
}
std::string GetLongitude(std::string_view sentence, char decimalSeparator) {
    return DegreesField(sentence, 5, decimalSeparator);
}

std::optional<double> GpsNumber(std::string_view text) {
    // A copy is needed because commas are replaced in place; both "52,5" and "52.5" read as 52.5.
    std::string copy(text);
    for (char& c : copy)
        if (c == ',')
            c = '.';
    double value = 0.0;
    if (!TryStrToFloat(copy, value, '.'))
        return std::nullopt;
    return value;
}

double GetCoordinateProjectedLatidude(std::string_view Lat, std::string_view /*Long*/,
                                      double Heading, const TGpsAntenna& antenna,
                                      std::string_view northSouth) {
    const double a = Radians(Heading + antenna.Angle);
    // Example: 10 m with heading plus angle 0 gives 10 * 360 / 40030173.59, about 0.0000899
    // degrees to the north.
    const double offset = std::cos(a) * antenna.Distance * 360.0 / EarthCircumference;
    const double latitude = GpsNumber(Lat).value_or(0.0);
    // The latitude has no sign, so a move north adds in the north and subtracts in the south,
    // where the unsigned value shrinks.
    return AsciiUpper(northSouth) == "N" ? latitude + offset : latitude - offset;
}

double GetCoordinateProjectedLongitude(std::string_view Lat, std::string_view Long, double Heading,
                                       const TGpsAntenna& antenna, std::string_view eastWest) {
    const double a = Radians(Heading + antenna.Angle);
    const double latitude = GpsNumber(Lat).value_or(0.0);
    // A degree of longitude shrinks with the cosine of the latitude, so the same metres give a
    // larger offset away from the equator: at 60 degrees, twice the offset at the equator.
    const double offset =
        std::sin(a) * antenna.Distance * 360.0 / (std::cos(Radians(latitude)) * EarthCircumference);
    const double longitude = GpsNumber(Long).value_or(0.0);
    return AsciiUpper(eastWest) == "E" ? longitude + offset : longitude - offset;
}

TGpsReceiver::TGpsReceiver(TAppSettings& settings, TProcessContext& context)
    : FSettings(settings), FContext(context) {}

void TGpsReceiver::ApdGPSComPortTriggerAvail(std::string_view bytes, ICptInfoPageView* page) {
    // Partial sentences stay in FReceiver between calls, and each complete line goes to
    // HandleLine.
    FReceiver.Receive(bytes, [&](const TNmeaLine& line) { HandleLine(line, page); });
}

void TGpsReceiver::EndOfInput(ICptInfoPageView* page) {
    // Flush hands over a line still pending when input ends.
    FReceiver.Flush([&](const TNmeaLine& line) { HandleLine(line, page); });
}

void TGpsReceiver::HandleLine(const TNmeaLine& line, ICptInfoPageView* page) {
    const TGpsOutcome outcome = Handle(line, page);
    if (outcome == TGpsOutcome::goChecksum)
        ++ChecksumDrops;
    else if (outcome == TGpsOutcome::goForm)
        ++FormDrops;
    // The observer sees every line, accepted or dropped.
    if (FObserver)
        FObserver(line, outcome);
}

void TGpsReceiver::ClearSentences() {
    GPS_GGAStr.clear();
    GPS_HDTStr.clear();
    GPS_Heading.reset();
}

TGpsOutcome TGpsReceiver::Handle(const TNmeaLine& line, ICptInfoPageView* page) {
    if (line.Check == TNmeaCheck::ncForm)
        return TGpsOutcome::goForm;
    const bool pos = Tag(NmeaBody(line.Text)) == "$POS";
    if (FSettings.GPS_Use_POS_Str_bool) {
        // A positioning system's own sentence need not carry a checksum, but
        // one it carries must be right.
        if (line.Check == TNmeaCheck::ncBad)
            return TGpsOutcome::goChecksum;
        return pos ? HandlePos(line, page) : TGpsOutcome::goUnused;
    }
    // Without the POS setting every sentence needs a correct checksum; one without a checksum is
    // dropped too.
    if (line.Check != TNmeaCheck::ncOk)
        return TGpsOutcome::goChecksum;
    // The formatter is a view into the tag: the tag must outlive it.
    const std::string tag = Tag(NmeaBody(line.Text));
    const std::string_view formatter = Formatter(tag);
    if (formatter == "GGA")
        return HandleGga(line, page);
    if (formatter == "HDT" || formatter == "THS")
        return HandleHeading(line, formatter == "THS", page);
    // RMC, VTG, HDG (magnetic) and the rest say nothing about the heading.
    return TGpsOutcome::goUnused;
}

TGpsOutcome TGpsReceiver::HandlePos(const TNmeaLine& line, ICptInfoPageView* page) {
    const std::string_view body = NmeaBody(line.Text);
    const std::string latitude = GetGPSMessagePar(body, 3);
    // In a $POS sentence field 2 is taken as longitude and field 3 as latitude; both are kept as
    // sent, with no degrees conversion.
    const std::string longitude = GetGPSMessagePar(body, 2);
    if (!GpsNumber(latitude) || !GpsNumber(longitude))
        return TGpsOutcome::goForm;
    LatidudeStr = latitude;
    LongitudeStr = longitude;
    CoorNorthSouth = latitude;
    CoorEastWest = longitude;
    if (page != nullptr) {
        // The setting changes only when a page is shown.
        FSettings.UseXYCoor = true;
        TCptInfoFields fields = page->Fields();
        fields.UseCoordinateSystem = true;
        fields.CoorNorthSouth = latitude;
        fields.CoorEastWest = longitude;
        fields.GpsInformation = "$POS string (" + line.Text + ")";
        page->ShowGpsFields(fields);
    }
    return TGpsOutcome::goPosition;
}

TGpsOutcome TGpsReceiver::HandleGga(const TNmeaLine& line, ICptInfoPageView* page) {
    const std::string_view body = NmeaBody(line.Text);
    const std::string quality = GetGPSMessagePar(body, 7);
    // A GGA may end after its quality field, not before.
    if (std::count(body.begin(), body.end(), ',') < 6)
        return TGpsOutcome::goForm;
    int fix = 0;
    // Quality 1 to 5 counts as a fix; 0, anything above 5 or unparsable text leaves the
    // coordinates untouched.
    if (!TryStrToInt(quality, fix) || fix < 1 || fix > 5) {
        // Keep what is on the page: a fix lost for a moment must not empty
        // the coordinates, and the operator may type them meanwhile.
        if (page != nullptr) {
            TCptInfoFields fields = page->Fields();
            fields.GpsInformation = "GPS not locked (" + line.Text + ")";
            page->ShowGpsFields(fields);
        }
        return TGpsOutcome::goNotLocked;
    }
    const std::string northSouth = GetNorthSouthInfo(body);
    const std::string eastWest = GetEastWestInfo(body);
    // This is checked only after the fix, so a not-locked sentence with empty coordinates reports
    // not locked, not a form error.
    if (!WellFormedDegrees(GetGPSMessagePar(body, 3), 90.0) ||
        !WellFormedDegrees(GetGPSMessagePar(body, 5), 180.0) ||
        (northSouth != "N" && northSouth != "S") || (eastWest != "E" && eastWest != "W"))
        return TGpsOutcome::goForm;

    const char separator = FContext.DecimalSeparator;
    // The sentence and the antenna's own coordinates are kept first; CoorNorthSouth and
    // CoorEastWest start as the antenna position and change only when a heading is known.
    GPS_GGAStr = line.Text;
    NortSouthStr = northSouth;
    EastWestStr = eastWest;
    LatidudeStr = GetLatitude(body, separator);
    LongitudeStr = GetLongitude(body, separator);
    CoorNorthSouth = LatidudeStr;
    CoorEastWest = LongitudeStr;
    if (GPS_Heading) {
        const TGpsAntenna antenna{FSettings.DistanceTowerGPSAntenna, FSettings.AngleBetweenGPS};
        // The projection reads back the formatted strings, which GpsNumber parses whatever the
        // decimal separator.
        const double latitude = GetCoordinateProjectedLatidude(LatidudeStr, LongitudeStr,
                                                               *GPS_Heading, antenna, NortSouthStr);
        const double longitude = GetCoordinateProjectedLongitude(
            LatidudeStr, LongitudeStr, *GPS_Heading, antenna, EastWestStr);
        // At a pole the east-west move has no meaning: show the antenna.
        if (std::isfinite(latitude) && std::isfinite(longitude)) {
            CoorNorthSouth = FloatToStrGeneral(latitude, separator);
            CoorEastWest = FloatToStrGeneral(longitude, separator);
        }
    }
    if (page != nullptr) {
        FSettings.UseXYCoor = true;
        TCptInfoFields fields = page->Fields();
        fields.UseCoordinateSystem = true;
        fields.NorthSouth = NortSouthStr;
        fields.EastWest = EastWestStr;
        fields.CoordinateSystemIndex = GeographicCoordinateIndex;
        fields.CoorNorthSouth = CoorNorthSouth;
        fields.CoorEastWest = CoorEastWest;
        fields.AntennaLatitude = LatidudeStr;
        fields.AntennaLongitude = LongitudeStr;
        fields.GPS_GGAStr = GPS_GGAStr;
        fields.GPS_HDTStr = GPS_HDTStr;
        fields.GpsInformation = "Horizontal dilution of precision " + GetHorDilPrec(body);
        page->ShowGpsFields(fields);
    }
    return TGpsOutcome::goPosition;
}

TGpsOutcome TGpsReceiver::HandleHeading(const TNmeaLine& line, bool ths, ICptInfoPageView* page) {
    const std::string_view body = NmeaBody(line.Text);
    const std::string text = GetHeading_gr(body);
    const std::optional<double> heading = GpsNumber(text);
    // An empty heading is well formed but not valid, which gives goNoHeading; headings from 0 to
    // 360 inclusive are accepted.
    const bool wellFormed = text.empty() || (heading && *heading >= 0.0 && *heading <= 360.0);
    // A THS status of "V" makes the heading not valid even when its number is fine.
    const bool valid = !text.empty() && wellFormed && !(ths && GetGPSMessagePar(body, 3) == "V");
    if (valid) {
        GPS_HDTStr = line.Text;
        GPS_Heading = heading;
    } else {
        // The rig's heading is unknown now: a stale one would move the
        // position the wrong way.
        GPS_HDTStr.clear();
        GPS_Heading.reset();
    }
    if (page != nullptr) {
        TCptInfoFields fields = page->Fields();
        fields.GPS_HDTStr = GPS_HDTStr;
        fields.GpsHeading = valid ? "Heading: " + text : std::string();
        page->ShowGpsFields(fields);
    }
    if (!wellFormed)
        return TGpsOutcome::goForm;
    return valid ? TGpsOutcome::goHeading : TGpsOutcome::goNoHeading;
}

TGpsPort::TGpsPort(ISerialPort* port, IPrompts& prompts, TAppSettings& settings,
                   TProcessContext& context)
    : FPort(port), FPrompts(prompts), FSettings(settings), FReceiver(settings, context) {
    if (FPort == nullptr)
        return;
    // The port may be absent; then no callback is set, and OpenPort reports the error.
    FPort->SetDataCallback([this](std::string_view bytes) {
        // Sentences outside the information page are not read.
        if (FPage != nullptr)
            FReceiver.ApdGPSComPortTriggerAvail(bytes, FPage);
    });
}

TGpsPort::~TGpsPort() {
    if (FPort == nullptr)
        return;
    // The callback is cleared before closing, so no bytes reach this object after it is destroyed.
    FPort->SetDataCallback({});
    FPort->Close();
}

void TGpsPort::OpenPort(ICptInfoPageView& page) {
    FPage = &page;
    // The receiver is reset on every open, even of a port already open, so a partial line from
    // before is not joined to new bytes.
    FReceiver.ResetReceiver();
    if (FPort != nullptr && FPort->IsOpen())
        return;
    if (FPort != nullptr) {
        FPort->SetBaudRate(FSettings.GPS_Baudrate);
        // Eight data bits, no parity and one stop bit, at the configured baud rate.
        FPort->SetFraming(TSerialFraming{8, TParity::paNone, TStopBits::sbOne});
    }
    if (FPort == nullptr || !FPort->Open())
        FPrompts.Error(tr("Can not find the selected com port for the GPS"));
}

void TGpsPort::ClosePort() {
    // The page is cleared first, so bytes that still arrive are dropped by the callback.
    FPage = nullptr;
    if (FPort != nullptr)
        FPort->Close();
}

} // namespace terravox
