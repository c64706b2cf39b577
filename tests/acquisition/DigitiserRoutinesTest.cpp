#include "acquisition/DigitiserRoutines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace terravox {
namespace {

std::vector<std::string> Frame(const std::vector<std::string_view>& chunks) {
    TLineReceiver receiver;
    std::vector<std::string> lines;
    for (const std::string_view chunk : chunks)
        receiver.Receive(chunk, [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

std::vector<std::string_view> RandomChunks(std::string_view stream, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> size(1, 40);
    std::vector<std::string_view> chunks;
    while (!stream.empty()) {
        const std::size_t n = std::min(size(random), stream.size());
        chunks.push_back(stream.substr(0, n));
        stream.remove_prefix(n);
    }
    return chunks;
}

// A stream joined mid-line, CR LF and LF-first endings, noise between a CR and
// the next LF, an LF inside a line (a line starts after it), a line at the
// length cap and a run past it.
struct TStream {
    std::string Bytes;
    std::vector<std::string> Lines;
};

TStream MixedStream() {
    const std::string atCap(TLineReceiver::MaxLineLength, '7');
    TStream s;
    auto add = [&s](const std::string& bytes) { s.Bytes += bytes; };
    add("5|6|7|8|\r\n");                            // the tail of a line
    add("1|2|3|4|5|6|7|8|9|10|11|12|\r\n");         // CR LF
    add("\n1|2|\r noise | dropped ");               // after CR LF a second LF starts anew
    add("\n3|4|\r");                                // noise between CR and LF is dropped
    add("\nab\ncd\r");                              // an LF inside a line starts it anew
    add("\n\r");                                    // an empty line
    add("\n" + atCap + "\r");                       // exactly at the cap
    add("\n" + std::string(5000, 'x') + "\r|||\r"); // past the cap: gone up to the next LF
    add("\nlast|\r\npartial");                      // the unfinished line waits
    s.Lines = {"5|6|7|8|", "1|2|3|4|5|6|7|8|9|10|11|12|", "1|2|", "3|4|", "cd", "", atCap, "last|"};
    return s;
}

TEST(LineReceiver, GivesTheSameLinesWhateverTheChunking) {
    const TStream s = MixedStream();
    EXPECT_EQ(Frame({s.Bytes}), s.Lines);

    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < s.Bytes.size(); ++i)
        bytes.push_back(std::string_view(s.Bytes).substr(i, 1));
    EXPECT_EQ(Frame(bytes), s.Lines);

    for (unsigned seed : {1u, 7u, 2024u})
        EXPECT_EQ(Frame(RandomChunks(s.Bytes, seed)), s.Lines) << "seed " << seed;
}

TEST(LineReceiver, StartsCollectingAtOnceAndKeepsAnUnfinishedLine) {
    TLineReceiver receiver;
    std::vector<std::string> lines;
    receiver.Receive("1|2", [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(receiver.ReceiverStates, TReceiverStates::recDIGData);
    EXPECT_EQ(receiver.RecBuffer, "1|2");
    receiver.Receive("|\r", [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, std::vector<std::string>{"1|2|"});
    EXPECT_EQ(receiver.ReceiverStates, TReceiverStates::recDIGWaitForLFeed);
}

// A logger that sends LF first: the very first line after start must not
// carry that LF into its first field.
TEST(LineReceiver, TheFirstLineAfterStartDropsALeadingLineFeed) {
    EXPECT_EQ(Frame({"\n1234|5|\r\n6|7|\r"}), (std::vector<std::string>{"1234|5|", "6|7|"}));
}

TEST(LineReceiver, IgnoresEveryByteInTheStatesItNeverEnters) {
    for (auto state : {TReceiverStates::recDIGIdle, TReceiverStates::recDIGLFeed}) {
        TLineReceiver receiver;
        receiver.ReceiverStates = state;
        int lines = 0;
        receiver.Receive("\n1|2|\r\n", [&](const std::string&) { ++lines; });
        EXPECT_EQ(lines, 0);
        EXPECT_EQ(receiver.ReceiverStates, state);
        EXPECT_TRUE(receiver.RecBuffer.empty());
    }
}

TEST(DigitiserRoutines, InvertPulseFieldNegatesOnlyThatField) {
    struct TCase {
        std::string Line;
        int Position;
        std::string Expected;
    };
    const TCase cases[] = {
        {"1|2|3|4|5|6|7|8|1234|0|56|7|", 9, "1|2|3|4|5|6|7|8|-1234|0|56|7|"},
        {"1|2|3|4|5|6|7|8|-5|0|56|7|", 9, "1|2|3|4|5|6|7|8|5|0|56|7|"},
        {"1|2|3|4|5|6|7|8|abc|0|56|7|", 9, "1|2|3|4|5|6|7|8|0|0|56|7|"},
        {"1|2|3|4|5|6|7|8||0|56|7|", 9, "1|2|3|4|5|6|7|8|0|0|56|7|"},
        {"1|2|3|4|5|6|7|8|99", 9, "1|2|3|4|5|6|7|8|-99"},
        {"17|2|", 1, "-17|2|"},
        {"1|2|3|", 9, "1|2|3|"}, // no such field
        {"-9223372036854775808|", 1, "9223372036854775807|"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InvertPulseField(c.Line, c.Position), c.Expected) << c.Line;
}

TEST(DigitiserRoutines, ResolutionFromLargeCountsOrManyChannels) {
    struct TCase {
        std::string Line;
        bool High;
    };
    const TCase cases[] = {
        {"100|200|300|400|500|600|700|800|9|0|1|2|", false},
        {"100|200|300|400|500|600|45000|800|9|0|1|2|", false},
        {"100|200|300|400|500|600|45001|800|9|0|1|2|", true},
        {"100|200|300|400|500|600|700|99999|9|0|1|2|", false}, // field 8 is not looked at
        {"-50000|200|300|400|500|600|700|800|9|0|1|2|", false},
        {"abc| 46000 |300|", true},      // blanks around a number are fine
        {"$FFFFFF|0x10000|300|", false}, // hex is no count
        {"60000", false},                // not closed by a separator
        {std::string(21, '|'), true},
        {std::string(20, '|'), false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ContainsNumberAboveThreshold(c.Line, 45000), c.High) << c.Line;
    // Every 29-separator line is high-resolution, whatever its values.
    std::string line;
    for (int i = 0; i < 29; ++i)
        line += "0|";
    EXPECT_TRUE(ContainsNumberAboveThreshold(line, 45000));
}

TEST(DigitiserRoutines, TimeBasedCommandHasThreeDigitsOfTenMilliseconds) {
    const std::pair<int, const char*> cases[] = {
        {50, "T005"},    {100, "T010"},    {250, "T025"}, {0, "T000"},
        {15, "T002"},    {25, "T002"},     {26, "T003"},  {9990, "T999"},
        {10000, "T999"}, {100000, "T999"}, {-40, "T000"},
    };
    for (const auto& [ms, command] : cases)
        EXPECT_EQ(TimeBasedCommand(ms), command) << ms;
}

TEST(DigitiserRoutines, CountSeparators) {
    EXPECT_EQ(CountSeparators(""), 0);
    EXPECT_EQ(CountSeparators("1|2|3|4|5|6|7|8|1234|0|56|7|"), 12);
    EXPECT_EQ(CountSeparators("1|2|3|4|5|6|7|8|1234|0|56|7"), 11);
}

} // namespace
} // namespace terravox
