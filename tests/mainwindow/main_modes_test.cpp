/*
 * Tests the language switch: which product page address each language ID gets, and that switching
 * changes the translations Qt's standard buttons use, then restores the saved language and folder.
 */
#include "mainwindow/main_language.h"

#include "core/common_vars.h"
#include "core/qt_translations.h"

#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

TEST(MainLanguage, ProductPageIsSlovakOnlyForSlovakElseEnglish)
{
    const QUrl english = ProductPageAddress(0);
    EXPECT_TRUE(english.isValid());
    // Only ID 1 gets a different address; ID 2 falls back to the same one as ID 0.
    EXPECT_NE(ProductPageAddress(1), english);
    EXPECT_EQ(ProductPageAddress(2), english);
}

TEST(MainLanguage, SwitchChangesQtsStandardButtonsAndBack)
{
    // The build's string table.
    const QString savedAppDir = AppDir;
    // The string table is read from AppDir, so it must point at the test folder before any switch.
    AppDir = test::TestProgramFolder();
    const quint8 saved = LanguageID;
    const auto button = [](const char* source) { return QCoreApplication::translate("QPlatformTheme", source); };
    SwitchProgramLanguage(1);
    EXPECT_EQ(LanguageID, 1);
    EXPECT_EQ(button("Cancel"), QStringLiteral("Zrušiť"));
    EXPECT_EQ(button("&Yes"), QStringLiteral("&Áno"));
    SwitchProgramLanguage(2);
    EXPECT_EQ(button("Cancel"), QStringLiteral("Zrušit"));
    // A text the string table does not hold comes from Qt's own catalogue.
    EXPECT_NE(button("Save"), QStringLiteral("Save"));
    SwitchProgramLanguage(0);
    EXPECT_EQ(button("Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(button("Save"), QStringLiteral("Save"));
    EXPECT_EQ(QtTranslationLocale(7), QStringLiteral("en"));
    // Restoring both globals keeps later tests from seeing this language or folder.
    SwitchProgramLanguage(saved);
    AppDir = savedAppDir;
}

} // namespace
