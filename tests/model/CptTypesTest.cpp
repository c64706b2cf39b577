#include "model/CptTypes.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

TEST(CptTypes, FileTypeSetKeepsTheStoredBitLayout) {
    struct Case {
        TCPTFileType Type;
        std::uint32_t Bit;
    };
    const Case cases[] = {{TCPTFileType::GEF, 1},     {TCPTFileType::TVX, 2},
                          {TCPTFileType::BRONTIX, 4}, {TCPTFileType::TALVO, 8},
                          {TCPTFileType::ASCII_format, 16}, {TCPTFileType::CSV, 32},
                          {TCPTFileType::XLSX, 64}};
    TCPTFileTypeSet all;
    for (const Case& c : cases) {
        EXPECT_EQ(TCPTFileTypeSet{c.Type}.Mask(), c.Bit);
        all.Include(c.Type);
    }
    EXPECT_EQ(all.Mask(), 127u);

    TCPTFileTypeSet set = TCPTFileTypeSet::FromMask(1 | 8);
    EXPECT_TRUE(set.Contains(TCPTFileType::GEF));
    EXPECT_TRUE(set.Contains(TCPTFileType::TALVO));
    EXPECT_FALSE(set.Contains(TCPTFileType::TVX));
    set.Exclude(TCPTFileType::GEF);
    EXPECT_EQ(set, TCPTFileTypeSet{TCPTFileType::TALVO});
    EXPECT_TRUE(TCPTFileTypeSet{}.Empty());
}

} // namespace
} // namespace terravox
