/*
 * Checks language selection: a known language under TERRAVOX_LOCALEDIR switches the translated
 * texts, an unknown one is refused and the English texts return, and untranslated or empty texts
 * come back unchanged.
 */
#include "base/Translate.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

TEST(Translate, UsesTheCatalogueOfTheSelectedLanguageAndEnglishOtherwise) {
    ASSERT_TRUE(SelectLanguage("nl", TERRAVOX_LOCALEDIR));
    EXPECT_EQ(tr("Temperature"), "Temperatuur");
    EXPECT_EQ(tr("A text no catalogue has"), "A text no catalogue has");

    EXPECT_FALSE(SelectLanguage("xx", TERRAVOX_LOCALEDIR));
    EXPECT_EQ(tr("Temperature"), "Temperature");

    ASSERT_TRUE(SelectLanguage("en", TERRAVOX_LOCALEDIR));
    EXPECT_EQ(tr("Temperature"), "Temperature");
    EXPECT_EQ(tr(""), "");
}

} // namespace
} // namespace terravox
