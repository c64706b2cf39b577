#include "ChildProcess.h"
#include "RecordTestSupport.h"
#include "base/NumberText.h"
#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace terravox::cli {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;
using testing::ReadQcSamples;
using testing::TChildProcess;
using testing::TRecordWorld;
namespace fs = std::filesystem;

// `terravox-cli record` in the world's settings (or those in `settings`), as
// the world's user.
TChildProcess Record(const TRecordWorld& world, std::vector<std::string> args,
                     const fs::path& settings = {}) {
    std::vector<std::string> words = {TERRAVOX_CLI_PROGRAM, "record", "--settings",
                                      settings.empty() ? world.Settings().string()
                                                       : settings.string()};
    words.insert(words.end(), args.begin(), args.end());
    return TChildProcess(words, world.Environment());
}

// The lengths of a sounding file's samples as `terravox-cli dump` prints
// them (the first column of its CSV), with dump's exit status.
std::pair<int, std::vector<double>> DumpedLengths(const fs::path& file) {
    std::vector<double> lengths;
    const std::string command = std::string(TERRAVOX_CLI_PROGRAM) + " dump '" + file.string() + "'";
    FILE* dump = popen(command.c_str(), "r");
    if (dump == nullptr)
        return {-1, lengths};
    std::string csv;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), dump)) > 0;)
        csv.append(buffer.data(), n);
    const int status = pclose(dump);
    std::istringstream rows(csv);
    std::string row;
    // The header row names the columns; every row after it is a sample.
    while (std::getline(rows, row) && row.rfind("Length,", 0) != 0) {
    }
    while (std::getline(rows, row))
        lengths.push_back(StrToFloatDef(row.substr(0, row.find(',')), -1.0));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lengths};
}

// The simulated rig pushes at 2 cm/s and a sample is stored per centimetre.
constexpr double kSamplesPerSecond = 2.0;

TEST(RecordProcess, KilledWhileRecordingLeavesEverySampleReceivedOnDisk) {
    const TRecordWorld world("kill");
    TChildProcess record = Record(world, {"--port", "sim", "--info", "Soundingnr=1"});
    ASSERT_TRUE(record.Started());
    ASSERT_TRUE(record.WaitForReport("state sdStarted\n", 60s)) << record.Err;
    const auto pushed = TClock::now();

    std::random_device seed;
    std::uniform_int_distribution<int> moment(1500, 4000);
    const auto delay = std::chrono::milliseconds(moment(seed));
    SCOPED_TRACE("killed " + std::to_string(delay.count()) + " ms into the push");
    std::this_thread::sleep_for(delay);
    record.Signal(SIGKILL);
    const double seconds = std::chrono::duration<double>(TClock::now() - pushed).count();
    EXPECT_EQ(record.WaitForExit(5s), -1) << "killed, not ended";

    // Every centimetre from the start without a gap; a second's worth may
    // still have been on its way (the sample in flight, a busy machine).
    const auto [status, lengths] = DumpedLengths(world.Tvo("1"));
    ASSERT_EQ(status, 0);
    const auto atLeast =
        static_cast<std::size_t>(std::max(0.0, (seconds - 1.0) * kSamplesPerSecond));
    EXPECT_GE(lengths.size(), atLeast);
    EXPECT_LE(lengths.size(), static_cast<std::size_t>(seconds * kSamplesPerSecond) + 2);
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(lengths[i]), static_cast<float>(i) * 0.01f);
    // The program's own reader takes the file as well.
    const std::vector<std::pair<double, double>> tvo = ReadQcSamples(world.Tvo("1"));
    EXPECT_EQ(tvo.size(), lengths.size());

    // The legacy data file and the raw BRX file, written after the sounding
    // file for each sample, open and hold every sample below zero the
    // sounding file holds (the BRX file every 2 cm), but for the one in flight.
    const std::string base = fs::path(world.Tvo("1")).replace_extension().string();
    const struct {
        std::string File;
        int Step_cm;
    } others[] = {{base + ".100", 1}, {base + "_RAW.BRX", 2}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.File);
        const std::vector<std::pair<double, double>> read = ReadQcSamples(other.File);
        std::vector<std::pair<double, double>> expected;
        for (const auto& [length, qc] : tvo) {
            const auto cm = static_cast<int>(std::lround(length * 100.0));
            if (cm > 0 && cm % other.Step_cm == 0)
                expected.emplace_back(length, qc);
        }
        ASSERT_LE(read.size(), expected.size());
        EXPECT_GE(read.size() + 1, expected.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_NEAR(read[i].first, expected[i].first, 1e-6) << i;
            EXPECT_NEAR(read[i].second, expected[i].second, 0.005) << i;
        }
    }
}

// The rows of `dump --diss` of the first test: (seconds, u).
std::vector<int> DumpedDissipationSeconds(const fs::path& file) {
    const std::string command =
        std::string(TERRAVOX_CLI_PROGRAM) + " dump --diss '" + file.string() + "'";
    std::vector<int> seconds;
    FILE* dump = popen(command.c_str(), "r");
    if (dump == nullptr)
        return seconds;
    std::string csv;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), dump)) > 0;)
        csv.append(buffer.data(), n);
    pclose(dump);
    std::istringstream rows(csv);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row))
        seconds.push_back(static_cast<int>(StrToFloatDef(row.substr(0, row.find(',')), -1.0)));
    return seconds;
}

// A recording in real time that holds for a long dissipation test at 2 cm.
TChildProcess RecordIntoADissipationTest(const TRecordWorld& world, const std::string& test) {
    return Record(world, {"--port", "sim", "--info", "Soundingnr=" + test, "--diss-at", "0.02",
                          "--diss-seconds", "600"});
}

TEST(RecordProcess, KilledDuringADissipationTestLeavesEveryStoredSampleOnDisk) {
    const TRecordWorld world("killdiss");
    TChildProcess record = RecordIntoADissipationTest(world, "5");
    ASSERT_TRUE(record.WaitForReport("state sdPP\n", 60s)) << record.Err;
    const auto started = TClock::now();
    std::random_device seed;
    std::uniform_int_distribution<int> moment(2500, 5000);
    const auto delay = std::chrono::milliseconds(moment(seed));
    SCOPED_TRACE("killed " + std::to_string(delay.count()) + " ms into the test");
    std::this_thread::sleep_for(delay);
    record.Signal(SIGKILL);
    const double seconds = std::chrono::duration<double>(TClock::now() - started).count();
    EXPECT_EQ(record.WaitForExit(5s), -1) << "killed, not ended";

    // One sample a second from 0 s without a gap; the one in flight and a
    // busy machine's second may be missing.
    const std::vector<int> stored = DumpedDissipationSeconds(world.Tvo("5"));
    EXPECT_GE(stored.size(), static_cast<std::size_t>(std::max(0.0, seconds - 2.0)));
    EXPECT_LE(stored.size(), static_cast<std::size_t>(seconds) + 2);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Stored at the first line after each due second (a busy machine may
        // deliver it late).
        EXPECT_GE(stored[i], static_cast<int>(i));
        EXPECT_LE(stored[i], static_cast<int>(i) + 1);
    }
}

// An interrupt during a dissipation test ends the test first, as "Stop diss"
// does, then the sounding; the test is kept with the sounding.
TEST(RecordProcess, InterruptedDuringADissipationTestEndsTheTestThenTheSounding) {
    const TRecordWorld world("intdiss");
    TChildProcess record = RecordIntoADissipationTest(world, "6");
    ASSERT_TRUE(record.WaitForReport("state sdPP\n", 60s)) << record.Err;
    std::this_thread::sleep_for(2500ms);
    record.Signal(SIGINT);

    ASSERT_EQ(record.WaitForExit(90s), 0) << record.Err;
    const std::size_t stopDiss = record.Err.find("A dissipation test is currently in progress.");
    const std::size_t stopCpt = record.Err.find("Are you sure you want to stop? Yes/No -> Yes\n");
    ASSERT_NE(stopDiss, std::string::npos) << record.Err;
    ASSERT_NE(stopCpt, std::string::npos) << record.Err;
    EXPECT_LT(stopDiss, stopCpt);
    // Back to recording after the test, before the stop.
    const std::size_t afterTest = record.Err.find("\nstate ", record.Err.find("state sdPP\n"));
    const std::string started = "\nstate sdStarted\n";
    EXPECT_EQ(record.Err.substr(afterTest, started.size()), started) << record.Err;
    EXPECT_NE(record.Err.find("state sdEnd\nstate sdIdle\n"), std::string::npos) << record.Err;
    EXPECT_GE(DumpedDissipationSeconds(world.Tvo("6")).size(), 2u);
}

TEST(RecordProcess, SigtermEndsTheSoundingThroughTheWholeEndOfTest) {
    const TRecordWorld world("term");
    TChildProcess record = Record(world, {"--port", "sim", "--info", "Soundingnr=2"});
    ASSERT_TRUE(record.Started());
    ASSERT_TRUE(record.WaitForReport("state sdStarted\n", 60s)) << record.Err;
    std::this_thread::sleep_for(1200ms);
    record.Signal(SIGTERM);

    ASSERT_EQ(record.WaitForExit(90s), 0) << record.Err;
    EXPECT_NE(record.Err.find("Are you sure you want to stop? Yes/No -> Yes\n"), std::string::npos);
    EXPECT_NE(record.Err.find("state sdZeroValuesEnd\n"), std::string::npos);
    EXPECT_NE(record.Err.find("state sdEnd\nstate sdIdle\n"), std::string::npos) << record.Err;
    EXPECT_NE(record.Out.find(world.Tvo("2").string() + "\n"), std::string::npos) << record.Out;
    // The final header: the end of the test is known.
    const std::string tvo = ReadFileBytes(world.Tvo("2")).value_or("");
    EXPECT_NE(tvo.find("End_of_Test_Time="), std::string::npos);
    EXPECT_EQ(tvo.find("End_of_Test_Time=N.A."), std::string::npos);
    EXPECT_GE(ReadQcSamples(world.Tvo("2")).size(), 1u);
}

// A logger that falls silent during the pull would keep the run waiting for
// the zero reading for ever; a second interrupt after the warning gives up.
TEST(RecordProcess, InterruptsAfterTheStopWarnOnceThenGiveUpWithTheRecordsOnDisk) {
    const TRecordWorld world("again");
    TChildProcess record = Record(world, {"--port", "sim", "--info", "Soundingnr=5"});
    ASSERT_TRUE(record.Started());
    ASSERT_TRUE(record.WaitForReport("state sdStarted\n", 60s)) << record.Err;
    std::this_thread::sleep_for(1500ms);
    record.Signal(SIGTERM);
    ASSERT_TRUE(record.WaitForReport("state sdWaitForPullingRots\n", 30s)) << record.Err;
    record.Signal(SIGTERM);
    ASSERT_TRUE(record.WaitForReport("interrupt once more to give up\n", 30s)) << record.Err;
    record.Signal(SIGTERM);

    EXPECT_EQ(record.WaitForExit(30s), 1) << record.Err;
    EXPECT_NE(record.Err.find("interrupted again while the test was being finished"),
              std::string::npos)
        << record.Err;
    EXPECT_EQ(record.Err.find("state sdIdle\n", record.Err.find("state sdWaitForPullingRots")),
              std::string::npos);
    EXPECT_GE(ReadQcSamples(world.Tvo("5")).size(), 2u);
}

TEST(RecordProcess, AStepThatKeepsFailingAfterTheRecordingIsSkippedWithTheDataOnDisk) {
    const TRecordWorld world("failing");
    // The settings in a folder of their own that goes away during the test,
    // so they cannot be saved at its end.
    const fs::path folder = world.Root / "settings";
    fs::create_directories(folder);
    fs::copy_file(world.Settings(), folder / "Terravox.ini");
    const std::string profile = world.WriteProfile(testing::kQuietZero + testing::kThreeLines);
    TChildProcess record =
        Record(world, {"--port", "sim", "--sim-profile", profile, "--info", "Soundingnr=4"},
               folder / "Terravox.ini");
    ASSERT_TRUE(record.Started());
    ASSERT_TRUE(record.WaitForReport("state sdInfoAfter\n", 60s)) << record.Err;
    fs::remove_all(folder);

    // Tried three times more, then passed over; the run goes on to its end
    // and says that a step was skipped.
    EXPECT_EQ(record.WaitForExit(60s), 1) << record.Err;
    const std::string box = "message warning: Mainloop error! Error while saving the settings "
                            "file\\nThe settings file could not be saved: ";
    std::size_t boxes = 0;
    for (std::size_t at = record.Err.find(box); at != std::string::npos;
         at = record.Err.find(box, at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 4u) << record.Err;
    EXPECT_NE(record.Err.find("skipped the step after 3 retries: Mainloop error! Error while "
                              "saving the settings file"),
              std::string::npos)
        << record.Err;
    EXPECT_NE(record.Err.find("state sdEnd\nstate sdIdle\n"), std::string::npos) << record.Err;
    EXPECT_NE(record.Err.find("the test is finished, but 1 saving step(s) were skipped"),
              std::string::npos);
    // The sounding file was completed before the settings were tried.
    const std::string tvo = ReadFileBytes(world.Tvo("4")).value_or("");
    EXPECT_NE(tvo.find("End_of_Test_Time="), std::string::npos);
    EXPECT_EQ(tvo.find("End_of_Test_Time=N.A."), std::string::npos);
    const auto [status, lengths] = DumpedLengths(world.Tvo("4"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lengths.size(), 3u);
}

TEST(RecordProcess, RecordsFromALoggerOnASerialDevice) {
    const int probe = posix_openpt(O_RDWR | O_NOCTTY);
    if (probe < 0)
        GTEST_SKIP() << "this system has no pseudo-terminals";
    close(probe);
    const TRecordWorld world("device");
    // The simulated logger as a device of its own, at 115200 baud.
    const fs::path link = world.Root / "cpt-logger";
    TChildProcess logger({TERRAVOX_LOGGER_SIM_PROGRAM, "--link", link.string()}, {});
    ASSERT_TRUE(logger.Started());
    ASSERT_TRUE(logger.WaitForReport("serving", 10s)) << logger.Err;

    TChildProcess record = Record(world, {"--port", link.string(), "--info", "Soundingnr=3"});
    ASSERT_TRUE(record.Started());
    ASSERT_TRUE(record.WaitForReport("state sdStarted\n", 60s)) << record.Err << logger.Err;
    // The rig is the operator's: push, stop the test, pull the rods.
    logger.Say("push\n");
    std::this_thread::sleep_for(1500ms);
    record.Signal(SIGINT);
    ASSERT_TRUE(record.WaitForReport("state sdWaitForPullingRots\n", 10s)) << record.Err;
    logger.Say("pull\n");

    ASSERT_EQ(record.WaitForExit(90s), 0) << record.Err;
    EXPECT_NE(record.Out.find(world.Tvo("3").string() + "\n"), std::string::npos) << record.Out;
    const auto [status, lengths] = DumpedLengths(world.Tvo("3"));
    EXPECT_EQ(status, 0);
    EXPECT_GE(lengths.size(), 1u);
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(lengths[i]), static_cast<float>(i) * 0.01f);
    // What the logger was told: the detection's probe at 115200 baud, the
    // starts of the zero readings and of the recording, and the stops.
    for (const char* command : {"command T010", "command G", "command Q", "command X0"})
        EXPECT_TRUE(logger.WaitForReport(command, 2s)) << command << '\n' << logger.Err;
    logger.Say("quit\n");
}

} // namespace
} // namespace terravox::cli
