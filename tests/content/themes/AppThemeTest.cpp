/*
 * Checks the one shared AppTheme: what its creation does to the stage and to alerts, how fonts are
 * looked up by name, and what remains when creation fails. The theme reads its fonts from the
 * folder set on ui::Theme, so that folder has to be set before the first AppTheme::ref().
 */
#include "content/themes/AppTheme.hpp"

#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/support/SoftwareScreen.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct AppThemeTest : ::testing::Test {
    // Supplies the stage that the theme colours, and lives as long as the test.
    testsupport::SoftwareScreen screen{320, 240};
    void SetUp() override { ui::Theme::setFontsFolder(testsupport::assetsDir() + "/fonts"); }
};

} // namespace

TEST_F(AppThemeTest, OneThemeThatSetsTheStageColourAndStylesAlerts) {
    // Black first, so that the colour found below must come from creating the theme.
    screen.engine().stage()->setColor(0x000000);
    AppTheme& theme = AppTheme::ref();
    EXPECT_EQ(&AppTheme::ref(), &theme);
    EXPECT_EQ(ui::Theme::current(), &theme);
    EXPECT_EQ(screen.engine().stage()->color(), AppTheme::INITIAL_BG_COL);
    screen.draw();
    EXPECT_EQ(screen.rgbAtPoint(5, 5), AppTheme::INITIAL_BG_COL);

    theme.setLangKey("hin");
    auto alert = ui::Alert::show("Ñ Ãø õĊí Ē?", "", {{"ĀåÊ", true}});
    EXPECT_EQ(alert->titleField()->format().font, "PelmoraHindiLegacy");
}

TEST_F(AppThemeTest, FontLookupByNameWithNoBoldOrItalic) {
    for (const std::string& name : {AppTheme::ArialRegular, std::string("SourceSansPro"),
                                    std::string("PelmoraHindiLegacy")}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(AppTheme::doesFontExist(name));
        EXPECT_FALSE(AppTheme::getFontBoldFormat(name));
        EXPECT_FALSE(AppTheme::getFontItalicFormat(name));
    }
    // Names must match whole: the start of a known name finds nothing.
    EXPECT_FALSE(AppTheme::doesFontExist("Arial"));
    EXPECT_FALSE(AppTheme::doesFontExist(""));
    AppTheme::ref().setLangKey("");
    EXPECT_EQ(AppTheme::ref().fontName(), AppTheme::ArialRegular) << "English while none is chosen";
}

TEST_F(AppThemeTest, AFailedStartLeavesNoThemeAndTheNextCallTriesAgain) {
    std::string dir = testsupport::freshTempDir("apptheme");
    // The folder is readable and its font list parses, but it offers only "Sans", so the error has
    // to name the missing font.
    std::ofstream(dir + "/sans.ttf") << "x";
    std::ofstream(dir + "/fonts.json") << R"({"fonts": {"Sans": "sans.ttf"}, "langFonts": {}})";
    ui::Theme::setFontsFolder(dir);
    try {
        AppTheme::ref();
        ADD_FAILURE() << "a theme without ArialRegular";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("ArialRegular"), std::string::npos) << e.what();
    }
    // A theme that failed to build must not stay registered as the current one.
    EXPECT_EQ(ui::Theme::current(), nullptr);
    ui::Theme::setFontsFolder(testsupport::assetsDir() + "/fonts");
    // No ref() comes first, so this static lookup has to get the theme built from the restored
    // folder.
    EXPECT_TRUE(AppTheme::doesFontExist(AppTheme::ArialRegular));
}
