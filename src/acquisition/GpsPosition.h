#pragma once

// The GPS receiver on the information page: its sentences fill the page's
// coordinates, moved from the antenna to the push tower when the rig's
// heading is known.

#include "acquisition/NmeaReceiver.h"
#include "acquisition/SoundingProcedureSeams.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace terravox {

class ICptInfoPageView;
class IPrompts;
class ISerialPort;
class TProcessContext;
struct TAppSettings;

// Field `Position` of a sentence, fields separated by ","; field 1 is the tag
// and the last field runs to the end; empty when there is no such field.
std::string GetGPSMessagePar(std::string_view GGAStr, int Position);
// Fields 4, 6, 10, 9 and 2.
std::string GetNorthSouthInfo(std::string_view sentence);
std::string GetEastWestInfo(std::string_view sentence);
std::string GetMeanSeaLevel(std::string_view sentence);
std::string GetHorDilPrec(std::string_view sentence);
std::string GetHeading_gr(std::string_view sentence);
// Fields 3 and 5 from degrees and minutes to decimal degrees with 10
// decimals; empty for an empty field.
std::string GetLatitude(std::string_view sentence, char decimalSeparator = '.');
std::string GetLongitude(std::string_view sentence, char decimalSeparator = '.');
// A GPS number: "." or "," as decimal mark.
std::optional<double> GpsNumber(std::string_view text);

// Where the antenna sits: metres from the tower and the angle between the
// rig's heading and the direction from antenna to tower.
struct TGpsAntenna {
    double Distance = 0.0;
    double Angle = 0.0;
};
// The antenna position moved to the push tower, applied to unsigned degrees
// with the hemisphere letters. Not finite at a pole.
double GetCoordinateProjectedLatidude(std::string_view Lat, std::string_view Long, double Heading,
                                      const TGpsAntenna& antenna, std::string_view northSouth);
double GetCoordinateProjectedLongitude(std::string_view Lat, std::string_view Long, double Heading,
                                       const TGpsAntenna& antenna, std::string_view eastWest);

// What became of one line.
enum class TGpsOutcome {
    goUnused,
    goChecksum,
    goForm,
    // A position was put on the page (GGA with a fix, or "$POS").
    goPosition,
    // A GGA without a fix.
    goNotLocked,
    goHeading,
    // A heading sentence without a usable heading.
    goNoHeading,
};

// Sentence handling, without the port: the program feeds it from the port,
// the cli from a file.
class TGpsReceiver {
public:
    using TObserver = std::function<void(const TNmeaLine& line, TGpsOutcome outcome)>;

    TGpsReceiver(TAppSettings& settings, TProcessContext& context);

    // Bytes as they arrive; sentences go to `page` (none: no sounding window).
    void ApdGPSComPortTriggerAvail(std::string_view bytes, ICptInfoPageView* page);
    // End of input: the last unterminated line too.
    void EndOfInput(ICptInfoPageView* page);
    void HandleLine(const TNmeaLine& line, ICptInfoPageView* page);
    // A new test: no sentence or heading of the last one is kept.
    void ClearSentences();
    // The port opened again: a partial line of before is no sentence.
    void ResetReceiver() { FReceiver.Reset(); }
    void SetObserver(TObserver observer) { FObserver = std::move(observer); }

    std::string GPS_GGAStr;
    std::string GPS_HDTStr;
    std::optional<double> GPS_Heading;
    std::string LatidudeStr;
    std::string LongitudeStr;
    std::string NortSouthStr;
    std::string EastWestStr;
    // The coordinate texts last put on the page.
    std::string CoorNorthSouth;
    std::string CoorEastWest;
    std::size_t ChecksumDrops = 0;
    std::size_t FormDrops = 0;

private:
    TGpsOutcome Handle(const TNmeaLine& line, ICptInfoPageView* page);
    TGpsOutcome HandlePos(const TNmeaLine& line, ICptInfoPageView* page);
    TGpsOutcome HandleGga(const TNmeaLine& line, ICptInfoPageView* page);
    TGpsOutcome HandleHeading(const TNmeaLine& line, bool ths, ICptInfoPageView* page);

    TAppSettings& FSettings;
    TProcessContext& FContext;
    TNmeaReceiver FReceiver;
    TObserver FObserver;
};

// The GPS port of the procedure: open while the information page is.
class TGpsPort final : public IGpsPort {
public:
    // `port` is nullptr when no device is chosen.
    TGpsPort(ISerialPort* port, IPrompts& prompts, TAppSettings& settings,
             TProcessContext& context);
    ~TGpsPort() override;
    TGpsPort(const TGpsPort&) = delete;
    TGpsPort& operator=(const TGpsPort&) = delete;

    void StartNewTest() override { FReceiver.ClearSentences(); }
    void OpenPort(ICptInfoPageView& page) override;
    void ClosePort() override;

    TGpsReceiver& Receiver() { return FReceiver; }

private:
    ISerialPort* FPort;
    IPrompts& FPrompts;
    TAppSettings& FSettings;
    TGpsReceiver FReceiver;
    ICptInfoPageView* FPage = nullptr;
};

} // namespace terravox
