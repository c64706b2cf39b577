/*
 * Tests listing and reading dissipation tests from GEF files. A dissipation GEF lists its one
 * test, with the label's depth written using the given separator; reading test 1 fills a TPPDTest
 * and also loads signals into the sounding, while a number past the list is refused. A sounding
 * GEF is listed as dfNone with a refusal text, and a file with no GEF content is dfNone with no
 * refusal.
 */
#include "TvoTestSupport.h"

#include "files/DissipationFileChain.h"
#include "model/CPTclass.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

namespace terravox::test {
namespace {

TEST(DissipationFileChainTest, ADissipationGefFileListsItsOneTest) {
    const std::string file = Fixtures + "/gef/CPT000000018687ADIS1.gef";
    const TDissipationTestList list = ListDissipationTests(file, ',');
    EXPECT_EQ(list.Kind, TDissipationFileKind::dfGef);
    ASSERT_EQ(list.Tests, std::vector<std::string>{"1 At depth 40,02"});

    TProcessContext context;
    TCpt sounding(context);
    TPPDTest test;
    // This file lists only one test, so asking for number 2 returns false.
    EXPECT_FALSE(ReadDissipationTest(list.Kind, test, sounding, file, 2));
    ASSERT_TRUE(ReadDissipationTest(list.Kind, test, sounding, file, 1));
    EXPECT_EQ(test.PPDVarsList().size(), 1517u);
    // The label's "40,02" comes back as 4002.0 in Depth.
    EXPECT_FLOAT_EQ(test.Depth, 4002.0f);
    // The parent beside it came along.
    EXPECT_NE(sounding.getSignal(TSignalIdent::qc), nullptr);
}

TEST(DissipationFileChainTest, AGefSoundingFileIsRefusedWithAReason) {
    const TDissipationTestList sounding =
        ListDissipationTests(Fixtures + "/gef/CPT000000018687A.gef");
    EXPECT_EQ(sounding.Kind, TDissipationFileKind::dfNone);
    EXPECT_TRUE(sounding.Tests.empty());
    EXPECT_FALSE(sounding.Refusal.empty());

    TTempDir dir;
    const std::filesystem::path other = dir.Path() / "notes.gef";
    std::ofstream(other) << "no GEF here\n";
    const TDissipationTestList none = ListDissipationTests(other);
    EXPECT_EQ(none.Kind, TDissipationFileKind::dfNone);
    EXPECT_TRUE(none.Refusal.empty());
}

} // namespace
} // namespace terravox::test
