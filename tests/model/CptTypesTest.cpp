/*
 * Checks that the file-type set gives each type a fixed bit, from GEF as 1 up to XLSX as 64, so a
 * mask stored as a number reads back as the same set. Also checks that EnumName returns each
 * enumerator's own text, and an empty string for an ordinal past its table.
 */
#include "model/CptTypes.h"
#include "model/EnumNames.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

TEST(CptTypes, FileTypeSetKeepsTheStoredBitLayout) {
    struct Case {
        TCPTFileType Type;
        std::uint32_t Bit;
    };
    // The bits double in declaration order, so the seven types together make 1+2+4+8+16+32+64 =
    // 127, which is checked after the loop; any change to the enum's order would fail here.
    const Case cases[] = {{TCPTFileType::GEF, 1},           {TCPTFileType::TVX, 2},
                          {TCPTFileType::BRONTIX, 4},       {TCPTFileType::TALVO, 8},
                          {TCPTFileType::ASCII_format, 16}, {TCPTFileType::CSV, 32},
                          {TCPTFileType::XLSX, 64}};
    TCPTFileTypeSet all;
    for (const Case& c : cases) {
        EXPECT_EQ(TCPTFileTypeSet{c.Type}.Mask(), c.Bit);
        all.Include(c.Type);
    }
    EXPECT_EQ(all.Mask(), 127u);

    // FromMask(1 | 8) is 9, which holds GEF and TALVO but not TVX; Exclude then leaves 8, equal to
    // a set built from TALVO alone.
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

namespace terravox {
namespace {

TEST(EnumNames, NameEveryValueInOrder) {
    EXPECT_EQ(EnumName(TSignalIdent::qc), "qc");
    EXPECT_EQ(EnumName(TSignalIdent::Depth_signal), "Depth_signal");
    EXPECT_EQ(EnumName(TSignalIdent::MagZ_Dif), "MagZ_Dif");
    EXPECT_EQ(EnumName(TSignalIdent::Gamma_count), "Gamma_count");
    EXPECT_EQ(EnumName(TTVXConeSignals::NoSignals), "NoSignals");
    EXPECT_EQ(EnumName(TTVXConeSignals::CFIIP), "CFIIP");
    EXPECT_EQ(EnumName(TTVXConeSignals::II_MAG), "II_MAG");
    EXPECT_EQ(EnumName(TConeType::ctCompression), "ctCompression");
    EXPECT_EQ(EnumName(TConeType::ct_Gamma_count_Module), "ct_Gamma_count_Module");
    // A damaged ordinal names nothing rather than reading past the table.
    EXPECT_EQ(EnumName(static_cast<TSignalIdent>(65)), "");
}

} // namespace
} // namespace terravox
