/*
 * These tests check how TNmeaReceiver splits serial bytes into numbered sentences and how
 * TGpsReceiver acts on each sentence. Helpers build sentences with correct checksums, read
 * recorded captures and collect receiver output. TGpsWorld wires settings, a process context and
 * an info page to a receiver and records each outcome through its observer. The tests cover
 * splitting under any chunking, per-sentence outcomes and their effect on stored latitude, heading
 * and the page label, the antenna projection, $POS sentences and whole captures.
 */
#include "acquisition/GpsPosition.h"
#include "acquisition/CptInfoPage.h"
#include "acquisition/NmeaReceiver.h"
#include "model/AppSettings.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace terravox {
namespace {

// "$" + body + "*hh" with the right checksum.
std::string Sentence(const std::string& body) {
    char sum[4];
    // The buffer holds two upper-case hex digits and the terminating null.
    std::snprintf(sum, sizeof sum, "%02X", NmeaChecksum(body));
    return "$" + body + "*" + sum;
}

// Lowers only the last two characters, the checksum digits, so the line needs at least two
// characters.
std::string LowerChecksum(std::string line) {
    for (std::size_t i = line.size() - 2; i < line.size(); ++i)
        line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    return line;
}

std::string ReadFixture(const std::string& name) {
    // Binary mode keeps CR bytes, so line endings reach the receiver exactly as recorded.
    std::ifstream in(std::string(TERRAVOX_FIXTURES) + "/nmea/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A single receiver sees all chunks in order; flush also emits the unterminated tail.
std::vector<TNmeaLine> Lines(const std::vector<std::string>& chunks, bool flush = false) {
    TNmeaReceiver receiver;
    std::vector<TNmeaLine> lines;
    const auto keep = [&](const TNmeaLine& line) { lines.push_back(line); };
    for (const std::string& chunk : chunks)
        receiver.Receive(chunk, keep);
    if (flush)
        receiver.Flush(keep);
    return lines;
}

// Compares only text, check result and line number.
bool Same(const std::vector<TNmeaLine>& a, const std::vector<TNmeaLine>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Text != b[i].Text || a[i].Check != b[i].Check ||
            a[i].LineNumber != b[i].LineNumber)
            return false;
    return true;
}

struct TGpsWorld {
    TAppSettings Settings;
    TProcessContext Context;
    TInfoFieldsPage Page;
    // Declared after Settings and Context, which are built first because members are initialised
    // in declaration order.
    TGpsReceiver Receiver{Settings, Context};
    std::vector<TGpsOutcome> Outcomes;

    explicit TGpsWorld(double distance = 2.0) {
        Settings.DistanceTowerGPSAntenna = distance;
        Receiver.SetObserver([this](const TNmeaLine&, TGpsOutcome o) { Outcomes.push_back(o); });
    }
    void Feed(const std::string& bytes) { Receiver.ApdGPSComPortTriggerAvail(bytes, &Page); }
};

TEST(NmeaReceiver, LineEndsStartsAndCaps) {
    const std::string gga = Sentence("GPGGA,1,4807.038,N,01131.000,E,1");
    const std::vector<TNmeaLine> lines =
        Lines({gga + "\n" + gga + "\r" + gga + "\r\n\r\n" + "junk$GPX,1" + gga + "\n" +
               "$GPHDT,1\x01,T*00\n" + "$" + std::string(300, 'A') + "\n" + gga});
    // One dollar sign plus MaxLineLength-1 letters gives exactly MaxLineLength characters.
    const std::string cap = "$" + std::string(TNmeaReceiver::MaxLineLength - 1, 'A');
    const std::vector<TNmeaLine> expected{
        {gga, TNmeaCheck::ncOk, 1},
        {gga, TNmeaCheck::ncOk, 2},
        {gga, TNmeaCheck::ncOk, 3},
        // "$" starts anew: what came before it is no sentence.
        {"junk", TNmeaCheck::ncForm, 5},
        {"$GPX,1", TNmeaCheck::ncForm, 5},
        {gga, TNmeaCheck::ncOk, 5},
        {"$GPHDT,1", TNmeaCheck::ncForm, 6},
        {cap, TNmeaCheck::ncForm, 7},
    };
    EXPECT_TRUE(Same(lines, expected));
    // The 300-byte line and the unterminated last one.
    const std::vector<TNmeaLine> flushed = Lines({"$" + std::string(300, 'A') + "\n" + gga}, true);
    ASSERT_EQ(flushed.size(), 2u);
    EXPECT_EQ(flushed[0].Check, TNmeaCheck::ncForm);
    EXPECT_LE(flushed[0].Text.size(), TNmeaReceiver::MaxLineLength);
    EXPECT_EQ(flushed[1].Text, gga);
}

TEST(NmeaReceiver, AnySplitGivesTheSameSentences) {
    const std::string tiny = ReadFixture("pynmea2__data.log");
    const std::vector<TNmeaLine> whole = Lines({tiny});
    ASSERT_EQ(whole.size(), 4u); // the unterminated last line waits
    // Every first cut, with the second cut in steps of 7, gives three-piece splits that must match
    // the unsplit result.
    for (std::size_t a = 0; a <= tiny.size(); ++a)
        for (std::size_t b = a; b <= tiny.size(); b += 7)
            ASSERT_TRUE(
                Same(Lines({tiny.substr(0, a), tiny.substr(a, b - a), tiny.substr(b)}), whole))
                << a << " " << b;

    const std::string hemi = ReadFixture("gpsd__hemi.log");
    const std::vector<TNmeaLine> reference = Lines({hemi});
    // A fixed seed keeps the runs repeatable. Sizes of 0 to 39 mean empty chunks are fed too.
    std::mt19937 random(17);
    for (int run = 0; run < 20; ++run) {
        std::vector<std::string> chunks;
        for (std::size_t at = 0; at < hemi.size();) {
            const std::size_t size = random() % 40;
            chunks.push_back(hemi.substr(at, size));
            at += size;
        }
        ASSERT_TRUE(Same(Lines(chunks), reference)) << run;
    }
}

TEST(GpsPosition, SentenceTable) {
    const std::string fix = Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    struct TCase {
        std::string Line;
        TGpsOutcome Outcome;
        std::string Latitude; // LatidudeStr afterwards
        std::string Heading;  // GPS_HDTStr afterwards, "" none
        std::string Label;    // page's information label
    };
    const std::string hdt90 = Sentence("GPHDT,90.0,T");
    const std::string ths = Sentence("GPTHS,45.5,A");
    const std::string notLocked = Sentence("GPGGA,2,4807.038,N,01131.000,E,0,08,0.9");
    const std::string hdop = "Horizontal dilution of precision 0.9";
    // The cases run in order on one world, so each expected latitude, heading and label is what
    // earlier cases left. Minutes convert as 4807.038 to 48 + 7.038/60 = 48.1173. A minutes field
    // of 60, 91 degrees or a hemisphere of Q is rejected.
    const std::vector<TCase> cases{
        {fix, TGpsOutcome::goPosition, "48.1173000000", "", hdop},
        {"$GPGGA,1,4807.038,N,01131.000,E,1*00", TGpsOutcome::goChecksum, "48.1173000000", "",
         hdop},
        {"$GPGGA,1,4807.038,N,01131.000,E,1", TGpsOutcome::goChecksum, "48.1173000000", "", hdop},
        {"$GPGGA,1,4807.038,N,01131.000,E,1*G1", TGpsOutcome::goChecksum, "48.1173000000", "",
         hdop},
        {hdt90, TGpsOutcome::goHeading, "48.1173000000", hdt90, hdop},
        // Lower-case checksum digits are as good.
        {LowerChecksum(Sentence("GNGGA,128,5212.3456,N,00431.000,E,2,08,1.1")),
         TGpsOutcome::goPosition, "52.2057600000", hdt90, "Horizontal dilution of precision 1.1"},
        {Sentence("GPGGA,4,48x7.038,N,01131.000,E,1"), TGpsOutcome::goForm, "52.2057600000", hdt90,
         "Horizontal dilution of precision 1.1"},
        {Sentence("GPGGA,4,4860.000,N,01131.000,E,1"), TGpsOutcome::goForm, "52.2057600000", hdt90,
         "Horizontal dilution of precision 1.1"},
        {Sentence("GPGGA,4,9100.000,N,01131.000,E,1"), TGpsOutcome::goForm, "52.2057600000", hdt90,
         "Horizontal dilution of precision 1.1"},
        {Sentence("GPGGA,4,4807.038,Q,01131.000,E,1"), TGpsOutcome::goForm, "52.2057600000", hdt90,
         "Horizontal dilution of precision 1.1"},
        // A lost fix keeps the position.
        {notLocked, TGpsOutcome::goNotLocked, "52.2057600000", hdt90,
         "GPS not locked (" + notLocked + ")"},
        {Sentence("GPRMC,130722.00,A,5012.792600,N,00806.879600,W,0.5,2.5,010611,,A"),
         TGpsOutcome::goUnused, "52.2057600000", hdt90, "GPS not locked (" + notLocked + ")"},
        {Sentence("GPVTG,2.5,T,,,0.50,N,,,D"), TGpsOutcome::goUnused, "52.2057600000", hdt90,
         "GPS not locked (" + notLocked + ")"},
        {Sentence("HCHDG,101.1,,,7.1,W"), TGpsOutcome::goUnused, "52.2057600000", hdt90,
         "GPS not locked (" + notLocked + ")"},
        {Sentence("GPHDT,,T"), TGpsOutcome::goNoHeading, "52.2057600000", "",
         "GPS not locked (" + notLocked + ")"},
        {ths, TGpsOutcome::goHeading, "52.2057600000", ths, "GPS not locked (" + notLocked + ")"},
        {Sentence("HEHDT,abc,T"), TGpsOutcome::goForm, "52.2057600000", "",
         "GPS not locked (" + notLocked + ")"},
        {ths, TGpsOutcome::goHeading, "52.2057600000", ths, "GPS not locked (" + notLocked + ")"},
        {Sentence("HEHDT,400,T"), TGpsOutcome::goForm, "52.2057600000", "",
         "GPS not locked (" + notLocked + ")"},
        {ths, TGpsOutcome::goHeading, "52.2057600000", ths, "GPS not locked (" + notLocked + ")"},
        {Sentence("GPTHS,45.5,V"), TGpsOutcome::goNoHeading, "52.2057600000", "",
         "GPS not locked (" + notLocked + ")"},
    };
    TGpsWorld world;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        world.Outcomes.clear();
        world.Feed(c.Line + "\r\n");
        ASSERT_EQ(world.Outcomes.size(), 1u) << i;
        EXPECT_EQ(world.Outcomes[0], c.Outcome) << i << " " << c.Line;
        EXPECT_EQ(world.Receiver.LatidudeStr, c.Latitude) << i;
        EXPECT_EQ(world.Receiver.GPS_HDTStr, c.Heading) << i;
        EXPECT_EQ(world.Receiver.GPS_Heading.has_value(), !c.Heading.empty()) << i;
        EXPECT_EQ(world.Page.Shown.GpsInformation, c.Label) << i;
    }
    // Cases 1 to 3 are the checksum drops. The form drops are the four bad GGA fields and the two
    // bad HEHDT headings, which also clear the stored heading.
    EXPECT_EQ(world.Receiver.ChecksumDrops, 3u);
    EXPECT_EQ(world.Receiver.FormDrops, 6u);
    // The page keeps the last accepted GGA, case 5, because the unlocked fix that follows does not
    // replace it.
    EXPECT_EQ(world.Page.Shown.GPS_GGAStr, cases[5].Line);
}

TEST(GpsPosition, ThePageAndTheProjection) {
    TGpsWorld world;
    world.Feed(Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n");
    const TCptInfoFields& page = world.Page.Shown;
    // Without a heading the antenna position is shown.
    EXPECT_EQ(page.CoorNorthSouth, "48.1173000000");
    // The longitude is 11 + 31/60 degrees, printed with ten decimals.
    EXPECT_EQ(page.CoorEastWest, "11.5166666667");
    EXPECT_EQ(page.NorthSouth, "N");
    EXPECT_EQ(page.EastWest, "E");
    EXPECT_TRUE(page.UseCoordinateSystem);
    EXPECT_EQ(page.CoordinateSystemIndex, 1);
    EXPECT_TRUE(world.Settings.UseXYCoor);

    const TGpsAntenna antenna{2.0, 0.0};
    // At heading 0 the 2 m antenna offset moves only the latitude, by about 0.000018 degrees
    // northward.
    EXPECT_NEAR(GetCoordinateProjectedLatidude("48.1173", "11.5", 0.0, antenna, "N") - 48.1173,
                0.000017986, 1e-9);
    EXPECT_DOUBLE_EQ(GetCoordinateProjectedLongitude("48.1173", "11.5", 0.0, antenna, "E"), 11.5);
    // A move north lowers a southern latitude, a move east a western longitude.
    EXPECT_LT(GetCoordinateProjectedLatidude("19.5", "24.2", 0.0, antenna, "S"), 19.5);
    EXPECT_LT(GetCoordinateProjectedLongitude("19.5", "24.2", 90.0, antenna, "w"), 24.2);

    world.Feed(Sentence("GPHDT,90,T") + "\n");
    world.Feed(Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n");
    // At heading 90 the same 2 m shifts the longitude by about 0.0000269 degrees, larger than the
    // latitude shift because a longitude degree is shorter at 48 degrees. AntennaLongitude keeps
    // the unprojected value.
    EXPECT_EQ(page.CoorEastWest, "11.5166936083153");
    EXPECT_EQ(page.AntennaLongitude, "11.5166666667");
    EXPECT_EQ(page.GpsHeading, "Heading: 90");
    // A projection that is not finite is left out.
    world.Settings.DistanceTowerGPSAntenna = 1e308;
    world.Feed(Sentence("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9") + "\n");
    EXPECT_EQ(page.CoorNorthSouth, "48.1173000000");
    EXPECT_EQ(page.CoorEastWest, "11.5166666667");
    // "Start CPT" forgets the sentences and the heading.
    world.Receiver.ClearSentences();
    EXPECT_TRUE(world.Receiver.GPS_GGAStr.empty());
    EXPECT_FALSE(world.Receiver.GPS_Heading);
}

TEST(GpsPosition, PosSentences) {
    TGpsWorld world;
    world.Settings.GPS_Use_POS_Str_bool = true;
    // Fields of $POS are easting then northing, so the second number lands in the north-south
    // field. In this mode the GGA is unused, and the non-numeric $POS is a form drop that leaves
    // the page alone.
    world.Feed("$POS,155000.5,463000.25,2.1\r\n" + Sentence("GPGGA,1,4807.038,N,01131.000,E,1") +
               "\r\n$POS,x,4,1\r\n");
    EXPECT_EQ(world.Page.Shown.CoorNorthSouth, "463000.25");
    EXPECT_EQ(world.Page.Shown.CoorEastWest, "155000.5");
    EXPECT_EQ(world.Page.Shown.GpsInformation, "$POS string ($POS,155000.5,463000.25,2.1)");
    EXPECT_EQ(world.Outcomes,
              (std::vector{TGpsOutcome::goPosition, TGpsOutcome::goUnused, TGpsOutcome::goForm}));
}

struct TCapture {
    std::string File;
    std::string Latitude, NorthSouth, Longitude, EastWest, Heading, FieldNS, FieldEW, Hdop;
    std::size_t ChecksumDrops;
};

TEST(GpsPosition, Captures) {
    // Each row gives the receiver strings, the page fields and label, and the checksum drops
    // expected after the whole capture. Where a capture yields no accepted fix, the page fields
    // stay "000000".
    const std::vector<TCapture> captures{
        {"gpsd__hemi.log", "42.3637258700", "N", "71.0323966783", "W", "274.11", "42.3637271591151",
         "71.032420958461", "Horizontal dilution of precision 1.4", 0},
        {"gpsd__saab-r4.log", "50.2132100000", "N", "8.1146600000", "W", "4.1", "50.2132279404009",
         "8.11465799043832", "Horizontal dilution of precision ", 0},
        {"gpsd__firefly-II.log", "", "", "", "", "", "000000", "000000", "", 23},
        {"pynmea2__data.log", "19.4840833333", "S", "24.1751000000", "E", "", "19.4840833333",
         "24.1751000000", "Horizontal dilution of precision 2.6", 0},
    };
    for (const TCapture& c : captures) {
        TGpsWorld world;
        std::vector<std::string> handled;
        // Replaces the world's observer, so Outcomes stays empty and only the handled texts are
        // kept.
        world.Receiver.SetObserver(
            [&](const TNmeaLine& line, TGpsOutcome) { handled.push_back(line.Text); });
        const std::string bytes = ReadFixture(c.File);
        // 13-byte chunks split sentences at places that shift from line to line.
        for (std::size_t at = 0; at < bytes.size(); at += 13)
            world.Feed(bytes.substr(at, 13));
        const TGpsReceiver& r = world.Receiver;
        EXPECT_EQ(r.LatidudeStr, c.Latitude) << c.File;
        EXPECT_EQ(r.NortSouthStr, c.NorthSouth) << c.File;
        EXPECT_EQ(r.LongitudeStr, c.Longitude) << c.File;
        EXPECT_EQ(r.EastWestStr, c.EastWest) << c.File;
        // Reads the heading back from the stored sentence body; it is empty when no heading was
        // kept.
        EXPECT_EQ(GetHeading_gr(NmeaBody(r.GPS_HDTStr)), c.Heading) << c.File;
        EXPECT_EQ(world.Page.Shown.CoorNorthSouth, c.FieldNS) << c.File;
        EXPECT_EQ(world.Page.Shown.CoorEastWest, c.FieldEW) << c.File;
        EXPECT_EQ(world.Page.Shown.GpsInformation, c.Hdop) << c.File;
        EXPECT_EQ(r.ChecksumDrops, c.ChecksumDrops) << c.File;
        if (c.File == "pynmea2__data.log") {
            EXPECT_EQ(handled.size(), 4u); // GGA, RTE, R00, foobar; not the last
            EXPECT_EQ(handled[3], "foobar");
            EXPECT_EQ(r.FormDrops, 1u);
        }
    }
}

} // namespace
} // namespace terravox
