#include "display/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <gtest/gtest.h>

namespace terravox {
namespace {

// The layout's widths assume Calibri's metrics: where Carlito is installed
// (the program's Debian dependencies include it) it must be the one chosen.
TEST(Fonts, CalibriIsMappedToAnInstalledFamily) {
    const QString family = CalibriFamily();
    const QStringList installed = QFontDatabase::families();
    EXPECT_TRUE(installed.contains(family, Qt::CaseInsensitive));
    if (installed.contains(QStringLiteral("Carlito")) &&
        !installed.contains(QStringLiteral("Calibri"))) {
        EXPECT_EQ(family, QStringLiteral("Carlito"));
    }
    EXPECT_EQ(CalibriFont(19, true).pixelSize(), 19);
    EXPECT_EQ(CalibriFont(14).pointSize(), 14);
}

} // namespace
} // namespace terravox
