#include "CliCommands.h"
#include "CliRunSupport.h"
#include "RecordTestSupport.h"
#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace terravox::cli {
namespace {

using testing::TRecordWorld;
namespace fs = std::filesystem;

// The automated double cone: one load cell on channel 1 read as the cone
// (20 mV per MPa) and as the total force (10 mV per kN). Serial number and
// date are those of the fixture cone, whose certificate binds only them.
const char* const kAutoDoubleCone =
    "[Instrument]\r\nType=3\r\nName=Automated double cone\r\nSerialNumber=S10CFP.4711\r\n"
    "CalDate=15-03-2021\r\n"
    "Certificate=021003250077000129064009QYA2hh5Ci6+0BrfDOYr8cRUmBVVWSQ==\r\n\r\n"
    "[ChannelList]\r\nCount=2\r\n\r\n"
    "[Signal1]\r\nType=101\r\nName=qc_a\r\nChannel=ch1\r\nArea=10\r\nCalType=0\r\n"
    "p1x=100\r\np1y=2000\r\nUnitStr=MPa\r\nMaxValue=100\r\n\r\n"
    "[Signal2]\r\nType=103\r\nName=Qt_a\r\nChannel=ch1\r\nCalType=0\r\n"
    "p1x=200\r\np1y=2000\r\nUnitStr=kN\r\nMaxValue=200\r\n";

// Switch inputs in fields 3 and 4 inactive in the zero line.
const char* const kZero = "zero: 100|100|60000|60000|0|0|50000|0|0|0|0|0|\n";

std::string StrokeLine(long long ch1, bool total, bool cone, long long pulses) {
    return std::to_string(ch1) + "|100|" + (total ? "0" : "60000") + "|" + (cone ? "0" : "60000") +
           "|0|0|50000|0|" + std::to_string(pulses) + "|0|0|0|\n";
}

using testing::Lines;

class RecordAutoDisc : public ::testing::Test {
protected:
    RecordAutoDisc() { std::ofstream(World.Cone(), std::ios::binary) << kAutoDoubleCone; }

    cli::testing::TCliRun Record(std::vector<std::string> args) const {
        std::vector<std::string> all = {"record", "--settings", World.Settings().string(),
                                        "--port", "sim",        "--fast"};
        all.insert(all.end(), args.begin(), args.end());
        return cli::testing::RunCliCaptured(all);
    }
    std::string Base(const std::string& test) const {
        return fs::path(World.Tvo(test)).replace_extension().string();
    }

    TRecordWorld World{"autodisc"};
    cli::testing::TScopedEnvironment Environment{World.Environment()};
};

// Scripted strokes: a cone stroke of two centimetres, the change to the outer
// tubes and three centimetres pushed with both; the first sample of a GEF
// sounding lies at the start.
TEST_F(RecordAutoDisc, ScriptedStrokesGiveTheCheckFile) {
    const std::string profile =
        std::string(kZero) + StrokeLine(100, false, true, 0) + StrokeLine(200100, false, true, 10) +
        StrokeLine(210100, false, true, 20) + StrokeLine(100, false, false, 20) +
        StrokeLine(100, true, false, 20) + StrokeLine(200100, true, true, 30) +
        StrokeLine(220100, true, true, 40) + StrokeLine(240100, true, true, 50);
    const auto run =
        Record({"--sim-profile", World.WriteProfile(profile).string(), "--info", "Soundingnr=5"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const std::vector<std::string> written = Lines(run.Out);
    EXPECT_NE(std::find(written.begin(), written.end(), Base("5") + ".log"), written.end())
        << run.Out;
    // The sounding's file name is that of its GEF file.
    const std::string chk = Base("5") + ".GEF.chk";
    EXPECT_NE(std::find(written.begin(), written.end(), chk), written.end()) << run.Out;
    EXPECT_EQ(ReadFileBytes(chk),
              JoinLinesCrLf({"Lengte,qc,Qt", "meter,MPa,kN", "", "0.01,10.50,20.00", "0.02, ,22.00",
                             "0.03, ,24.00"}));
    const auto log = ReadTextLines(Base("5") + ".log").value_or(std::vector<std::string>{});
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "da_qc_measurement  pmax = 10 Pulscount =  10 depth = 0.00 qc pmax = 10 ");
    EXPECT_EQ(log[4], "da_qc_ToFar  pmax = 50 Pulscount =  50 depth = 3.00 qc pmax = 20 ");

    // The strokes never reach the sounding file: dump shows its header row.
    const auto dump = cli::testing::RunCliCaptured({"dump", World.Tvo("5").string()});
    ASSERT_EQ(dump.Code, ExitOk) << dump.Err;
    EXPECT_EQ(Lines(dump.Out).size(), 1u) << dump.Out;
}

// No option: the simulated rig pushes the double cone's strokes, and the
// samples alternate between qc_a and Qt_a.
TEST_F(RecordAutoDisc, TheSimulatedRigRunsTheStrokePatternOfTheCone) {
    const auto run = Record({"--until-length", "0.5", "--info", "Soundingnr=6"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const auto chk = ReadTextLines(Base("6") + ".GEF.chk");
    ASSERT_TRUE(chk.has_value()) << run.Out;
    ASSERT_GE(chk->size(), 3u + 40u);
    int coneRows = 0;
    int totalRows = 0;
    for (std::size_t i = 3; i < chk->size(); ++i) {
        const std::string& row = (*chk)[i];
        const auto first = row.find(',');
        const auto second = row.find(',', first + 1);
        ASSERT_NE(second, std::string::npos) << row;
        coneRows += row.substr(first + 1, second - first - 1) != " " ? 1 : 0;
        totalRows += row.substr(second + 1) != " " ? 1 : 0;
    }
    // Four centimetres of cone per 20 cm stroke, the total force at each.
    const auto rows = static_cast<int>(chk->size()) - 3;
    EXPECT_EQ(totalRows, rows) << ReadFileBytes(Base("6") + ".GEF.chk").value_or("");
    EXPECT_GE(coneRows, 4 * (rows / 20));
    EXPECT_LE(coneRows, 4 * (rows / 20 + 1));
    const auto log = ReadTextLines(Base("6") + ".log").value_or(std::vector<std::string>{});
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("da_qc_measurement ", 0) == 0;
    }));
}

// The check file's cone values, one group per stroke: the centimetres of a
// stroke in which the cone was read.
std::vector<double> StrokeConeMaxima(const std::vector<std::string>& chk) {
    std::vector<double> maxima;
    bool inStroke = false;
    for (std::size_t i = 3; i < chk.size(); ++i) {
        const std::string& row = chk[i];
        const auto first = row.find(',');
        const auto second = row.find(',', first + 1);
        const std::string cone = row.substr(first + 1, second - first - 1);
        if (cone == " ") {
            inStroke = false;
            continue;
        }
        const double value = std::stod(cone);
        if (!inStroke)
            maxima.push_back(value);
        maxima.back() = std::max(maxima.back(), value);
        inStroke = true;
    }
    return maxima;
}

// A simulated sounding with its GEF file: one row per 0.2 m stroke after the
// first, each holding the largest cone value the check file shows for that
// stroke; the GEF file and the sounding file describe the same test.
TEST_F(RecordAutoDisc, TheGefFileHasARowPerStrokeAndTheSoundingFilesTestInformation) {
    const auto run = Record({"--until-length", "1.3", "--info", "Soundingnr=7", "--info",
                             "Location=Dyke, km 3", "--info", "ClientName=Water board"});
    ASSERT_EQ(run.Code, ExitOk) << run.Err;
    const auto chk = ReadTextLines(Base("7") + ".GEF.chk");
    ASSERT_TRUE(chk.has_value()) << run.Out;
    const std::vector<double> strokes = StrokeConeMaxima(*chk);
    ASSERT_GE(strokes.size(), 5u) << ReadFileBytes(Base("7") + ".GEF.chk").value_or("");

    auto gef = cli::testing::DumpColumns(Base("7") + ".GEF");
    ASSERT_EQ(gef["Length"].size(), strokes.size() + 1);
    EXPECT_EQ(gef["Length"][0], 0.0);
    EXPECT_EQ(gef["qc"][0], 0.0);
    for (std::size_t k = 0; k < strokes.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(gef["Length"][k + 1], 0.2 * static_cast<double>(k + 1), 1e-6);
        // The check file has two decimals.
        EXPECT_NEAR(gef["qc"][k + 1], strokes[k], 0.005 + 1e-9);
        EXPECT_GT(gef["Qt"][k + 1], 0.0);
    }

    const auto info = [](const std::string& file) {
        const auto shown = cli::testing::RunCliCaptured({"info", file});
        EXPECT_EQ(shown.Code, ExitOk) << file << shown.Err;
        std::map<std::string, std::string> keys;
        for (const std::string& line : Lines(shown.Out)) {
            const auto colon = line.find("\": ");
            if (colon != std::string::npos && line.find('{') == std::string::npos &&
                line.find('[') == std::string::npos)
                keys[line.substr(0, colon + 1)] = line.substr(colon + 3);
        }
        return keys;
    };
    auto fromGef = info(Base("7") + ".GEF");
    auto fromTvo = info(World.Tvo("7").string());
    for (const char* key : {"Jobnumber", "SoundingNr", "ProjectName", "Location", "ClientName",
                            "StartDate", "StartTime", "GroundLevel"}) {
        const std::string quoted = "  \"" + std::string(key) + "\"";
        EXPECT_EQ(fromGef[quoted], fromTvo[quoted]) << key;
        EXPECT_FALSE(fromTvo[quoted].empty()) << key;
    }
}

} // namespace
} // namespace terravox::cli
