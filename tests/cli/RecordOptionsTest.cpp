/*
 * Checks ParseRecordOptions, which turns the words after `record` into a result that tests false
 * on refusal and otherwise gives the parsed fields. It writes a message into the string it is
 * handed. One test reads every option and then the defaults, and the other feeds invalid cases
 * that must each be refused with a message.
 */
#include "RecordOptions.h"

#include <gtest/gtest.h>

namespace terravox::cli {
namespace {

TEST(RecordOptions, ReadsEveryOption) {
    std::string error;
    // --info splits at the first '=' only, so "Location=a=b" keeps "a=b" as the value, and the
    // pairs stay in the order given.
    const auto options =
        ParseRecordOptions({"--settings", "/tmp/t.ini", "--port", "sim", "--sim-profile", "p.txt",
                            "--fast", "--until-length", "12.5", "--info", "JobNumber=P-1", "--info",
                            "Location=a=b", "--zero-policy", "abort"},
                           error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->SettingsFile, "/tmp/t.ini");
    EXPECT_EQ(options->Port, "sim");
    EXPECT_EQ(options->SimProfile, "p.txt");
    EXPECT_TRUE(options->Fast);
    EXPECT_EQ(options->UntilLengthM, 12.5);
    EXPECT_EQ(options->Info, (std::vector<std::pair<std::string, std::string>>{
                                 {"JobNumber", "P-1"}, {"Location", "a=b"}}));
    EXPECT_EQ(options->ZeroPolicy, TZeroPolicy::zpAbort);

    // A device path alone is enough; without --until-length the limit stays empty, and the zero
    // policy falls back to zpIgnore.
    const auto defaults = ParseRecordOptions({"--port", "/dev/ttyUSB0"}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_FALSE(defaults->Fast);
    EXPECT_FALSE(defaults->UntilLengthM);
    EXPECT_EQ(defaults->ZeroPolicy, TZeroPolicy::zpIgnore);
}

TEST(RecordOptions, RefusesWhatAUserGotWrong) {
    // --fast and --sim-profile are accepted only with --port sim, and a device must be given as an
    // absolute path.
    const std::vector<std::vector<std::string>> wrong = {
        {"--port", "ttyUSB0"},      // relative device
        {"--port"},                 // no value
        {"--until-length", "0"},    // not positive
        {"--until-length", "ten"},  // not a number
        {"--info", "JobNumber"},    // no "="
        {"--info", "=x"},           // no key
        {"--zero-policy", "retry"}, // unknown answer
        {"--fast"},                 // fast needs the simulated logger
        {"--port", "/dev/ttyS0", "--fast"},
        {"--sim-profile", "p.txt"}, // a profile needs the simulated logger
        {"--verbose"},              // unknown option
    };
    for (const auto& args : wrong) {
        // Each case gets a fresh string, so a message left by one case cannot satisfy the check on
        // the next.
        std::string error;
        EXPECT_FALSE(ParseRecordOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
} // namespace terravox::cli
